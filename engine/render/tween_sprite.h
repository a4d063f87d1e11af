// Tween kinds of sprite renderers: colour (rgba) and alpha (rgb kept). Same rules as
// engine/core/tween.h; the target is the renderer.
#pragma once
#include "engine/core/tween.h"

namespace engine {

class SpriteRenderer;

Tween DOColor(SpriteRenderer* r, Color to, float duration);
Tween DOFade(SpriteRenderer* r, float alpha, float duration);

}  // namespace engine
