/*
 * Adds picture changes, a shadow, an optional depth curve and a mid-flight sound to the shared
 * drag and flight. StartGame makes a piece takeable, while ShowFirstObjectMove only lays it out.
 * After a hit, OnPlaced resets what the flight reads, AimDepth sets the curve's end, and OnLanding
 * reports before the piece moves under newParent.
 */
#include "chores/bedroom_loft_rooftop/tum_table_tea_object_move.h"

#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec3;

void C_Tum_TableTea_ObjectMove::Awake() {
  TumMover::Awake();
  usedZ.AddKey(0, kFlightZ);
  usedZ.AddKey(0.75f, kFlightZ);
  // Only a starting value: with useZ set, AimDepth overwrites this key by its index 2 on each
  // drop, so the three keys must keep their order.
  usedZ.AddKey(1, transform()->position().z);
}

void C_Tum_TableTea_ObjectMove::Wear(size_t i) {
  // An index past the list changes nothing, so a piece without changeSprite keeps its picture.
  if (thisSprite && i < changeSprite.size()) thisSprite->sprite = changeSprite[i];
}

void C_Tum_TableTea_ObjectMove::ShowShadow(bool on) {
  if (mh_shadow) mh_shadow->SetActive(on);
}

void C_Tum_TableTea_ObjectMove::StartGame(engine::GameObject* parenObj) {
  // OnPlaced switched the collider off, and a new round needs it again.
  if (boxCollider) boxCollider->enabled = true;
  _activ = true;
  ShowShadow(false);
  Place(parenObj);
  StartIntro();
  Wear(0);
}

void C_Tum_TableTea_ObjectMove::ShowFirstObjectMove(engine::GameObject* parenObj) {
  _activ = false;
  ShowShadow(false);
  // No intro follows, because its end would let the piece be taken.
  Place(parenObj);
  Wear(0);
}

void C_Tum_TableTea_ObjectMove::OnGrab() {
  Wear(1);
  transform()->SetLocalScale(firstScale);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(engine::quat(1, 0, 0, 0));
  if (mh_targetSpriteRenderer) mh_targetSpriteRenderer->sprite = ms_sprite;
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_Tum_TableTea_ObjectMove::OnPlaced() {
  Wear(2);
  if (boxCollider) boxCollider->enabled = false;
  dropSounded_ = false;
}

void C_Tum_TableTea_ObjectMove::OnFlying() { ShowShadow(true); }

void C_Tum_TableTea_ObjectMove::OnMissed() { Wear(0); }

void C_Tum_TableTea_ObjectMove::AimDepth() {
  if (useZ) MoverKit::SetKey(usedZ, 2, 1, _pos.z);
}

float C_Tum_TableTea_ObjectMove::FlightZ(float t, float) const {
  return useZ ? usedZ.Evaluate(t) : _pos.z;
}

void C_Tum_TableTea_ObjectMove::OnFlightFrame(float t) {
  // One sound per flight, on the first frame past the middle: with frames at t 0.48, 0.52 and 0.56
  // it plays at 0.52 only.
  if (dropSounded_ || t <= 0.5f) return;
  dropSounded_ = true;
  C_SaundMananger::f_SaundLevelClick(
      soundDefine == SoundDefine::None ? SoundDefine::DropTrash : soundDefine, 1);
}

void C_Tum_TableTea_ObjectMove::OnLanding() {
  C_Particle::f_ActivParticle(transform()->position(), -0.5f, soundDefine == SoundDefine::None);
  Landed();
  Pulse(transform(), 1, 0.9f);
  if (newParent) {
    transform()->SetParent(newParent.get());
    Pulse(newParent.get(), 1, 0.95f);
  }
}

void C_Tum_TableTea_ObjectMove::OnLanded() {
  if (ITumCount* m = c_Tum_CleanTableTeaManager.get()) m->AddCount();
}

ENGINE_COMPONENT(C_Tum_TableTea_ObjectMove, c_Tum_CleanTableTeaManager, c_target, mh_ray, mh_shadow,
                 mh_targetSpriteRenderer, ms_sprite, ac_scaleStart, ac_returnX, ac_returnY, usedX,
                 usedY, usedZ, useZ, soundDefine, targetName, changeSprite, thisSprite, newParent);
