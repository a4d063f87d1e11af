/*
 * Takes one shoe from its floor point to the cabinet. StartGame places it and IEActivGame scales
 * it in before _activ admits touches. While held it is enlarged and upright under the finger;
 * letting go restores its size, then a hit stores the goal in _pos for IEUsed and a miss starts
 * IEReturn. The flight out runs in world coordinates, the way back in those of the start point,
 * which stays the parent until the shoe has landed.
 */
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"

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
  // Captured before the intro overwrites the scale; OnGrab and OnLetGo both work from this value.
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
    // One curve value drives x and y alike, so the shoe keeps its proportions, with z held at 1.
    float v = ac_scaleStart.Evaluate(t);
    transform()->SetLocalScale({v, v, 1});
  });
  _activ = true;
}

void C_ShoesMover::OnGrab() {
  // Taken from firstScale and not from the current scale, so repeated grabs do not add up: a scale
  // of 1 becomes 1.5 each time.
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(kIdentity);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

// No grab offset: the shoe's origin sits under the finger.
void C_ShoesMover::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, transform()->position().z});
}

RayProbe C_ShoesMover::DropProbe() const {
  vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  // The shoe matches by its own object name, so the collider that takes it must be named like the
  // shoe.
  return RayProbe::Five(centre, box, transform()->forward(),
                        MoverKit::MatchName(gameObject()->name));
}

// Casts the same probe as a drop, without moving the shoe; a negative result means that nothing
// matched.
bool C_ShoesMover::ProbeMatches() const { return DropProbe().Cast() >= 0; }

void C_ShoesMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("shoes"));
  transform()->SetLocalScale(firstScale);
  if (c_target) c_target->DiactiGame();
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ShoeDrop, 1);
}

void C_ShoesMover::OnHit(const engine::RaycastHit&) {
  // With no target there is no position to fly to, so the drop is treated as a miss.
  if (!c_target) {
    OnMiss();
    return;
  }
  // Stored before the routine starts, because IEUsed aims its curves at _pos and takes its depth
  // from it.
  _pos = c_target->ChangePos();
  StartRoutine("IEUsed", IEUsed());
}

void C_ShoesMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_ShoesMover::OnLanded() {
  if (IItemDoneMove* m = c_shoesMananger.get()) m->ItemDoneMove();
}

engine::Routine C_ShoesMover::IEUsed() {
  transform()->SetRotation(kIdentity);
  _activ = false;
  vec3 p = transform()->position();
  MoverKit::AimFlight(usedX, usedY, vec2(p), vec2(_pos), kApex);
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    // Only x and y follow the curves; the shoe is at the goal's depth from the first step.
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), _pos.z});
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
  // Done after the flight, so the shoe now belongs to the target and no longer to its floor point.
  if (c_target) transform()->SetParent(c_target->transform());
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  Landed();
}

engine::Routine C_ShoesMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  transform()->SetLocalRotation(kIdentity);
  // The shoe is still a child of its start point, so the way home is a glide to the local origin.
  // Its local z is left unchanged.
  vec3 l = transform()->localPosition();
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(l));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetLocalPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->localPosition().z});
  });
  Returned();
}

ENGINE_COMPONENT(C_ShoesMover, c_shoesMananger, c_target, mh_ray, ac_scaleStart, ac_returnX,
                 ac_returnY, usedX, usedY);
