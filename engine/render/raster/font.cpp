/*
 * Measures, wraps and draws UTF-8 text through SDL_ttf, with emoji runs taken as square pictures
 * from the emoji renderer. Text is cut at newlines, then each line into text and emoji runs.
 * LineWidth sums the run widths, and Measure, Wrap and RenderLine all rely on it, so layout and
 * drawing agree. RenderBox renders each line to its own picture and then places those in the
 * output. A Font whose face did not open stays usable: metrics become fractions of the pixel size
 * and lines become placeholders.
 */
#include "engine/render/raster/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/raster/canvas.h"
#include "engine/render/raster/emoji.h"
#include "engine/render/raster/pixel_ops.h"
#include "engine/render/raster/sdl_text.h"

namespace engine::raster {

namespace detail {

// The static initialiser runs once, so a failed start is remembered: later calls return false
// without a retry or a second log line.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// The caller still owns surface; just the converted copy is freed here. A failed conversion gives
// a 0 x 0 image.
Image FromSurface(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return Image();
  SDL_LockSurface(rgba);
  Image out = Image::FromStraightRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                                      rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

// Needs i < s.size() on entry and moves i forward by at least one byte. For E2 82 AC, extra is 2
// and the mask 0x0F leaves 2; the next bytes make it 0x82, then 0x20AC, and i moves by 3.
void DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
  unsigned char c = s[i];
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    // A stray or cut byte stands for itself so text never stalls on bad input.
    cp = 0xFFFD;
    ++i;
    return;
  }
  cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = s[i + k];
    if ((cc & 0xC0) != 0x80) {
      cp = 0xFFFD;
      // Stop on the byte that broke the sequence, so it is decoded afresh as a possible lead byte.
      i += k;
      return;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
}

}  // namespace detail

namespace {

// Emoji sit at the text's own em: the bitmap strike is 109 px per em.
constexpr float kEmojiEm = 109.0f;

std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    // The extra step at s.size() flushes the last line: "a\n" gives "a" and "", and empty text
    // gives one empty line. The views point into the caller's text.
    if (i == s.size() || s[i] == '\n') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Pieces a too-long word may be broken between: code points, emoji kept whole.
std::vector<std::string> Pieces(std::string_view word) {
  std::vector<std::string> out;
  for (const TextRun& run : SplitEmojiRuns(word)) {
    if (run.emoji) {
      out.push_back(run.text);
      continue;
    }
    size_t i = 0;
    while (i < run.text.size()) {
      size_t start = i;
      char32_t cp;
      detail::DecodeUtf8(run.text, i, cp);
      // The source bytes are kept, not the decoded value, so malformed input passes through
      // unchanged.
      out.push_back(run.text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace

Font::Font(std::string path, int pixels, _TTF_Font* font)
    : path_(std::move(path)), pixels_(pixels), font_(font) {}

Font::~Font() {
  if (font_) TTF_CloseFont(font_);
}

// Each failure ends in a Font with a null face, which the other methods test for; the reason goes
// to the log.
std::shared_ptr<Font> Font::Open(const std::string& path, int pixels) {
  pixels = std::clamp(pixels, 1, 1024);  // beyond that a glyph is no longer text
  TTF_Font* f = nullptr;
  std::string why;
  if (!detail::EnsureTtf()) {
    why = "SDL_ttf did not start";
  } else if (!std::filesystem::exists(path)) {
    why = "no such file";
  } else {
    f = TTF_OpenFont(path.c_str(), pixels);
    if (!f) why = TTF_GetError();
  }
  if (!f)
    Log::Error("Cannot open font \"" + path + "\" at " + std::to_string(pixels) + " px: " + why);
  return std::shared_ptr<Font>(new Font(path, pixels, f));
}

std::shared_ptr<Font> Font::Default(int pixels) {
  std::string path = FindFont("DejaVu Sans");
  // With no file found, the bare name still goes to Open, which reports it if it cannot be opened.
  return Open(path.empty() ? std::string("DejaVuSans.ttf") : path, pixels);
}

int Font::LineHeight() const {
  return font_ ? TTF_FontLineSkip(font_) : int(std::lround(pixels_ * 1.2f));
}

int Font::Ascent() const {
  return font_ ? TTF_FontAscent(font_) : int(std::lround(pixels_ * 0.95f));
}

// Scales with the text: 109 px gives a side of 136, and 20 px gives 24.95, rounded to 25.
int Font::EmojiSide() const { return std::max(1, int(std::lround(pixels_ * 136 / kEmojiEm))); }

// Splits into the same runs as RenderLine and adds the same advances, so a change to one must be
// made in the other.
int Font::LineWidth(std::string_view line) const {
  int w = 0;
  for (const TextRun& run : SplitEmojiRuns(line)) {
    if (run.emoji) {
      w += EmojiSide();
    } else if (font_) {
      int rw = 0, rh = 0;
      if (TTF_SizeUTF8(font_, run.text.c_str(), &rw, &rh) == 0) w += rw;
    } else {
      size_t i = 0;
      char32_t cp;
      while (i < run.text.size()) {
        detail::DecodeUtf8(run.text, i, cp);
        // Without a face each code point counts as 0.6 of the pixel size: "abc" at 20 px is 3 * 12
        // = 36.
        w += int(std::lround(pixels_ * 0.6f));
      }
    }
  }
  return w;
}

TextSize Font::Measure(std::string_view utf8) const {
  std::vector<std::string_view> lines = SplitLines(utf8);
  int w = 0;
  for (auto l : lines) w = std::max(w, LineWidth(l));
  return {w, int(lines.size()) * LineHeight()};
}

// Greedy filling: a word joins the current line while the joined text still fits. Empty words are
// skipped, so repeated, leading and trailing spaces vanish.
std::vector<std::string> Font::Wrap(std::string_view utf8, int maxWidth) const {
  std::vector<std::string> out;
  for (std::string_view para : SplitLines(utf8)) {
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      if (sp == std::string_view::npos) sp = para.size();
      std::string word(para.substr(i, sp - i));
      i = sp + 1;
      if (word.empty()) continue;
      any = true;
      std::string candidate = line.empty() ? word : line + " " + word;
      if (LineWidth(candidate) <= maxWidth) {
        line = std::move(candidate);
        continue;
      }
      // The pending line goes out first, so a word that must be broken starts on a fresh line. Its
      // last piece stays in line, and following words may join it.
      if (!line.empty()) out.push_back(std::move(line));
      line.clear();
      if (LineWidth(word) <= maxWidth) {
        line = std::move(word);
        continue;
      }
      // A word wider than the box breaks wherever it must; every line keeps at least one piece.
      for (const std::string& piece : Pieces(word)) {
        if (!line.empty() && LineWidth(line + piece) > maxWidth) {
          out.push_back(std::move(line));
          line.clear();
        }
        line += piece;
      }
    }
    // A paragraph without words still yields one empty line, which keeps blank lines in the text.
    if (!line.empty() || !any) out.push_back(std::move(line));
  }
  return out;
}

Image Font::RenderLine(std::string_view utf8, const Color& colour) const {
  // The face can be taller than its line advance; taking the larger keeps descenders from being
  // cut off.
  int height = font_ ? std::max(TTF_FontHeight(font_), LineHeight()) : LineHeight();
  int width = LineWidth(utf8);
  if (width <= 0) return Image(0, height);
  if (!font_) return Image::Placeholder(width, height);
  Image out(width, height);
  Canvas canvas(out);
  SDL_Color fg{uint8_t(std::lround(std::clamp(colour.r, 0.0f, 1.0f) * 255)),
               uint8_t(std::lround(std::clamp(colour.g, 0.0f, 1.0f) * 255)),
               uint8_t(std::lround(std::clamp(colour.b, 0.0f, 1.0f) * 255)), 255};
  // Glyphs are rendered opaque and the colour's alpha is applied while drawing, so text and emoji
  // fade alike.
  Color alpha(1, 1, 1, colour.a);
  int x = 0, side = EmojiSide();
  // Puts the emoji's baseline on the text's. With an ascent of 19, a side of 25 and a baseline
  // fraction of 0.8, the top is 19 - 20 = -1, so it can lie above the line.
  int emojiTop = Ascent() - int(std::lround(EmojiBaseline() * side));
  for (const TextRun& run : SplitEmojiRuns(utf8)) {
    if (run.emoji) {
      Image glyph = RenderEmoji(run.text, side);
      canvas.DrawImage(glyph, Affine::Rect(float(x), float(emojiTop), float(side), float(side)),
                       alpha);
      x += side;
      continue;
    }
    int rw = 0, rh = 0;
    TTF_SizeUTF8(font_, run.text.c_str(), &rw, &rh);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font_, run.text.c_str(), fg)) {
      Image part = detail::FromSurface(s);
      SDL_FreeSurface(s);
      canvas.DrawImage(part, Affine::Rect(float(x), 0, float(part.Width()), float(part.Height())),
                       alpha);
    }
    // Advance by the measured width, not the picture's, to stay in step with LineWidth; a run that
    // fails to render still leaves its gap.
    x += rw;
  }
  return out;
}

Image Font::RenderBox(std::string_view utf8, const Color& colour, const TextBox& box) const {
  std::vector<std::string> lines;
  if (box.wrap && box.width > 0) {
    lines = Wrap(utf8, box.width);
  } else {
    for (auto l : SplitLines(utf8)) lines.emplace_back(l);
  }
  int step = std::max(1, int(std::lround(LineHeight() * box.lineSpacing)));
  int lastHeight = font_ ? TTF_FontHeight(font_) : LineHeight();
  // Lines are rendered before the output exists, because an unset box width takes the widest
  // picture.
  std::vector<Image> images;
  int widest = 0;
  for (const std::string& l : lines) {
    images.push_back(RenderLine(l, colour));
    widest = std::max(widest, images.back().Width());
  }
  // The last line counts with its full face height, not the step: three lines at step 24 and
  // height 23 make 2 * 24 + 23 = 71.
  TextSize content{widest, lines.empty() ? 0 : step * int(lines.size() - 1) + lastHeight};
  TextSize size{box.width > 0 ? box.width : widest, box.height > 0 ? box.height : content.height};
  Image out(size.width, size.height);
  Canvas canvas(out);
  int top = AlignOffset(content, size, box.h, box.v).height;
  for (size_t i = 0; i < images.size(); ++i) {
    const Image& im = images[i];
    // A blank line draws nothing but keeps its index, so the lines below it stay in place.
    if (im.Empty()) continue;
    int left = AlignOffset({im.Width(), 0}, size, box.h, box.v).width;
    int y = top + int(i) * step;
    canvas.DrawImage(im,
                     Affine::Rect(float(left), float(y), float(im.Width()), float(im.Height())));
  }
  return out;
}

std::string FindFont(const std::string& pattern) {
  struct Known {
    const char* pattern;
    const char* path;
  };
  static const Known kKnown[] = {
      {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"DejaVu Sans:bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
      {"Noto Color Emoji", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
  };
  for (const Known& k : kKnown)
    if (pattern == k.pattern && std::filesystem::exists(k.path)) return k.path;
  // Other machines keep fonts elsewhere; fontconfig knows, when it is there. The pattern goes
  // into a shell line, so only plain names are asked about.
  if (pattern.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 :-=") !=
      std::string::npos)
    return "";
  std::string cmd = "fc-match -f '%{file}' '" + pattern + "' 2>/dev/null";
  std::string found;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) found.append(buf, n);
    pclose(p);
  }
  // fc-match always answers with something; only take a file whose name looks like the family.
  std::string family = pattern.substr(0, pattern.find(':'));
  // Font file names usually have no spaces: "DejaVu Sans:bold" is looked for as "DejaVuSans".
  family.erase(std::remove(family.begin(), family.end(), ' '), family.end());
  if (found.empty() || !std::filesystem::exists(found) || found.find(family) == std::string::npos)
    return "";
  return found;
}

// The result holds an offset, x in width and y in height. The factors 0, 1 and 2 are halves of the
// free space: content 30 wide in a box of 100 lands at 0, 35 or 70. Content larger than the box
// gives a negative offset when centred or aligned to the far edge.
TextSize AlignOffset(TextSize content, TextSize box, HAlign h, VAlign v) {
  int fx = h == HAlign::Left ? 0 : h == HAlign::Center ? 1 : 2;
  int fy = v == VAlign::Top ? 0 : v == VAlign::Middle ? 1 : 2;
  return {(box.width - content.width) * fx / 2, (box.height - content.height) * fy / 2};
}

}  // namespace engine::raster
