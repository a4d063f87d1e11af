// Sprite: a picture from the catalogue (a colour emoji, a shape or a PNG file) with its size
// in world units, its pivot and, for sliced drawing, its border. Shared, immutable.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

namespace raster {
class Image;
}
class Texture2D;

struct Sprite {
  std::string name;        // the catalogue name layouts use
  vec2 size{1, 1};         // world units at scale 1
  vec2 pivot{0.5f, 0.5f};  // 0..1 of the size, from the bottom-left
  vec4 border{0};          // left, bottom, right, top, in world units, for sliced drawing
  float pixelsPerUnit = 100;
  // The picture of PNG and texture sprites; emoji and shapes are made from their source at the
  // size they are shown (engine/render/sprite_catalogue.h).
  std::shared_ptr<const raster::Image> image;
  // "emoji:🧦", "shape:rounded ...", "file:Sprites/x.png", "texture:<name>", "missing:<name>"
  std::string source;

  // A sprite over rect of a texture (texture pixels, origin bottom-left), pivot 0..1 of the
  // rect; its size is the rect over pixelsPerUnit. The pixels are copied now.
  static std::shared_ptr<Sprite> Create(const Texture2D& texture, Rect rect, vec2 pivot,
                                        float pixelsPerUnit = 100);
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
