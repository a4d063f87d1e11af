// SpriteRendererExtend: sizes of sliced and tiled sprite renderers.
#pragma once
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
}

class SpriteRendererExtend {
 public:
  // Switch to sliced drawing unless already sliced, then set the size.
  static void SetSize(engine::SpriteRenderer* r, engine::vec2 size);
  static void SetSize(engine::SpriteRenderer* r, float x, float y) { SetSize(r, {x, y}); }
  // Switch a simple renderer to tiled drawing, then replace one dimension.
  static void SetSizeX(engine::SpriteRenderer* r, float x);
  static void SetSizeY(engine::SpriteRenderer* r, float y);
};
