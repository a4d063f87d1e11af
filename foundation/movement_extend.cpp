/*
 * Closed-form motion formulas without state: given a path, they return a constant gravity and a
 * start velocity for it, or the tangent of a curve. The peak h of the first two jumps is relative
 * to the start, and gravity is negative for an upward jump.
 */
#include "foundation/movement_extend.h"

#include <algorithm>
#include <cmath>

using engine::vec3;

JumpData MovementExtend::CalculateJumpData(float h, float p, float t) {
  // t1 is the time up to peak h; the rest is the fall to p. With h 4, p 0 and t 2, t1 is 1,
  // gravity -8 and velocity 8.
  float t1 = t / (std::sqrt((h - p) / h) + 1);
  JumpData d;
  d.gravity = -2 * h / (t1 * t1);
  d.initialVelocity = std::sqrt(-2 * h * d.gravity);
  return d;
}

JumpData3D MovementExtend::CalculateJumpData(vec3 start, vec3 end, float h, float g, float& time) {
  time = std::sqrt(-2 * h / g) + std::sqrt(2 * (end.y - start.y - h) / g);
  float s = g >= 0 ? -1.f : 1.f;
  JumpData3D d;
  d.gravity = vec3(0, g, 0);
  d.initialVelocity =
      vec3((end.x - start.x) / time, s * std::sqrt(-2 * g * h), (end.z - start.z) / time);
  return d;
}

namespace {
// One horizontal axis of the offset jump: a straight run without offset, else out past the
// offset and back in the same time.
void Axis(float start, float end, float offset, float t, float& gravity, float& velocity) {
  if (offset == 0) {
    gravity = 0;
    velocity = (end - start) / t;
    return;
  }
  float s = offset >= 0 ? 1.f : -1.f;
  float t1 = t / (std::sqrt(std::abs((end - start - offset) / offset)) + 1);
  gravity = -2 * s * std::abs(offset) / (t1 * t1);
  velocity = s * std::sqrt(std::abs(-2 * offset * gravity));
}
}  // namespace

JumpData3D MovementExtend::CalculateJumpData(vec3 start, vec3 end, vec3 offset, float t) {
  JumpData3D d;
  d.gravity.y = -2 * (start.y + offset.y) / (t * t);
  // Solved from end = start + v * t + g * t * t / 2, so the height is end.y at time t.
  d.initialVelocity.y = (end.y - start.y - d.gravity.y * t * t / 2) / t;
  Axis(start.x, end.x, offset.x, t, d.gravity.x, d.initialVelocity.x);
  Axis(start.z, end.z, offset.z, t, d.gravity.z, d.initialVelocity.z);
  return d;
}

vec3 MovementExtend::CalculateQuadraticVelocity(float t, vec3 p0, vec3 p1, vec3 p2) {
  // Derivative of the quadratic Bezier curve, per unit of t and not per second; outside 0 to 1 the
  // end tangents are used.
  t = std::clamp(t, 0.f, 1.f);
  return 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1);
}
