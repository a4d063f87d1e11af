/*
 * Blends and unpacks colours, and converts between Euler degrees and quaternions in both
 * directions.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Color::FromHex(unsigned v) {
  // 0xFF800000 gives red 1, green 128/255 (about 0.5), blue 0 and alpha 0.
  return {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
          (v & 255) / 255.0f};
}

quat EulerDegrees(vec3 e) {
  vec3 r = glm::radians(e);
  quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
  quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
  quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
  return qy * qx * qz;
}

vec3 ToEulerDegrees(const quat& q) {
  // Inverse of y·x·z: read the rotation matrix.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = 90 or -90 degrees the y and z turns share an axis and cannot be told apart, so z
  // becomes 0 and y takes the whole turn.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // Just under a full turn counts as 0, so rounding noise does not show as 360.
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace engine
