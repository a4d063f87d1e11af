/*
 * Plays one draggable piece's part in the shared drag and flight, mainly by moving its trash can
 * in step with the hold. StartGame places the piece and starts its intro, a grab brings the can
 * out, and a miss or a landing sends it back. firstZ carries the depth from the grab to the miss,
 * so OnGrab has to run before OnMissed.
 */
#include "chores/bedroom_loft_rooftop/tum_bird_cage_object_move.h"

#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec3;

void C_TumBirdCage_ObjectMove::Awake() {
  TumMover::Awake();
  if (boxCollider && ms_sprite) {
    boxCollider->size.x = ms_sprite->size.x;
    boxCollider->size.y = ms_sprite->size.y;
  }
}

void C_TumBirdCage_ObjectMove::StartGame(engine::GameObject* parenObj) {
  _activ = true;
  if (mh_trashcan) mh_trashcan->DeActivateMoveTrashcan();
  Place(parenObj);
  StartIntro();
}

void C_TumBirdCage_ObjectMove::OnGrab() {
  transform()->SetLocalScale(firstScale * 1.5f);
  vec3 l = transform()->localPosition();
  // Stored even when the depth is kept, because OnMissed writes it back in both cases.
  firstZ = l.z;
  // A grab on the first drag frame keeps its depth.
  if (!GrabbedOnDrag()) transform()->SetLocalPosition({l.x, l.y, firstZ - kNearer});
  if (mh_trashcan) mh_trashcan->ActivateMoveTrashcan();
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(engine::quat(1, 0, 0, 0));
  if (mh_targetSpriteRenderer) mh_targetSpriteRenderer->sprite = ms_sprite;
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

// The depth is restored before the base starts the glide, so a piece lifted from local z 0 to -2
// sets off home from 0.
void C_TumBirdCage_ObjectMove::OnMissed() {
  vec3 l = transform()->localPosition();
  transform()->SetLocalPosition({l.x, l.y, firstZ});
  if (mh_trashcan) mh_trashcan->DeActivateMoveTrashcan();
}

void C_TumBirdCage_ObjectMove::OnLanding() {
  if (mh_trashcan) mh_trashcan->DeActivateMoveTrashcan();
  C_Particle::f_ActivParticle(transform()->position(), -0.5f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  gameObject()->SetActive(false);
  Landed();
  if (!c_target) return;
  transform()->SetParent(c_target->transform());
  Pulse(transform(), 1, 0.9f);
  Pulse(c_target->transform()->parent(), 1.05f, 0.95f);
}

void C_TumBirdCage_ObjectMove::OnLanded() {
  if (ITumCount* m = cageManager.get()) m->AddCount();
}

ENGINE_COMPONENT(C_TumBirdCage_ObjectMove, cageManager, c_target, mh_ray, mh_trashcan,
                 mh_targetSpriteRenderer, ms_sprite, ac_scaleStart, ac_returnX, ac_returnY, usedX,
                 usedY, soundDefine, targetName);
