/*
 * Each overload overwrites only the colour's alpha channel; target is dereferenced directly, so it
 * must not be null.
 */
#include "foundation/util.h"

#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

void Util::SetAlpha(engine::SpriteRenderer* target, float alpha) { target->color.a = alpha; }
void Util::SetAlpha(engine::Image* target, float alpha) { target->color.a = alpha; }
void Util::SetAlpha(engine::Text* target, float alpha) { target->color.a = alpha; }
