// TextureCache: pictures made once and shared, keyed by a string that says how they were made
// ("png:<path>", "emoji:<utf8>@<px>", "shape:<desc>@<w>x<h>", or any key a caller chooses).
// A PNG that fails to load logs one error and is cached as the magenta placeholder.
//
//   Get(key, make)              the cached picture, made by make() on the first ask
//   Find(key)                   the cached picture or null
//   Png(path)                   a file through LoadPng
//   Emoji(utf8, pixels)         RenderEmoji scaled to a pixels square (0: native size)
//   ShapeImage(shape, w, h)     RenderShape of a w x h box
//   ShapeKey(shape, w, h)       the key ShapeImage files it under
//   Size() / Clear()
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/raster/canvas.h"
#include "engine/render/raster/image.h"

namespace engine::raster {

class TextureCache {
 public:
  using Ptr = std::shared_ptr<const Image>;

  Ptr Get(const std::string& key, const std::function<Image()>& make);
  Ptr Find(const std::string& key) const;
  Ptr Png(const std::string& path);
  Ptr Emoji(const std::string& utf8, int pixels = 0);
  Ptr ShapeImage(const Shape& shape, int width, int height);
  static std::string ShapeKey(const Shape& shape, int width, int height);
  size_t Size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  std::unordered_map<std::string, Ptr> entries_;
};

}  // namespace engine::raster
