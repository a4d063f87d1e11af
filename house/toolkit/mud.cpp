/*
 * Wears a dirt spot's alpha down until the spot is hidden and reported through AddMud. The field
 * color is the working copy that Apply lowers, so ActiveGame or StartGame has to load it from the
 * renderer first.
 */
#include "house/toolkit/mud.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "house/toolkit/c_particle.h"

void Mud::Awake() { startPos = transform()->position(); }

void Mud::ActiveGame() {
  transform()->SetPosition(startPos);
  if (spriteRenderer) {
    color = spriteRenderer->color;
    color.a = 1;
    spriteRenderer->color = color;
  }
  gameObject()->SetActive(true);
}

void Mud::StartGame(IMud* imud) {
  transform()->SetPosition(startPos);
  mud = imud;
  engine::DOScale(transform(), 1.2f, 0.25f).SetLoops(4, engine::LoopType::Yoyo);
  if (spriteRenderer) color = spriteRenderer->color;
}

bool Mud::Apply(float amount) {
  color.a -= amount;
  if (!spriteRenderer) return false;
  spriteRenderer->color = color;
  // From alpha 1 in steps of 0.03, 26 scrubs leave 0.22 and the 27th leaves 0.19, which clears the
  // spot.
  if (!(color.a < 0.2f)) return false;
  C_Particle::f_ActivParticle(transform()->position(), 0, true);
  gameObject()->SetActive(false);
  if (IMud* r = mud.get()) r->AddMud();
  return true;
}

float Mud::Progress() const { return spriteRenderer ? FadeProgress(color.a, 0.2f) : 0; }

bool Mud::IsClean() const { return spriteRenderer && color.a < 0.2f; }

void Mud_local::Awake() { localStartPos = transform()->localPosition(); }

void Mud_local::ActiveGame() {
  Mud::ActiveGame();
  // Has to come after the base call: Mud_local::Awake does not record startPos, so the base puts
  // the spot at a world place that is not its own.
  transform()->SetLocalPosition(localStartPos);
}

void Mud_local::StartGame(IMud* imud) {
  Mud::StartGame(imud);
  transform()->SetLocalPosition(localStartPos);
}

// color and startPos are run-time state (the colour being worn down, the place when made).
ENGINE_COMPONENT(Mud, spriteRenderer, dustId);
ENGINE_DERIVED_COMPONENT(Mud_local, Mud);
