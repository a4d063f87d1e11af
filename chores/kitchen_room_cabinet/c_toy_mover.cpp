/*
 * Moves one toy from its start point to a box and reports the landing to the sofa manager. A hit
 * gives it two parents in turn: the collider that was hit, in whose space it flies, and then
 * mh_targetParent, where it stays. The flight curves are prepared in two places, depth in OnHit
 * and x and y in IEUsed, so both must run before the motion starts. A miss leaves the parent
 * alone, which is why local zero is still the way home.
 */
#include "chores/kitchen_room_cabinet/c_toy_mover.h"

#include "chores/kitchen_room_cabinet/c_sofa_mananger.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_ToyMover::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_ToyMover::StartGame() {
  // The parent comes first: after an earlier game the toy may still lie under its box, and local
  // zero has to mean the start point.
  if (mh_startParent) transform()->SetParent(mh_startParent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale(vec3(1));
  _activ = false;
  isDown = false;
  StartRoutine("IEActivGame", IEActivGame());
}

engine::Routine C_ToyMover::IEActivGame() {
  co_await MoverKit::ScaleIn(transform(), ac_startScale, kIntroRate);
  _activ = true;
}

void C_ToyMover::OnGrab() {
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  // The arrow is one shared object reached through mc_this; OnLetGo switches it off again.
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_ActivArrow(mh_targetParent.get(), 2.7f, 2);
}

void C_ToyMover::OnFollow(vec2 finger) { transform()->SetPosition({finger.x, finger.y, kDragZ}); }

// From the toy's own x, y at the probe point's depth.
RayProbe C_ToyMover::DropProbe() const {
  const vec3 p = transform()->position();
  // The toy is held at kDragZ, so its own depth serves as the rays' start only when no probe point
  // is set.
  const float z = mh_ray ? mh_ray->position().z : p.z;
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five({p.x, p.y, z}, box, transform()->forward(),
                        MoverKit::MatchName(nameTarget));
}

void C_ToyMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("sofa"));
  transform()->SetLocalScale(firstScale);
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
}

void C_ToyMover::OnHit(const engine::RaycastHit& hit) {
  _activ = false;  // inert from here until it lies in its box
  // Read before the keys are rewritten, because key 3 sits at t 1 and is the very value asked for.
  const float h = ac_usedZ.Evaluate(1);
  const float k = c_sofaMananger ? c_sofaMananger->GetZInc() : 0;
  // Must precede IEUsed, which reads the local position as the start of the flight: that position
  // has to be in the box's space.
  if (hit.gameObject) transform()->SetParent(hit.gameObject->transform());
  // Keys 2 and 3 get the same depth, so with h 1 and k 0.1 the toy is at 1.1 both at t 0.75 and at
  // the landing.
  MoverKit::SetKey(ac_usedZ, 2, 0.75f, h + k);
  MoverKit::SetKey(ac_usedZ, 3, 1, h + k);
  StartRoutine("IEUsed", IEUsed());
}

// Over the other box, or over another toy, it is the wrong place; over nothing it just goes back.
void C_ToyMover::OnMiss() {
  bool metSomething = false;
  // The same rays as in the drop test, but cast without the name match, so a collider of another
  // name counts too. This has to happen before the glide moves the toy away.
  const RayProbe probe = DropProbe();
  for (const vec3& o : probe.origins) {
    engine::RaycastHit any;
    // Once one ray has met something, the short circuit skips the remaining casts.
    metSomething = metSomething || engine::Physics::Raycast(o, probe.direction, probe.length, &any);
  }
  C_SaundMananger::f_SaundLevelClick(
      metSomething ? SoundDefine::WrongItem : SoundDefine::ReturnItem, 1);
  StartRoutine("IEReturn", IEReturn());
}

void C_ToyMover::OnLanded() {
  if (c_sofaMananger) c_sofaMananger->AddCount();
}

engine::Routine C_ToyMover::IEUsed() {
  _activ = false;
  const vec3 l = transform()->localPosition();
  MoverKit::SetKey(ac_usedX, 0, 0, l.x);
  MoverKit::SetKey(ac_usedY, 0, 0, l.y);
  // Let go at a local y of 2, the toy passes 3.5 at t 0.5 and ends at 1.25. The peak depends on
  // the release height, the landing does not.
  MoverKit::SetKey(ac_usedY, 1, 0.5f, l.y + kRise);
  MoverKit::SetKey(ac_usedY, 2, 1, kLandY);
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    transform()->SetLocalPosition(
        {ac_usedX.Evaluate(t), ac_usedY.Evaluate(t), ac_usedZ.Evaluate(t)});
    const float s = ac_usedScale.Evaluate(t);
    // The curve gives the scale itself, not a factor on firstScale; z is kept at 1.
    transform()->SetLocalScale({s, s, 1});
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  if (mh_targetParent) {
    transform()->SetParent(mh_targetParent->transform());
    GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
    // Finishes a bounce still running from an earlier toy, so the new one does not start from a
    // half-squashed box.
    engine::Tweens::Kill(mh_targetParent->transform(), true);
    GameUtil::DoScale(mh_targetParent->transform(), 1.2f, 0.9f, 0.2f, 2);
  }
  Landed();
}

// Silent: the sound was played at the release.
engine::Routine C_ToyMover::IEReturn() {
  _activ = false;
  co_await MoverKit::LocalGlide(transform(), ac_returnX, ac_returnY, kReturnRate);
  // Sets the exact start point, whatever the curves' end keys gave.
  transform()->SetLocalPosition(vec3(0));
  Returned();
}

ENGINE_COMPONENT(C_ToyMover, c_sofaMananger, mh_startParent, mh_targetParent, mh_ray, ac_startScale,
                 ac_returnX, ac_returnY, ac_usedX, ac_usedY, ac_usedZ, ac_usedScale, soundDefine,
                 nameTarget);
