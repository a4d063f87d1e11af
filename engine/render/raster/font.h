// Font: a TrueType face at one pixel size (SDL2_ttf, blended anti-aliasing), with emoji in the
// text drawn in colour from the emoji font. Works headless. A font that fails to open logs one
// error naming the file and draws magenta placeholder boxes of a plausible size.
//
//   Font::Open(path, pixels)       open a face (never null; check Valid())
//   Font::Default(pixels)          DejaVu Sans (each call opens the face: keep the pointer)
//   FindFont(pattern)              a font file for "DejaVu Sans", "Noto Color Emoji"... ("" if
//   none) Valid() / Path() / PixelSize() LineHeight() / Ascent()        line advance and baseline
//   from the line top, pixels Measure(utf8)                  width of the widest line x height of
//   all lines ('\n' breaks) Wrap(utf8, maxWidth)           lines that fit maxWidth (words kept
//   whole unless too long) RenderLine(utf8, colour)       one line as a picture (LineHeight() tall)
//   RenderBox(utf8, colour, box)   wrapped, aligned text in a box-sized picture
//   AlignOffset(size, box, h, v)   top-left offset that aligns size inside box
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/raster/image.h"

struct _TTF_Font;

namespace engine::raster {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextSize {
  int width = 0, height = 0;
  bool operator==(const TextSize&) const = default;
};

struct TextBox {
  int width = 0;   // 0: as wide as the longest line (no wrapping)
  int height = 0;  // 0: as tall as the lines
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Top;
  bool wrap = true;
  float lineSpacing = 1;
};

class Font {
 public:
  static std::shared_ptr<Font> Open(const std::string& path, int pixels);
  static std::shared_ptr<Font> Default(int pixels);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool Valid() const { return font_ != nullptr; }
  const std::string& Path() const { return path_; }
  int PixelSize() const { return pixels_; }
  int LineHeight() const;
  int Ascent() const;
  TextSize Measure(std::string_view utf8) const;
  std::vector<std::string> Wrap(std::string_view utf8, int maxWidth) const;
  Image RenderLine(std::string_view utf8, const Color& colour) const;
  Image RenderBox(std::string_view utf8, const Color& colour, const TextBox& box) const;

 private:
  Font(std::string path, int pixels, _TTF_Font* font);
  int LineWidth(std::string_view line) const;
  int EmojiSide() const;

  std::string path_;
  int pixels_;
  _TTF_Font* font_;
};

std::string FindFont(const std::string& pattern);
TextSize AlignOffset(TextSize content, TextSize box, HAlign h, VAlign v);

}  // namespace engine::raster
