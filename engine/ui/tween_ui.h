// Tween kinds of the UI: colour and alpha of graphics (images, texts), canvas-group alpha,
// anchored position and slider value. Same rules as engine/core/tween.h; each kind's target
// is the component it moves.
#pragma once
#include "engine/core/tween.h"

namespace engine {

class Graphic;
class CanvasGroup;
class RectTransform;
class Slider;

Tween DOColor(Graphic* g, Color to, float duration);    // rgba
Tween DOFade(Graphic* g, float alpha, float duration);  // rgb kept
Tween DOFade(CanvasGroup* g, float alpha, float duration);
Tween DOAnchorPos(RectTransform* t, vec2 to, float duration);
Tween DOAnchorPosX(RectTransform* t, float to, float duration);
Tween DOAnchorPosY(RectTransform* t, float to, float duration);
Tween DOValue(Slider* s, float to, float duration);  // through SetValue: listeners hear it

}  // namespace engine
