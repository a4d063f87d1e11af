// AdsBannerObj: a UI strip that measures how tall a banner is on this screen (the shorter side
// of its parent over a fixed width-to-height ratio) and publishes that height in the ads
// settings, from which the facade keeps the banner areas clear.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class AspectRatioFitter;
class RectTransform;
}  // namespace engine

class AdsBannerObj : public engine::Behaviour {
 public:
  engine::Ref<engine::AspectRatioFitter> aspectRatioFitter;  // its own when not linked
  engine::Ref<engine::RectTransform> rectTransform;          // the strip
  engine::Ref<engine::RectTransform> parent;                 // the area measured
  float defaultScreenWidth = 480;
  float defaultAspectRatio = 6.8f;  // width over height of the strip
  float aspectRatio = 6.8f;         // the parent's shorter side over defaultScreenWidth
  engine::vec2 parentSizeDelta{0, 0};
  bool isDebug = false;

  // Measures again when the parent's size changed since the last measurement.
  void CheckRatio();
  void SetActive(bool active);

  void Awake() override;
  void LateUpdate() override { CheckRatio(); }
};
