// VectorExtend: component-by-component products of the shared base layer.
#pragma once
#include "engine/core/math.h"

class VectorExtend {
 public:
  static engine::vec3 Multi(engine::vec3 a, engine::vec3 b) { return a * b; }
  static engine::vec3 Multi(engine::vec3 a, float x, float y, float z) {
    return a * engine::vec3(x, y, z);
  }
  static engine::vec2 Multi(engine::vec2 a, engine::vec2 b) { return a * b; }
};
