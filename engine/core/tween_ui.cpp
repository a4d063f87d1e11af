/*
 * Makes tweens for UI objects: each kind gives On a getter and a setter for one value of its
 * target. On wraps them in closures over a Ref, hands them to Tweens::To and makes the object the
 * tween's target, so DOKill on that object reaches the tween.
 */
#include "engine/core/tween_ui.h"

#include <string>

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {
// The accessors hold a Ref; the tween's target check keeps them from running on a dead one.
template <class Obj, class T, class Get, class Set>
Tween On(Obj* o, const char* kind, T end, float duration, Get get, Set set) {
  if (!o) {
    // kind serves only this message; options chained on the empty handle returned below do
    // nothing.
    Log::Warning(std::string(kind) + ": the target is null; no tween was made");
    return Tween();
  }
  Ref<Obj> r(o);
  return Tweens::To([r, get]() -> T { return r ? get(r.get()) : T{}; },
                    [r, set](T v) {
                      if (Obj* x = r.get()) set(x, v);
                    },
                    end, duration)
      .SetTarget(o);
}
}  // namespace

Tween DOColor(Graphic* g, Color to, float d) {
  return On(
      g, "DOColor", to, d, [](Graphic* x) { return x->color; },
      [](Graphic* x, Color c) { x->color = c; });
}
// Writes alpha alone, so red, green and blue may change meanwhile; a DOColor running on the same
// graphic writes alpha too.
Tween DOFade(Graphic* g, float alpha, float d) {
  return On(
      g, "DOFade", alpha, d, [](Graphic* x) { return x->color.a; },
      [](Graphic* x, float a) { x->color.a = a; });
}
Tween DOFade(CanvasGroup* g, float alpha, float d) {
  return On(
      g, "DOFade", alpha, d, [](CanvasGroup* x) { return x->alpha; },
      [](CanvasGroup* x, float a) { x->alpha = a; });
}
Tween DOAnchorPos(RectTransform* t, vec2 to, float d) {
  return On(
      t, "DOAnchorPos", to, d, [](RectTransform* x) { return x->anchoredPosition(); },
      [](RectTransform* x, vec2 v) { x->SetAnchoredPosition(v); });
}
Tween DOAnchorPosX(RectTransform* t, float to, float d) {
  return On(
      t, "DOAnchorPosX", to, d, [](RectTransform* x) { return x->anchoredPosition().x; },
      [](RectTransform* x, float v) {
        // y is read anew on each step, so an X and a Y tween can run together: from (10, 40) a
        // step to 30 writes (30, 40), or (30, 60) if y has since become 60.
        x->SetAnchoredPosition({v, x->anchoredPosition().y});
      });
}
Tween DOAnchorPosY(RectTransform* t, float to, float d) {
  return On(
      t, "DOAnchorPosY", to, d, [](RectTransform* x) { return x->anchoredPosition().y; },
      [](RectTransform* x, float v) {
        x->SetAnchoredPosition({x->anchoredPosition().x, v});
      });
}
Tween DOValue(Slider* s, float to, float d) {
  return On(
      s, "DOValue", to, d, [](Slider* x) { return x->value(); },
      [](Slider* x, float v) { x->SetValue(v); });
}

}  // namespace engine
