/*
 * Stores, converts, resizes and copies pictures of premultiplied pixels. Colours and byte buffers
 * with straight alpha are converted on the way in and out, while the work between stays on packed
 * words. A picture may store one row for all its rows: reads through the const Row see a full
 * picture, and the first write through the non-const Row expands it. Code that walks pixels_
 * directly must therefore allow for both layouts.
 */
#include "engine/render/raster/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/raster/pixel_ops.h"

namespace engine::raster {

IntRect IntRect::Intersect(const IntRect& o) const {
  int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  int x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
  // Rectangles that merely touch count as a miss, and the size is zero, never negative.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

static uint32_t ToByte(float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Alpha is clamped before it multiplies the colour. Color(1, 0.5, 0, 0.5) packs to 128, 64, 0 with
// alpha 128.
uint32_t PackColor(const Color& c) {
  float a = std::clamp(c.a, 0.0f, 1.0f);
  return px::Make(ToByte(c.r * a), ToByte(c.g * a), ToByte(c.b * a), ToByte(a));
}

Color UnpackColor(uint32_t p) {
  uint32_t a = p >> 24;
  // Zero alpha holds no recoverable colour and would divide by zero below.
  if (a == 0) return Color::clear();
  float k = 1.0f / a;
  return {std::min(1.0f, (p & 255) * k), std::min(1.0f, ((p >> 8) & 255) * k),
          std::min(1.0f, ((p >> 16) & 255) * k), a / 255.0f};
}

// width_ and height_ are declared before pixels_, so negative sizes are already 0 when the buffer
// is sized.
Image::Image(int width, int height, const Color& fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(size_t(width_) * height_, PackColor(fill)) {}

Image Image::RowsAlike(const Image& row, int height) {
  Image out;
  // Nothing to repeat: the result is an ordinary blank picture, not a shared one.
  if (row.Empty() || height <= 0) return Image(row.width_, height);
  out.width_ = row.width_;
  out.height_ = height;
  out.shared_ = true;
  out.pixels_.assign(row.Row(0), row.Row(0) + row.width_);
  return out;
}

// Valid just while shared_ is set, when pixels_ is a single row. The buffer is replaced, so row
// pointers taken earlier dangle.
void Image::Unshare() {
  std::vector<uint32_t> all;
  all.reserve(size_t(width_) * height_);
  for (int y = 0; y < height_; ++y) all.insert(all.end(), pixels_.begin(), pixels_.end());
  pixels_ = std::move(all);
  shared_ = false;
}

bool Image::operator==(const Image& o) const {
  if (width_ != o.width_ || height_ != o.height_) return false;
  // With equal layouts the buffers compare directly, one row against one row if both are shared;
  // mixed layouts go row by row.
  if (shared_ == o.shared_) return pixels_ == o.pixels_;
  for (int y = 0; y < height_; ++y)
    if (!std::equal(Row(y), Row(y) + width_, o.Row(y))) return false;
  return true;
}

uint32_t Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void Image::Set(int x, int y, uint32_t p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = p;
}

Color Image::ReadPixel(int x, int y) const { return UnpackColor(At(x, y)); }
void Image::WritePixel(int x, int y, const Color& c) { Set(x, y, PackColor(c)); }
// Fills whatever is stored, so a shared picture stays shared: its one row stands for all.
void Image::Fill(const Color& c) { std::fill(pixels_.begin(), pixels_.end(), PackColor(c)); }

// Halves each axis with a 2x2 box (odd edges repeat), so a later bilinear pass never skips texels.
static Image HalfSize(const Image& s, bool halveX, bool halveY) {
  int w = halveX ? std::max(1, s.Width() / 2) : s.Width();
  int h = halveY ? std::max(1, s.Height() / 2) : s.Height();
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* r0 = s.Row(halveY ? std::min(2 * y, s.Height() - 1) : y);
    const uint32_t* r1 = s.Row(halveY ? std::min(2 * y + 1, s.Height() - 1) : y);
    uint32_t* o = out.Row(y);
    for (int x = 0; x < w; ++x) {
      int x0 = halveX ? std::min(2 * x, s.Width() - 1) : x;
      int x1 = halveX ? std::min(2 * x + 1, s.Width() - 1) : x;
      // Weight 128 of 256 is an even mix, so this averages the four texels.
      o[x] = px::Lerp(px::Lerp(r0[x0], r0[x1], 128), px::Lerp(r1[x0], r1[x1], 128), 128);
    }
  }
  return out;
}

Image Image::Resized(int w, int h) const {
  w = std::max(0, w);
  h = std::max(0, h);
  if (Empty() || w == 0 || h == 0) return Image(w, h);
  if (w == width_ && h == height_) return *this;
  // Halve just the axes still more than twice too large, then try again: 100 to 20 goes 100, 50,
  // 25, and the bilinear pass does the rest.
  if (width_ > 2 * w || height_ > 2 * h) {
    return HalfSize(*this, width_ > 2 * w, height_ > 2 * h).Resized(w, h);
  }
  // Pixel centres line up: destination centre x+0.5 samples source (x+0.5)*sw/dw.
  std::vector<int> xi(w);
  std::vector<uint32_t> xw(w);
  for (int x = 0; x < w; ++x) {
    // From 4 columns to 2, x = 0 gives 0.5 * 4 / 2 - 0.5 = 0.5: texel 0 with weight 128 towards
    // texel 1. The clamp keeps edge samples inside the source.
    float f = std::clamp((x + 0.5f) * width_ / w - 0.5f, 0.0f, float(width_ - 1));
    xi[x] = std::min(int(f), width_ - 1);
    xw[x] = uint32_t(std::lround((f - xi[x]) * 256));
  }
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    float f = std::clamp((y + 0.5f) * height_ / h - 0.5f, 0.0f, float(height_ - 1));
    int y0 = std::min(int(f), height_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    uint32_t wy = uint32_t(std::lround((f - y0) * 256));
    const uint32_t* r0 = Row(y0);
    const uint32_t* r1 = Row(y1);
    uint32_t* o = out.Row(y);
    for (int x = 0; x < w; ++x) {
      int x0 = xi[x], x1 = std::min(x0 + 1, width_ - 1);
      o[x] = px::Lerp(px::Lerp(r0[x0], r0[x1], xw[x]), px::Lerp(r1[x0], r1[x1], xw[x]), wy);
    }
  }
  return out;
}

void Image::CopyInto(Image& dst, int dstX, int dstY) const { CopyInto(dst, dstX, dstY, Bounds()); }

void Image::CopyInto(Image& dst, int dstX, int dstY, IntRect src) const {
  src = src.Intersect(Bounds());
  IntRect to = IntRect{dstX, dstY, src.width, src.height}.Intersect(dst.Bounds());
  if (src.Empty() || to.Empty()) return;
  // Skip in the source what was clipped off the destination: with dstX = -3, to.x is 0 and reading
  // starts 3 columns further in.
  int sx = src.x + (to.x - dstX), sy = src.y + (to.y - dstY);
  for (int y = 0; y < to.height; ++y)
    std::copy_n(Row(sy + y) + sx, to.width, dst.Row(to.y + y) + to.x);
}

IntRect Image::OpaqueBounds() const {
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* r = Row(y);
    for (int x = 0; x < width_; ++x) {
      if (r[x] >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = y;
      }
    }
  }
  // x1 stays -1 when no pixel has alpha, and the result is an empty rectangle at the origin.
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Rows are pitchBytes apart, so padded input works. Each channel is premultiplied: 200 at alpha
// 128 becomes 100.
Image Image::FromStraightRgba(const uint8_t* rgba, int width, int height, int pitchBytes) {
  Image out(width, height);
  for (int y = 0; y < out.height_; ++y) {
    const uint8_t* s = rgba + size_t(y) * pitchBytes;
    uint32_t* o = out.Row(y);
    for (int x = 0; x < out.width_; ++x, s += 4) {
      uint32_t a = s[3];
      o[x] = px::Make(px::Div255(s[0] * a), px::Div255(s[1] * a), px::Div255(s[2] * a), a);
    }
  }
  return out;
}

// Divides alpha back out with rounding, but low alpha loses precision: 100 at alpha 128 returns as
// 199, not 200. Fully transparent pixels come out as zeros.
std::vector<uint8_t> Image::ToStraightRgba() const {
  std::vector<uint8_t> out(size_t(width_) * height_ * 4);
  uint8_t* o = out.data();
  for (int y = 0; y < height_; ++y) {
    const uint32_t* r = Row(y);
    for (int x = 0; x < width_; ++x) {
      uint32_t p = r[x], a = p >> 24;
      for (int ch = 0; ch < 3; ++ch) {
        uint32_t c = (p >> (8 * ch)) & 255;
        *o++ = a ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0;
      }
      *o++ = uint8_t(a);
    }
  }
  return out;
}

Image Image::Placeholder(int width, int height) {
  Image out(width, height, Color(1, 0, 1, 1));
  // A dark frame and diagonal so it reads as "missing" and not as a magenta sprite.
  uint32_t dark = PackColor(Color(0.3f, 0, 0.3f, 1));
  int b = std::max(1, std::min(width, height) / 16);
  for (int y = 0; y < out.height_; ++y) {
    for (int x = 0; x < out.width_; ++x) {
      bool frame = x < b || y < b || x >= width - b || y >= height - b;
      // Compares cross products to find the diagonal without dividing. At 64 x 32, b is 2 and the
      // limit 128, so in row 0 the test holds for x < 4.
      bool diag = std::abs(x * height - y * width) < b * std::max(width, height);
      if (frame || diag) out.Set(x, y, dark);
    }
  }
  return out;
}

}  // namespace engine::raster
