/*
 * Shows or hides a marker and runs its blink as a frame-by-frame routine; Active must come first,
 * since DeActive stops the routine through the handle Active stored.
 */
#include "house/toolkit/target.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

void Target::Active() {
  gameObject()->SetActive(true);
  blinkCo = StartRoutine(IEBlink());
}

void Target::DeActive() {
  StopRoutine(blinkCo);
  gameObject()->SetActive(false);
}

void Target::ChangePos() {
  // With three positions the calls reach index 1, then 2, then change nothing; poses[0] is not
  // applied here.
  if (poses.empty() || curPos >= static_cast<int>(poses.size()) - 1) return;
  ++curPos;
  transform()->SetLocalPosition(poses[curPos]);
}

engine::Routine Target::IEBlink() {
  float alpha = 0.8f;
  bool falling = true;
  while (true) {
    if (spriteRenderer) spriteRenderer->color.a = alpha;
    co_await engine::NextFrame{};
    // Alpha moves by 1 per second, so 0.8 down to 0.2 takes 0.6 s.
    alpha += falling ? -engine::Time::deltaTime : engine::Time::deltaTime;
    if (alpha >= 0.8f) {
      // Clamping at the turn keeps a long frame from carrying alpha past the limit.
      alpha = 0.8f;
      falling = true;
    } else if (alpha <= 0.2f) {
      alpha = 0.2f;
      falling = false;
    }
  }
}

ENGINE_COMPONENT(Target, poses, spriteRenderer);
