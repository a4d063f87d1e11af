/*
 * Puts a sprite renderer into a sliced or tiled draw mode before writing its size.
 */
#include "foundation/sprite_renderer_extend.h"

#include "engine/render/sprite_renderer.h"

using engine::SpriteDrawMode;

void SpriteRendererExtend::SetSize(engine::SpriteRenderer* r, engine::vec2 size) {
  if (r->drawMode != SpriteDrawMode::Sliced) r->drawMode = SpriteDrawMode::Sliced;
  r->size = size;
}
void SpriteRendererExtend::SetSizeX(engine::SpriteRenderer* r, float x) {
  // A sliced renderer stays sliced here, whereas SetSize also turns a tiled one into a sliced one.
  if (r->drawMode == SpriteDrawMode::Simple) r->drawMode = SpriteDrawMode::Tiled;
  r->size.x = x;
}
void SpriteRendererExtend::SetSizeY(engine::SpriteRenderer* r, float y) {
  if (r->drawMode == SpriteDrawMode::Simple) r->drawMode = SpriteDrawMode::Tiled;
  r->size.y = y;
}
