// Affine: the 2x3 matrix every raster draw goes through, mapping a shape's local unit square
// [0,1]x[0,1] to canvas pixels (y down). x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once
#include <cmath>

#include "engine/core/math.h"

namespace engine::raster {

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }  // move
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }  // negative = flip
  static Affine Rotate(float radians);  // turns the x axis toward the y axis
  static Affine Rect(float x, float y, float w, float h) { return {w, 0, 0, h, x, y}; }
  // The unit square as a w x h box whose pivot (0..1 of its size) sits at `at`, turned by radians.
  static Affine Place(vec2 at, vec2 size, float radians = 0, vec2 pivot = {0.5f, 0.5f});

  Affine operator*(const Affine& o) const;  // this after o
  vec2 Apply(vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  float Det() const { return a * d - b * c; }
  Affine Inverse() const;                            // identity when singular
  float ScaleX() const { return std::hypot(a, b); }  // pixel length of the local x unit
  float ScaleY() const { return std::hypot(c, d); }  // pixel length of the local y unit
  bool AxisAligned() const { return b == 0 && c == 0; }
};

inline Affine Affine::Rotate(float r) {
  float s = std::sin(r), k = std::cos(r);
  return {k, s, -s, k, 0, 0};
}

inline Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

inline Affine Affine::Inverse() const {
  float det = Det();
  if (det == 0 || !std::isfinite(det)) return {};
  float i = 1 / det;
  return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
}

inline Affine Affine::Place(vec2 at, vec2 size, float radians, vec2 pivot) {
  Affine m = Scale(size.x, size.y);
  m = Translate(-pivot.x * size.x, -pivot.y * size.y) * m;
  if (radians != 0) m = Rotate(radians) * m;
  return Translate(at.x, at.y) * m;
}

}  // namespace engine::raster
