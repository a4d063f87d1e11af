// Easing: the standard Penner set as pure functions of t in [0, 1], indexed by Ease.
// Tweens only call EaseValue; every curve ends at 0 for t = 0 and 1 for t = 1. Layouts
// name eases ("OutCubic").
#pragma once
#include "engine/core/enum_names.h"

namespace engine {

// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on
ENGINE_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
            InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo,
            OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic,
            InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce);
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease e, float t);  // t clamped to [0, 1]

}  // namespace engine
