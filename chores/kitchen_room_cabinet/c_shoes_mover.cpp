#include "chores/kitchen_room_cabinet/c_shoes_mover.h"

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mover_kit.h"

using engine::vec2;
using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);
}  // namespace

void C_ShoesMover::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_ShoesMover::StartGame(engine::GameObject* parenObj) {
  _activ = false;
  if (parenObj) transform()->SetParent(parenObj->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalRotation(kIdentity);
  if (c_target) c_target->StartGame();
  StartRoutine("IEActivGame", IEActivGame());
}

engine::Routine C_ShoesMover::IEActivGame() {
  co_await MoverKit::Motion(kIntroRate, [this](float t) {
    float v = ac_scaleStart.Evaluate(t);
    transform()->SetLocalScale({v, v, 1});
  });
  _activ = true;
}

void C_ShoesMover::OnMouseDown() {
  if (!_activ || isDown) return;
  isDown = true;
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(kIdentity);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_ShoesMover::OnMouseDrag() {
  if (!_activ) return;
  OnMouseDown();  // an intro that ended under the finger grabs now
  vec2 p = MoverKit::PointerWorld();
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

bool C_ShoesMover::ProbeMatches() const {
  vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return MoverKit::FiveRays(centre, box, transform()->forward(), MoverKit::kProbeLength,
                            MoverKit::MatchName(gameObject()->name)) >= 0;
}

void C_ShoesMover::OnMouseUp() {
  isDown = false;
  if (!_activ) return;
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("shoes"));
  transform()->SetLocalScale(firstScale);
  if (c_target) c_target->DiactiGame();
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ShoeDrop, 1);
  if (ProbeMatches() && c_target) {
    _pos = c_target->ChangePos();
    StartRoutine("IEUsed", IEUsed());
  } else {
    StartRoutine("IEReturn", IEReturn());
  }
}

engine::Routine C_ShoesMover::IEUsed() {
  transform()->SetRotation(kIdentity);
  _activ = false;
  vec3 p = transform()->position();
  MoverKit::AimFlight(usedX, usedY, vec2(p), vec2(_pos), kApex);
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), _pos.z});
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
  if (c_target) transform()->SetParent(c_target->transform());
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  if (c_shoesMananger) c_shoesMananger->AddCount();
}

engine::Routine C_ShoesMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  transform()->SetLocalRotation(kIdentity);
  vec3 l = transform()->localPosition();
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(l));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetLocalPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->localPosition().z});
  });
  _activ = true;
}

ENGINE_COMPONENT(C_ShoesMover, c_shoesMananger, c_target, mh_ray, ac_scaleStart, ac_returnX,
                 ac_returnY, usedX, usedY);
