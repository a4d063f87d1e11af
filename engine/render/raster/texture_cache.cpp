/*
 * Serves pictures from one map: each helper builds a key that spells out its inputs and gives Get
 * a function that runs only when the key is missing. Callers share ownership of what they get, so
 * a picture in use outlives Clear().
 */
#include "engine/render/raster/texture_cache.h"

#include <cstdio>

#include "engine/render/raster/emoji.h"
#include "engine/render/raster/png.h"

namespace engine::raster {

TextureCache::Ptr TextureCache::Get(const std::string& key, const std::function<Image()>& make) {
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;
  // make() runs before anything is stored, so one that throws leaves no entry behind.
  Ptr made = std::make_shared<const Image>(make());
  entries_.emplace(key, made);
  return made;
}

TextureCache::Ptr TextureCache::Find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

TextureCache::Ptr TextureCache::Png(const std::string& path) {
  return Get("png:" + path, [&] {
    std::optional<Image> im = LoadPng(path);
    return im ? std::move(*im) : Image::Placeholder(64, 64);
  });
}

TextureCache::Ptr TextureCache::Emoji(const std::string& utf8, int pixels) {
  return Get("emoji:" + utf8 + "@" + std::to_string(pixels),
             [&] { return pixels > 0 ? RenderEmoji(utf8, pixels) : RenderEmoji(utf8); });
}

TextureCache::Ptr TextureCache::ShapeImage(const Shape& shape, int width, int height) {
  return Get(ShapeKey(shape, width, height), [&] { return RenderShape(shape, width, height); });
}

std::string TextureCache::ShapeKey(const Shape& s, int width, int height) {
  // Indexed by the kind's number, so the names must stay in the enum's order and a new kind needs
  // one here.
  static const char* kKinds[] = {"rect", "rounded", "ellipse"};
  char buf[160];
  std::snprintf(buf, sizeof buf, "shape:%s fill=%08x line=%08x w=%g r=%g@%dx%d",
                kKinds[int(s.kind)], PackColor(s.fill), PackColor(s.outline), s.outlineWidth,
                s.radius, width, height);
  return buf;
}

}  // namespace engine::raster
