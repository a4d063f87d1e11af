// Textures for the game's UI on the CPU path (headless and desktop alike): render targets,
// copies, bilinear resizing and pixels read back. Render targets hold raster pictures
// (premultiplied); Texture2D holds straight RGBA words.
//
//   RenderTexture::GetTemporary(w, h, ...)   a target from the pool (cleared), until released
//   RenderTexture::ReleaseTemporary(rt)      back to the pool
//   RenderTexture::active                    what Texture2D::ReadPixels reads (null: the frame)
//   Graphics::Blit(src, dst)                 src scaled (bilinear) over the whole target; the
//                                            target becomes active, as on the phone
//   Graphics::CopyTexture(src, dst)          same-size copy, texture to texture
//   ToImage(texture) / FromImage(image)      between the two pixel layouts
#pragma once
#include <memory>
#include <string>

#include "engine/render/raster/image.h"
#include "engine/render/texture_2d.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Default };
enum class RenderTextureReadWrite { Default, Linear, sRGB };

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depth = 0,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);

  std::string name;
  int width() const { return image_.Width(); }
  int height() const { return image_.Height(); }
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  raster::Image& image() { return image_; }
  const raster::Image& image() const { return image_; }

  static std::shared_ptr<RenderTexture> GetTemporary(
      int width, int height, int depth = 0,
      RenderTextureFormat format = RenderTextureFormat::ARGB32,
      RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
  static int temporariesInUse();  // handed out and not yet released

  static std::shared_ptr<RenderTexture> active;

 private:
  raster::Image image_;
  int depth_;
  RenderTextureFormat format_;
};

class Graphics {
 public:
  static void Blit(const Texture2D& src, const std::shared_ptr<RenderTexture>& dst);
  static void Blit(const RenderTexture& src, const std::shared_ptr<RenderTexture>& dst);
  static bool CopyTexture(const Texture2D& src, Texture2D& dst);  // false: sizes differ
};

raster::Image ToImage(const Texture2D& texture);
Texture2D FromImage(const raster::Image& image);

}  // namespace engine
