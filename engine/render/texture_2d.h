// Texture2D: a picture on the graphics device. The headless (CPU) path keeps its pixels in
// memory as RGBA8 words (bytes R, G, B, A), rows from the top, straight alpha.
//
//   GetPixel / SetPixel            one word
//   GetPixels / SetPixels          straight colours, rows from the top
//   Reinitialize(w, h[, fmt, mip]) a new size; the contents are cleared
//   ReadPixels(rect, x, y)         copies pixels of RenderTexture::active (or the last drawn
//                                  frame when none is active) to (x, y); rows from the top
//   Apply()                        the pixels are final (the CPU path has nothing to upload)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The one layout the CPU path keeps; the names are the formats the game asks for.
enum class TextureFormat { RGBA32, ARGB32 };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture2D {
 public:
  Texture2D(int width, int height, uint32_t fill = 0)
      : width_(width > 0 ? width : 0),
        height_(height > 0 ? height : 0),
        pixels_(size_t(width_) * height_, fill) {}

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return TextureFormat::RGBA32; }
  std::vector<uint32_t>& pixels() { return pixels_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t GetPixel(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0 : pixels_[size_t(y) * width_ + x];
  }
  void SetPixel(int x, int y, uint32_t rgba) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * width_ + x] = rgba;
  }
  std::vector<Color> GetPixels() const;
  // Exactly width × height colours; anything else is refused with an error.
  void SetPixels(const std::vector<Color>& colours);
  // A new size; the contents are cleared (the caller fills them again).
  void Reinitialize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(size_t(width_) * height_, 0);
  }
  void Reinitialize(int width, int height, TextureFormat, bool /*hasMipMap*/) {
    Reinitialize(width, height);
  }
  void ReadPixels(Rect source, int destX, int destY);
  void Apply() {}

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

}  // namespace engine
