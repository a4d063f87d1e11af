/*
 * Moves pixels between textures, render targets and the last frame, and recycles temporary targets
 * through a shared pool. Texture2D keeps straight-alpha words while targets hold raster images, so
 * a blit from a texture converts first and then resizes to the target. Both blits leave their
 * target active, and ReadPixels reads from whatever is active, so a blit followed by a read gives
 * a scaled copy.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Targets in free belong to the pool alone as far as it knows; inUse counts those handed out,
// which the pool holds no reference to.
struct Pool {
  std::vector<std::shared_ptr<RenderTexture>> free;
  int inUse = 0;
};
Pool& P() {
  static Pool p;
  return p;
}

uint32_t ToWord(const Color& c) {
  // Out-of-range channels are clamped before rounding, so 1.2 gives 255 and 0.5 gives 128. Red
  // lands in the lowest byte.
  auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}
Color FromWord(uint32_t w) {
  return {(w & 255) / 255.0f, (w >> 8 & 255) / 255.0f, (w >> 16 & 255) / 255.0f,
          (w >> 24) / 255.0f};
}

}  // namespace

ENGINE_STATIC_RESET(render_textures, {
  P().free.clear();
  P().inUse = 0;
  RenderTexture::active.reset();
});

std::shared_ptr<RenderTexture> RenderTexture::active;

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : image_(std::max(0, width), std::max(0, height)), depth_(depth), format_(format) {}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format,
                                                           RenderTextureReadWrite) {
  Pool& p = P();
  ++p.inUse;
  for (auto it = p.free.begin(); it != p.free.end(); ++it) {
    RenderTexture& rt = **it;
    // Only an exact match in size, depth and format is reused. The old picture is wiped first, so
    // a recycled target starts as clear as a new one.
    if (rt.width() == width && rt.height() == height && rt.depth_ == depth &&
        rt.format_ == format) {
      auto out = *it;
      p.free.erase(it);
      out->image_.Fill(Color::clear());
      return out;
    }
  }
  return std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
  if (!rt) return;
  Pool& p = P();
  // A second entry for the same target would let two later callers share one picture, so a target
  // already in the pool is ignored and not counted again.
  if (std::find(p.free.begin(), p.free.end(), rt) != p.free.end()) return;  // released twice
  // The count stops at zero because a target handed out before a static reset can still be
  // released after it.
  if (p.inUse > 0) --p.inUse;
  // A few targets are kept for the next resize; the rest go.
  p.free.push_back(rt);
  // The ninth target pushes out the one that has waited longest; erasing drops just the pool's
  // reference.
  if (p.free.size() > 8) p.free.erase(p.free.begin());
}

int RenderTexture::temporariesInUse() { return P().inUse; }

raster::Image ToImage(const Texture2D& t) {
  // Reads the words as bytes R, G, B, A, which relies on a little-endian machine. The stride is
  // four bytes per pixel.
  return raster::Image::FromStraightRgba(reinterpret_cast<const uint8_t*>(t.pixels().data()),
                                         t.width(), t.height(), t.width() * 4);
}

Texture2D FromImage(const raster::Image& im) {
  Texture2D t(im.Width(), im.Height());
  std::vector<uint8_t> bytes = im.ToStraightRgba();
  for (size_t i = 0; i < t.pixels().size(); ++i)
    t.pixels()[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 |
                    uint32_t(bytes[i * 4 + 2]) << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
  return t;
}

void Graphics::Blit(const Texture2D& src, const std::shared_ptr<RenderTexture>& dst) {
  if (!dst) return;
  raster::Image& to = dst->image();
  if (!to.Empty()) {
    raster::Image from = ToImage(src);
    // An empty source still overwrites the target, with a blank picture of the target's size.
    to = from.Empty() ? raster::Image(to.Width(), to.Height())
                      : from.Resized(to.Width(), to.Height());
  }
  RenderTexture::active = dst;
}

void Graphics::Blit(const RenderTexture& src, const std::shared_ptr<RenderTexture>& dst) {
  if (!dst) return;
  raster::Image& to = dst->image();
  // A target blitted onto itself keeps its pixels but still becomes active.
  if (!to.Empty() && &src != dst.get())
    to = src.image().Empty() ? raster::Image(to.Width(), to.Height())
                             : src.image().Resized(to.Width(), to.Height());
  RenderTexture::active = dst;
}

bool Graphics::CopyTexture(const Texture2D& src, Texture2D& dst) {
  if (src.width() != dst.width() || src.height() != dst.height()) {
    Log::Error("Graphics.CopyTexture: " + std::to_string(src.width()) + "x" +
               std::to_string(src.height()) + " into " + std::to_string(dst.width()) + "x" +
               std::to_string(dst.height()) + ": the sizes differ");
    return false;
  }
  // Sizes were checked above, so replacing the whole vector keeps the pixel count equal to width
  // times height.
  dst.pixels() = src.pixels();
  return true;
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (uint32_t w : pixels_) out.push_back(FromWord(w));
  return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colours) {
  if (colours.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels on \"" + name + "\": " + std::to_string(colours.size()) +
               " colours for " + std::to_string(width_) + "x" + std::to_string(height_) +
               " pixels");
    return;
  }
  for (size_t i = 0; i < colours.size(); ++i) pixels_[i] = ToWord(colours[i]);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  const raster::Image& from =
      RenderTexture::active ? RenderTexture::active->image() : Renderer::frame();
  // The origin is floored, so -0.5 becomes -1 rather than 0, while the size is rounded. Pixels
  // outside either picture are skipped one by one, leaving the destination unchanged there.
  int sx = int(std::floor(source.x)), sy = int(std::floor(source.y));
  int w = int(std::lround(source.width)), h = int(std::lround(source.height));
  for (int y = 0; y < h; ++y) {
    int ty = destY + y, fy = sy + y;
    if (ty < 0 || ty >= height_ || fy < 0 || fy >= from.Height()) continue;
    for (int x = 0; x < w; ++x) {
      int tx = destX + x, fx = sx + x;
      if (tx < 0 || tx >= width_ || fx < 0 || fx >= from.Width()) continue;
      pixels_[size_t(ty) * width_ + tx] = ToWord(from.ReadPixel(fx, fy));
    }
  }
}

}  // namespace engine
