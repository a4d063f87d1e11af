// Target: a blinking marker that steps through a list of local positions.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite_renderer.h"

class Target : public engine::Behaviour {
 public:
  std::vector<engine::vec3> poses;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::RoutineHandle blinkCo;
  int curPos = 0;

  void Active();     // shown, blinking between 0.8 and 0.2
  void DeActive();   // blink stopped, hidden
  void ChangePos();  // on to the next position; nothing at the last

 private:
  engine::Routine IEBlink();
};
