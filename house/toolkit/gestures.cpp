/*
 * Turns raw finger input into progress: taps counted, degrees turned, seconds held. The callers
 * pass in positions and frame times, so nothing here depends on the scene.
 */
#include "house/toolkit/gestures.h"

#include <algorithm>
#include <cmath>

bool TapCount::Tap() {
  if (done()) return false;
  return ++count_ >= needed_;
}

namespace {
constexpr float kDegrees = 57.29578f;
}  // namespace

void TurnGesture::Begin(engine::vec2 centre, engine::vec2 finger) {
  // total_ is left as it is, so a turn made in several grabs adds up until Reset.
  centre_ = centre;
  started_ = true;
  haveLast_ = false;
  Move(finger);
}

float TurnGesture::Move(engine::vec2 finger) {
  if (!started_) return 0;
  const engine::vec2 d = finger - centre_;
  if (std::abs(d.x) < kDeadRadius && std::abs(d.y) < kDeadRadius) {
    haveLast_ = false;  // over the centre the angle means nothing; pick up where it leaves
    return 0;
  }
  const float a = std::atan2(d.y, d.x) * kDegrees;
  if (!haveLast_) {
    last_ = a;
    haveLast_ = true;
    return 0;
  }
  float step = a - last_;
  // From 170 to -170 the raw step is -340, and adding 360 gives the real turn of 20. This holds
  // while the finger turns less than half a circle between calls.
  if (step > 180) step -= 360;
  if (step < -180) step += 360;
  last_ = a;
  total_ += step;
  return step;
}

bool TurnGesture::Reached(float degrees) const {
  return degrees < 0 ? total_ <= degrees : total_ >= degrees;
}

bool HoldOver::Update(bool over, float dt) {
  if (done_) return false;
  if (!over) {
    if (leave_ == Leave::Reset) held_ = 0;
    return false;
  }
  held_ += dt;
  if (held_ < seconds_) return false;
  done_ = true;
  return true;
}

float HoldOver::progress() const {
  // A hold of no length counts as full, which also avoids dividing by zero.
  if (seconds_ <= 0) return 1;
  return std::clamp(held_ / seconds_, 0.0f, 1.0f);
}
