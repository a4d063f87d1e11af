/*
 * Cuts a rectangle out of a texture and wraps the copied pixels as a sprite that owns them.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(const Texture2D& texture, Rect rect, vec2 pivot,
                                       float pixelsPerUnit) {
  // Texture rows run from the top; the rect's y counts from the bottom.
  raster::IntRect r{int(std::floor(rect.x)),
                    texture.height() - int(std::floor(rect.y)) - int(std::lround(rect.height)),
                    int(std::lround(rect.width)), int(std::lround(rect.height))};
  // With a texture 100 high, y 10 and height 30 start at row 100 - 10 - 30 = 60. Clipping comes
  // before the copy, so size and pivot refer to the part inside the texture.
  r = r.Intersect({0, 0, texture.width(), texture.height()});
  raster::Image whole = ToImage(texture);
  raster::Image part(r.width, r.height);
  whole.CopyInto(part, 0, 0, r);
  auto s = std::make_shared<Sprite>();
  s->name = texture.name;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->size = vec2(float(r.width), float(r.height)) / s->pixelsPerUnit;
  s->pivot = pivot;
  s->image = std::make_shared<const raster::Image>(std::move(part));
  s->source = "texture:" + texture.name;
  return s;
}

}  // namespace engine
