#include "chores/bedroom_loft_rooftop/tum_trash_obj_move.h"

#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

using engine::vec3;

void C_TumTrash_ObjMove::Awake() {
  TumMover::Awake();
  bongTf = transform()->Find("bong");
}

void C_TumTrash_ObjMove::ShowShadow(bool on) {
  if (bongTf) bongTf->gameObject()->SetActive(on);
}

void C_TumTrash_ObjMove::StartGame(engine::GameObject* parenObj) {
  _activ = false;
  gameObject()->SetActive(true);
  ShowShadow(true);  // hidden by a grab of an earlier round
  Place(parenObj);
  StartIntro();
}

void C_TumTrash_ObjMove::OnGrab() {
  // A grab on the first drag frame shows no arrow and keeps the shadow.
  const bool pressed = !GrabbedOnDrag();
  if (pressed && C_Arrows::mc_this && c_target)
    C_Arrows::mc_this->ActiveArrowTh(c_target->mh_target.get(), 2, 2.5f);
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(engine::quat(1, 0, 0, 0));
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
  if (pressed) ShowShadow(false);
}

void C_TumTrash_ObjMove::BeforeLetGo() {
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
}

// Over the bin's rim, but always above where the piece is: 1 over a piece that lies higher, 1.5
// over one just below the peak.
float C_TumTrash_ObjMove::ApexOver(vec3 from) const {
  float a = (c_target ? c_target->transform()->position().y : from.y) + kOverGoal;
  if (from.y > a)
    a = from.y + 1;
  else if (a - from.y < 0.5f)
    a = from.y + 1.5f;
  return a;
}

void C_TumTrash_ObjMove::OnLanding() {
  C_Particle::f_ActivParticle(transform()->position(), -0.5f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, vol);
  gameObject()->SetActive(false);
  Landed();
  if (!c_target) return;
  transform()->SetParent(c_target->transform());
  Pulse(transform(), 1, 0.9f);
  Pulse(c_target->transform()->parent(), 1.1f, 0.9f);
}

void C_TumTrash_ObjMove::OnLanded() {
  if (ITumCount* m = c_tableCabinetMananger.get()) m->AddCount();
}

ENGINE_COMPONENT(C_TumTrash_ObjMove, c_tableCabinetMananger, c_target, mh_ray, ac_scaleStart,
                 ac_returnX, ac_returnY, usedX, usedY, soundDefine, vol, targetName);
