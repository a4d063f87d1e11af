/*
 * Keeps one program-wide list of live renderers and works out the rectangle each one covers.
 * Construction appends the object to the list and records its slot, and destruction uses that slot
 * to take it out again. WorldBounds takes the pivoted, flipped rectangle from LocalRect through
 * the transform and boxes the result.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/sorting_layers.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

struct Registry {
  std::vector<SpriteRenderer*> all;
};
Registry& R() {
  static Registry r;
  return r;
}

}  // namespace

SpriteRenderer::SpriteRenderer() : slot_(R().all.size()) { R().all.push_back(this); }

SpriteRenderer::~SpriteRenderer() {
  auto& all = R().all;
  // Removal takes constant time: the last entry moves into this slot and learns its new index
  // before the tail is popped. This is why the list keeps no order.
  if (slot_ < all.size() && all[slot_] == this) {
    all[slot_] = all.back();
    all[slot_]->slot_ = slot_;
    all.pop_back();
  }
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return R().all; }

int SpriteRenderer::SortingLayerIndex(const std::string& name) {
  return SortingLayers::Index(name);
}

void SpriteRenderer::SetSortingLayers(std::vector<std::string> names) {
  SortingLayers::Set(std::move(names));
}

Rect SpriteRenderer::LocalRect() const {
  if (!sprite) return {};
  vec2 sz = drawMode == SpriteDrawMode::Simple ? sprite->size : size;
  Rect r{-sprite->pivot.x * sz.x, -sprite->pivot.y * sz.y, sz.x, sz.y};
  // Mirrors about the pivot, not the middle: x = -0.25 with width 1 becomes -0.75.
  if (flipX) r.x = -r.x - r.width;
  if (flipY) r.y = -r.y - r.height;
  return r;
}

Rect SpriteRenderer::WorldBounds() const {
  vec3 p = transform()->position();
  if (!sprite) return {p.x, p.y, 0, 0};
  Rect r = LocalRect();
  const glm::mat4& m = transform()->localToWorldMatrix();
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  // All four corners are needed, since under rotation any of them can be the extreme one.
  for (vec2 c : {vec2(r.xMin(), r.yMin()), vec2(r.xMax(), r.yMin()), vec2(r.xMin(), r.yMax()),
                 vec2(r.xMax(), r.yMax())}) {
    vec4 w = m * vec4(c, 0, 1);
    x0 = std::min(x0, w.x);
    y0 = std::min(y0, w.y);
    x1 = std::max(x1, w.x);
    y1 = std::max(y1, w.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

ENGINE_COMPONENT(SpriteRenderer, sprite, color, flipX, flipY, drawMode, size, sortingLayerName,
                 sortingOrder, enabled);

}  // namespace engine
