/*
 * Runs the placing, holding, flight and return that derived movers adapt through hooks. Place
 * resets a piece, StartIntro grows it, and a drop ends in OnHit or OnMiss, which start IEUsed or
 * IEReturn. They share _activ for taking touches, targetActive for the hold and placed_ for a drop
 * that hit. Routines are stopped and queried by name, so the strings must match those given to
 * StartRoutine.
 */
#include "chores/bedroom_loft_rooftop/tum_mover.h"

#include "engine/core/tween.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"

using engine::vec2;
using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);
}  // namespace

void TumMover::Awake() {
  // Read before any scale-in changes the scale, since each release restores this value.
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void TumMover::OnMouseDrag() {
  // The flag is up only during the base call, so a grab made inside it can be told from a press.
  onDrag_ = true;
  DragFlow::OnMouseDrag();
  onDrag_ = false;
}

void TumMover::Place(engine::GameObject* parenObj) {
  // A flight or glide of an earlier round must not land or arm it after this start.
  StopRoutine("IEUsed");
  StopRoutine("IEReturn");
  StopRoutine("IEActivGame");
  if (parenObj) transform()->SetParent(parenObj->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalRotation(kIdentity);
  if (c_target) c_target->StartGame();
  targetActive = false;
  placed_ = false;
}

void TumMover::StartIntro() { StartRoutine("IEActivGame", IEActivGame()); }

engine::Routine TumMover::IEActivGame() {
  co_await MoverKit::ScaleIn(transform(), ac_scaleStart, kIntroRate);
  // Taken and dropped during the scale-in: the glide back arms it at its own end.
  if (!placed_ && !IsRoutineRunning("IEReturn")) _activ = true;
}

void TumMover::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, transform()->position().z});
}

RayProbe TumMover::DropProbe() const {
  const vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(centre, box, transform()->forward(), MoverKit::MatchName(targetName));
}

void TumMover::OnLetGo() {
  BeforeLetGo();
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string(Tag()));
  transform()->SetLocalScale(firstScale);
  if (c_target) c_target->DiactiGame();
}

void TumMover::OnHit(const engine::RaycastHit&) {
  // Without a target there is no landing place, so the hit is handled as a miss and the piece
  // glides home.
  if (!c_target) {
    OnMiss();
    return;
  }
  _activ = false;  // inert from the drop to the next placing
  placed_ = true;
  targetActive = true;
  // A scale-in still under way would go on writing the scale during the flight.
  StopRoutine("IEActivGame");
  _pos = c_target->ChangePos();
  OnPlaced();
  StartRoutine("IEUsed", IEUsed());
  OnFlying();
}

void TumMover::OnMiss() {
  targetActive = false;
  OnMissed();
  StartRoutine("IEReturn", IEReturn());
}

// By default the piece takes its goal's depth from the first flight frame; an override can blend
// from startZ instead.
float TumMover::FlightZ(float, float) const { return _pos.z; }

engine::Routine TumMover::IEUsed() {
  transform()->SetRotation(kIdentity);
  _activ = false;
  const vec3 from = transform()->position();
  // The last argument is the rise above the start, not a world height: from y 1 the default
  // ApexOver gives 3, so 2 is passed.
  MoverKit::AimFlight(usedX, usedY, vec2(from), vec2(_pos), ApexOver(from) - from.y);
  AimDepth();
  co_await MoverKit::Motion(FlightRate(), [this, from](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), FlightZ(t, from.z)});
    OnFlightFrame(t);
  });
  OnLanding();
}

engine::Routine TumMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  transform()->SetLocalRotation(kIdentity);
  co_await MoverKit::GlideHome(transform(), ac_returnX, ac_returnY, kReturnRate);
  Returned();
}

void TumMover::Pulse(engine::Transform* t, float x, float y) {
  if (!t) return;
  engine::Tweens::Kill(t, true);
  GameUtil::DoScale(t, x, y, 0.2f, 2);
}
