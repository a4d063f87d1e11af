/*
 * Turns a progress value into an eased one through a table of small stateless functions. EaseValue
 * checks the enum value, clamps the time and calls the table entry at that index. The in-out power
 * and bounce entries share helpers that build two halves meeting at 0.5. Back and elastic entries
 * leave the 0 to 1 range on the way, so callers must accept such results.
 */
#include "engine/core/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The second half mirrors the first: with p = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, float p) {
  return t < 0.5f ? std::pow(2, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

using Fn = float (*)(float);
// Entries must stay in the order of Ease, since the enum value is the index; a missing last entry
// would be a null pointer.
const Fn kTable[kEaseCount] = {
    [](float t) { return t; },
    [](float t) { return 1 - std::cos(t * kPi / 2); },
    [](float t) { return std::sin(t * kPi / 2); },
    [](float t) { return -(std::cos(kPi * t) - 1) / 2; },
    [](float t) { return t * t; },
    [](float t) { return 1 - (1 - t) * (1 - t); },
    [](float t) { return InOutPow(t, 2); },
    [](float t) { return t * t * t; },
    [](float t) { return 1 - std::pow(1 - t, 3.0f); },
    [](float t) { return InOutPow(t, 3); },
    [](float t) { return t * t * t * t; },
    [](float t) { return 1 - std::pow(1 - t, 4.0f); },
    [](float t) { return InOutPow(t, 4); },
    [](float t) { return t * t * t * t * t; },
    [](float t) { return 1 - std::pow(1 - t, 5.0f); },
    [](float t) { return InOutPow(t, 5); },
    [](float t) { return t <= 0 ? 0.0f : std::pow(2.0f, 10 * t - 10); },
    [](float t) { return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t); },
    [](float t) {
      // The ends are returned exactly because the powers never reach zero: at t = 0 the formula
      // would give 2^-10 / 2, about 0.0005.
      if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); },
    [](float t) {
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    },
    [](float t) {
      if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    },
    [](float t) {
      if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    },
    [](float t) {
      if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
      float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2
                      : (std::pow(2.0f, -20 * t + 10) * s) / 2 + 1;
    },
    [](float t) { return (kBack + 1) * t * t * t - kBack * t * t; },
    [](float t) {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    },
    [](float t) {
      constexpr float c = kBackInOut;
      return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                      : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    },
    [](float t) { return 1 - OutBounce(1 - t); },
    [](float t) { return OutBounce(t); },
    [](float t) {
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    },
};

}  // namespace

float EaseValue(Ease e, float t) {
  int i = static_cast<int>(e);
  if (i < 0 || i >= kEaseCount) i = static_cast<int>(kDefaultEase);
  // Clamping comes first because the circular entries would take the root of a negative number
  // outside the range.
  return kTable[i](std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
