/*
 * Finds the main camera and converts between screen pixels, world points and rays. The point
 * conversions share pixelsPerUnit and measure from the screen's centre. ScreenPointToRay takes its
 * origin from ScreenToWorldPoint at the near plane, and WorldToScreenPoint reverses
 * ScreenToWorldPoint.
 */
#include "engine/render/camera.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace engine {

// The walk goes on while nothing is found, so a tagged object whose camera is disabled is passed
// over.
Camera* Camera::main() {
  Camera* found = nullptr;
  Engine::Get().ForEachObject(false, [&](const GameObject* g) {
    if (g->tag == "MainCamera")
      if (auto* c = g->GetComponent<Camera>(); c && c->enabled()) found = c;
    return found == nullptr;
  });
  return found;
}

float Camera::aspect() const {
  return Screen::height > 0 ? float(Screen::width) / float(Screen::height) : 1.0f;
}

// With orthographicSize 5 and a screen 960 high, 960 / 10 = 96 pixels per unit.
float Camera::pixelsPerUnit() const {
  return orthographicSize > 0 ? Screen::height / (2 * orthographicSize) : 1.0f;
}

vec3 Camera::ScreenToWorldPoint(vec3 s) const {
  float ppu = pixelsPerUnit();
  vec3 local((s.x - Screen::width * 0.5f) / ppu, (s.y - Screen::height * 0.5f) / ppu, s.z);
  // Dividing by lossyScale cancels the scale that TransformPoint applies, so scaling the camera's
  // object does not zoom the view.
  return transform()->TransformPoint(local / transform()->lossyScale());
}

vec3 Camera::WorldToScreenPoint(vec3 w) const {
  vec3 local = transform()->InverseTransformPoint(w) * transform()->lossyScale();
  float ppu = pixelsPerUnit();
  return {local.x * ppu + Screen::width * 0.5f, local.y * ppu + Screen::height * 0.5f, local.z};
}

Ray Camera::ScreenPointToRay(vec2 s) const {
  vec3 o = ScreenToWorldPoint(vec3(s, nearClipPlane));
  return {o, glm::normalize(transform()->forward())};
}

vec2 Camera::ViewportToScreen(vec2 v) const { return {v.x * Screen::width, v.y * Screen::height}; }

ENGINE_COMPONENT(Camera, orthographicSize, nearClipPlane, farClipPlane, backgroundColor, depth);

}  // namespace engine
