// Camera: orthographic, looking along its forward (+z); the aspect follows the screen.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float orthographicSize = 5;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.93f, 0.95f, 0.98f, 1};
  int depth = 0;

  static Camera* main();  // the enabled camera tagged "MainCamera"

  float aspect() const;
  vec3 ScreenToWorldPoint(vec3 screen) const;  // z: distance from the camera
  vec3 WorldToScreenPoint(vec3 world) const;   // z: distance from the camera
  Ray ScreenPointToRay(vec2 screen) const;     // from the near plane along forward
  vec2 ViewportToScreen(vec2 v) const;
  float pixelsPerUnit() const;
};

}  // namespace engine
