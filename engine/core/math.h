// Small value types shared by the engine: colours, rectangles and rays, on top of glm vectors.
#pragma once
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color& o) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color Lerp(const Color& a, const Color& b, float t);  // t clamped to [0, 1]
  static Color FromHex(unsigned rgba);                         // 0xRRGGBBAA
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect& o) const = default;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

// A half-line: physics casts it, the camera makes it from a screen point.
struct Ray {
  vec3 origin;
  vec3 direction;
  vec3 GetPoint(float d) const { return origin + direction * d; }
};

// Euler angles in degrees applied z, then x, then y, the phone engines' convention.
quat EulerDegrees(vec3 euler);
vec3 ToEulerDegrees(const quat& q);  // each angle in [0, 360)

}  // namespace engine
