// AdsBannerAreaCustom: keeps a UI rectangle at the offsets it was laid out with, putting them
// back each time it is enabled.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class RectTransform;
}

class AdsBannerAreaCustom : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;  // found on its own object
  engine::vec2 offsetMin{0, 0};
  engine::vec2 offsetMax{0, 0};

  void Awake() override;     // reads the rectangle's offsets
  void OnEnable() override;  // writes them back
};
