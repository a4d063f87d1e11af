/*
 * Builds each UI tween from a target component, an end value, a duration and a pair of lambdas
 * that read and write one property. The lambdas capture nothing and get the target back as a plain
 * Object, which As casts to its real type. Properties with a setter are written through it, so
 * layout and listeners respond as they do to any other change.
 */
#include "engine/ui/tween_ui.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {
// An unchecked cast: the type named in a lambda must match the pointer handed to OnObject beside
// it, or the behaviour is undefined.
template <class T>
T* As(Object* o) {
  return static_cast<T*>(o);
}
}  // namespace

using tween_detail::OnObject;

Tween DOColor(Graphic* g, Color to, float d) {
  return OnObject(
      g, "DOColor", to, d, [](Object* o) { return As<Graphic>(o)->color; },
      [](Object* o, const Color& c) { As<Graphic>(o)->color = c; });
}
Tween DOFade(Graphic* g, float alpha, float d) {
  return OnObject(
      g, "DOFade", alpha, d, [](Object* o) { return As<Graphic>(o)->color.a; },
      [](Object* o, const float& a) { As<Graphic>(o)->color.a = a; });
}
Tween DOFade(CanvasGroup* g, float alpha, float d) {
  return OnObject(
      g, "DOFade", alpha, d, [](Object* o) { return As<CanvasGroup>(o)->alpha; },
      [](Object* o, const float& a) { As<CanvasGroup>(o)->alpha = a; });
}
Tween DOAnchorPos(RectTransform* t, vec2 to, float d) {
  return OnObject(
      t, "DOAnchorPos", to, d, [](Object* o) { return As<RectTransform>(o)->anchoredPosition(); },
      [](Object* o, const vec2& v) { As<RectTransform>(o)->SetAnchoredPosition(v); });
}
Tween DOAnchorPosX(RectTransform* t, float to, float d) {
  return OnObject(
      t, "DOAnchorPosX", to, d,
      [](Object* o) { return As<RectTransform>(o)->anchoredPosition().x; },
      [](Object* o, const float& v) {
        RectTransform* x = As<RectTransform>(o);
        // Reads y again at each write instead of remembering it from the start, so a y changed by
        // other code during the tween is kept.
        x->SetAnchoredPosition({v, x->anchoredPosition().y});
      });
}
Tween DOAnchorPosY(RectTransform* t, float to, float d) {
  return OnObject(
      t, "DOAnchorPosY", to, d,
      [](Object* o) { return As<RectTransform>(o)->anchoredPosition().y; },
      [](Object* o, const float& v) {
        RectTransform* x = As<RectTransform>(o);
        x->SetAnchoredPosition({x->anchoredPosition().x, v});
      });
}
// Reads the clamped value, and SetValue calls listeners only on a change. With wholeNumbers on,
// they hear the steps from one whole number to the next, not each write.
Tween DOValue(Slider* s, float to, float d) {
  return OnObject(
      s, "DOValue", to, d, [](Object* o) { return As<Slider>(o)->value(); },
      [](Object* o, const float& v) { As<Slider>(o)->SetValue(v); });
}

}  // namespace engine
