/*
 * Moves its object to the world x of the left or right screen edge each time StartGame is called;
 * other anchors, or no main camera, leave it where it is.
 */
#include "house/toolkit/c_border_auto.h"

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"

void C_BorderAuto::StartGame() {
  float screenX;
  if (me_position == engine::TextAnchor::MiddleRight)
    screenX = float(engine::Screen::width);
  else if (me_position == engine::TextAnchor::MiddleLeft)
    screenX = 0;
  else
    return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::vec3 p = transform()->position();
  p.x = cam->ScreenToWorldPoint({screenX, 0, 0}).x;
  transform()->SetPosition(p);
}

ENGINE_COMPONENT(C_BorderAuto, me_position);
