// Texture2D: a picture on the graphics device. The headless (CPU) path keeps
// its pixels in memory as RGBA8 words (bytes R, G, B, A), rows from the top,
// straight alpha.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
 public:
  Texture2D(int width, int height, uint32_t fill = 0)
      : width_(width > 0 ? width : 0),
        height_(height > 0 ? height : 0),
        pixels_(size_t(width_) * height_, fill) {}

  std::string name;

  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<uint32_t>& pixels() { return pixels_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t GetPixel(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0 : pixels_[size_t(y) * width_ + x];
  }
  // A new size; the contents are cleared (the caller fills them again).
  void Reinitialize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(size_t(width_) * height_, 0);
  }

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

}  // namespace engine
