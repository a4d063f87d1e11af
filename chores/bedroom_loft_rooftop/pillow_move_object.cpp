/*
 * Carries one pillow from its start point to the hand, under the finger, and then to its place or
 * back. AcrivInstrument attaches it to the hand and IEActiv makes it grabbable when the hand has
 * arrived. After a drop, OnHit starts the flight to c_target and OnMiss the glide back to
 * _usedPos. _activ is off during both, and the motion curves are aimed anew each time.
 */
#include "chores/bedroom_loft_rooftop/pillow_move_object.h"

#include "chores/bedroom_loft_rooftop/pillow_wash.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_TumPillowMoveObject::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_TumPillowMoveObject::StartGame() {
  held_ = false;
  // Stopped before the reset, so a flight or return from an earlier round cannot go on moving the
  // pillow or switch _activ back on.
  StopAllRoutines();
  if (mh_parentStart) transform()->SetParent(mh_parentStart->transform());
  transform()->SetLocalPosition(vec3(0));
  _activ = false;
  if (c_target) c_target->StartGame();
}

void C_TumPillowMoveObject::AcrivInstrument(engine::GameObject* parent) {
  if (parent) transform()->SetParent(parent->transform());
  transform()->SetLocalPosition(vec3(0));
  // Read again after the change of parent, because OnGrab and OnLetGo write this local scale back.
  firstScale = transform()->localScale();
  StartRoutine("IEActiv", IEActiv());
}

// The hand moves in on its own curve at the same rate; the pillow is home where it ends.
engine::Routine C_TumPillowMoveObject::IEActiv() {
  co_await MoverKit::Motion(kIntroRate, [](float) {});
  // Taken only after the wait: the pillow rides on the hand, so an earlier reading would send a
  // missed drop back to a point on the hand's way.
  _usedPos = transform()->position();
  _activ = true;
}

void C_TumPillowMoveObject::OnGrab() {
  transform()->SetLocalScale(firstScale);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_TumPillowMoveObject::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, kDragZ});
}

RayProbe C_TumPillowMoveObject::DropProbe() const {
  // Without a probe point the rays start around the pillow's own position, and without a box their
  // spread is given as zero.
  const vec3 c = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(c, box, transform()->forward(), MoverKit::MatchName(targetName));
}

void C_TumPillowMoveObject::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("Tum_pillow_move"));
  transform()->SetLocalScale(firstScale);
  if (c_target) c_target->DiactiGame();
}

void C_TumPillowMoveObject::OnHit(const engine::RaycastHit&) {
  // IEUsed dereferences c_target at once, so a pillow without a target takes the way back even
  // when a ray has hit.
  if (!c_target) {
    OnMiss();
    return;
  }
  _activ = false;  // inert from the drop on: it cannot be caught in flight
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, true);
  StartRoutine("IEUsed", IEUsed());
}

void C_TumPillowMoveObject::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_TumPillowMoveObject::OnLanded() {
  if (c_TumWashPillowManager) c_TumWashPillowManager->DiactivHand();
}

engine::Routine C_TumPillowMoveObject::IEUsed() {
  _activ = false;
  // The end point is asked for once and captured by value, so the whole flight heads for the same
  // spot.
  const vec3 g = c_target->ChangePos();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(g), 1);
  co_await MoverKit::Motion(kFlightRate, [this, g](float t) {
    // The depth changes to the target's on the first step, while x and y follow the curves.
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), g.z});
  });
  // Looked up again because frames have passed since the flight began and the target may be gone.
  engine::Transform* place = c_target ? c_target->transform() : nullptr;
  if (place) transform()->SetParent(place);
  Landed();
  MoverKit::Squash(transform(), 1, 0.9f);
  if (place && place->parent()) MoverKit::Squash(place->parent()->parent(), 1.05f, 0.95f);
}

engine::Routine C_TumPillowMoveObject::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->position()), vec2(_usedPos));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    // Only x and y are led back; z keeps the value it had at the drop.
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  Returned();
}

ENGINE_COMPONENT(C_TumPillowMoveObject, c_TumWashPillowManager, c_target, mh_parentStart, mh_ray,
                 ac_returnX, ac_returnY, usedX, usedY, targetName);
