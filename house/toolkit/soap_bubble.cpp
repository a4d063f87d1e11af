/*
 * Runs a bubble's life as a chain of routines: a delayed placement starts the grow-in, whose end
 * starts the endless pulse. The grow-in and the pulse both write the picture's scale, so only one
 * may run at a time. The collider is switched apart from this chain, so a visible bubble may not
 * be wipeable yet.
 */
#include "house/toolkit/soap_bubble.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/mover_kit.h"

using engine::vec3;

void SoapBubble::SetCollide(bool on) {
  if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled = on;
}

void SoapBubble::StartGame() {
  transform()->SetLocalPosition(vec3(0));
  SetCollide(false);
  if (mh_buble) mh_buble->gameObject()->SetActive(true);
  // Also cancels a placement still waiting out its delay, which would otherwise move the bubble
  // off its rest position.
  StopAllRoutines();
  OnReset();
}

void SoapBubble::ActivBuble(engine::Transform* ray, float delayTime) {
  StartRoutine("IEDelay", IEDelay(ray, delayTime));
}

engine::Routine SoapBubble::IEDelay(engine::Ref<engine::Transform> ray, float delayTime) {
  co_await engine::Seconds{delayTime};
  if (mh_buble) mh_buble->SetLocalScale({0, 0, 1});
  // Where the moving sponge's probe is now, one unit to its left.
  if (ray) {
    const vec3 r = ray->position();
    transform()->SetPosition({r.x - 1, r.y, transform()->position().z});
  }
  // With no sprites listed, the current picture stays.
  if (mh_spriteRenderer && !ms_sprite.empty())
    mh_spriteRenderer->sprite = ms_sprite[engine::Random::Range(0, int(ms_sprite.size()))];
  _color = engine::Color(1, 1, 1, 1);
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
  OnReset();
  OnPlaced();
  // A bubble placed again may still be growing or pulsing, and either would fight the new grow-in
  // over the scale.
  StopRoutine("IEActivBuble");
  StopRoutine("IEWorkBuble");
  StartRoutine("IEActivBuble", IEActivBuble());
}

engine::Routine SoapBubble::IEActivBuble() {
  engine::Transform* pic = mh_buble.get();
  co_await MoverKit::Motion(1, [this, pic](float t) {
    const float s = ac_activBuble.Evaluate(t);
    if (pic) pic->SetLocalScale({s, s, 1});
  });
  ReloadedScale();
}

void SoapBubble::ReloadedScale() { StartRoutine("IEWorkBuble", IEWorkBuble()); }

engine::Routine SoapBubble::IEWorkBuble() {
  engine::Transform* pic = mh_buble.get();
  // At rate 0.3, one pulse takes about 3.3 seconds.
  for (;;)  // the pulse repeats until the bubble's routines are stopped
    co_await MoverKit::Motion(0.3f, [this, pic](float t) {
      const float s = ac_workBuble.Evaluate(t);
      if (pic) pic->SetLocalScale({s, s, 1});
    });
}

void SoapBubble::EnableCollide() { SetCollide(true); }

ENGINE_COMPONENT(SoapBubble, mh_buble, mh_spriteRenderer, ms_sprite, ac_activBuble, ac_workBuble);
