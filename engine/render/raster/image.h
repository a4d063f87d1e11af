// Image: an RGBA8 picture, the unit every raster call reads and writes.
//
// Pixels are 32-bit words whose bytes in memory are R, G, B, A (SDL_PIXELFORMAT_RGBA32), rows
// packed without padding. Colour is stored PREMULTIPLIED by alpha: blending is then one
// multiply-add per channel and bilinear filtering never bleeds dark fringes out of transparent
// texels. ReadPixel/WritePixel and the straight-RGBA converters speak straight alpha. A fully
// opaque frame is the same either way, so the finished frame uploads to a texture as it is.
//
// A picture whose rows are all alike (a plain filled box) may keep one row for all of them
// (RowsAlike): a wall as tall as the house then costs a row, not megabytes. Read through Row()
// and Stride(), it is any other picture; the first write through a non-const Row(), Set or
// WritePixel gives it all its rows.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::raster {

struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const IntRect&) const = default;
  bool Empty() const { return width <= 0 || height <= 0; }
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  IntRect Intersect(const IntRect& o) const;  // empty (0 size) when they miss
};

uint32_t PackColor(const Color& c);  // straight float colour -> premultiplied pixel word
Color UnpackColor(uint32_t px);      // premultiplied pixel word -> straight float colour

class Image {
 public:
  Image() = default;  // 0 x 0
  Image(int width, int height, const Color& fill = Color::clear());

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  IntRect Bounds() const { return {0, 0, width_, height_}; }
  uint32_t* Row(int y) {  // width_ words
    if (shared_) Unshare();
    return pixels_.data() + size_t(y) * width_;
  }
  const uint32_t* Row(int y) const { return pixels_.data() + size_t(y) * Stride(); }
  int Stride() const { return shared_ ? 0 : width_; }  // words from one row to the next
  bool RowsShared() const { return shared_; }
  size_t Bytes() const { return pixels_.size() * sizeof(uint32_t); }

  uint32_t At(int x, int y) const;                // premultiplied word; 0 outside
  void Set(int x, int y, uint32_t px);            // premultiplied word; no-op outside
  Color ReadPixel(int x, int y) const;            // straight colour; clear outside
  void WritePixel(int x, int y, const Color& c);  // replaces, no blending
  void Fill(const Color& c);                      // every pixel, no blending
  Image Resized(int width, int height) const;  // bilinear (box-halved first when shrinking past 2x)
  void Resize(int width, int height) { *this = Resized(width, height); }
  void CopyInto(Image& dst, int dstX, int dstY) const;               // replaces dst pixels, clipped
  void CopyInto(Image& dst, int dstX, int dstY, IntRect src) const;  // a sub-rect of this
  IntRect OpaqueBounds() const;  // smallest rect holding alpha > 0

  static Image FromStraightRgba(const uint8_t* rgba, int width, int height, int pitchBytes);
  std::vector<uint8_t> ToStraightRgba() const;           // width*4 bytes a row
  static Image Placeholder(int width, int height);       // the magenta "missing" box
  static Image RowsAlike(const Image& row, int height);  // row's first row, height times

  bool operator==(const Image& o) const;  // same size and pixels, however stored

 private:
  void Unshare();

  int width_ = 0, height_ = 0;
  bool shared_ = false;  // one stored row stands for every row
  std::vector<uint32_t> pixels_;
};

}  // namespace engine::raster
