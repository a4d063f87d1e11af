/*
 * Builds both tweens by giving OnObject a getter and a setter for the renderer's colour; DOFade
 * reads and writes just the alpha, so the rgb can change independently while it runs.
 */
#include "engine/render/tween_sprite.h"

#include "engine/render/sprite_renderer.h"

namespace engine {

using tween_detail::OnObject;

Tween DOColor(SpriteRenderer* r, Color to, float d) {
  return OnObject(
      r, "DOColor", to, d, [](Object* o) { return static_cast<SpriteRenderer*>(o)->color; },
      [](Object* o, const Color& c) { static_cast<SpriteRenderer*>(o)->color = c; });
}
Tween DOFade(SpriteRenderer* r, float alpha, float d) {
  return OnObject(
      r, "DOFade", alpha, d, [](Object* o) { return static_cast<SpriteRenderer*>(o)->color.a; },
      [](Object* o, const float& a) { static_cast<SpriteRenderer*>(o)->color.a = a; });
}

}  // namespace engine
