/*
 * Takes one book through its round: StartGame puts it in its holder, ActivBook slides it to a
 * slot, and a drop sends it through IEUsed to its place or through IEReturn to its slot. The hooks
 * of DragFlow drive the drag, and the manager's moveDone gate ties the books together. OnLetGo
 * closes the gate and the end of either flight opens it, so a flight cut short would leave the row
 * deaf to touches until the chore starts again.
 */
#include "chores/kitchen_room_cabinet/c_book_mover.h"

#include "chores/kitchen_room_cabinet/c_book_mananger.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_BookMover::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

// Without a manager instance the gate counts as closed, and the book ignores touches.
bool C_BookMover::GateOpen() const {
  return C_BookMananger::instance && C_BookMananger::instance->moveDone;
}

void C_BookMover::OpenGate() {
  if (C_BookMananger::instance) C_BookMananger::instance->moveDone = true;
}

void C_BookMover::StartGame() {
  targetActive = false;
  if (mh_spriteRenderer && !ms_sprite.empty()) mh_spriteRenderer->sprite = ms_sprite[0];
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  transform()->SetLocalPosition(vec3(0));
  // Read after the move into the holder. The slide changes only x, so this is also the depth in
  // the row, which IEReturn gives back after the drag at kDragZ.
  _zStart = transform()->position().z;
  _activ = false;
  if (c_target) c_target->StartGame();
}

// Stopping the old slide first lets the new one start from the x reached, so a row that closes up
// twice in quick succession moves on without a jump.
void C_BookMover::ActivBook(engine::Transform* pos) {
  StopAllRoutines();
  _usedPos = pos;
  StartRoutine("IEActiv", IEActiv());
}

// A book already in the row stays active while it slides on: it can be taken on the way.
engine::Routine C_BookMover::IEActiv() {
  MoverKit::SetKey(ac_startX, 0, 0, transform()->position().x);
  MoverKit::SetKey(ac_startX, 1, 1, _usedPos ? _usedPos->position().x : transform()->position().x);
  co_await MoverKit::Motion(kSlideRate, [this](float t) {
    const vec3 p = transform()->position();
    transform()->SetPosition({ac_startX.Evaluate(t), p.y, p.z});
  });
  _activ = true;
}

void C_BookMover::OnMouseDown() {
  if (GateOpen()) DragFlow::OnMouseDown();
}

void C_BookMover::OnMouseDrag() {
  if (GateOpen()) DragFlow::OnMouseDrag();
}

void C_BookMover::OnMouseUp() {
  if (GateOpen()) {
    DragFlow::OnMouseUp();
  } else {
    targetActive = false;
  }
}

void C_BookMover::OnGrab() {
  transform()->SetLocalScale(firstScale * 1.5f);
  // The slide would pull x away from the finger. _usedPos already names the new slot, so a miss
  // sends the book there and not to the slot it was leaving.
  StopRoutine("IEActiv");
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_BookMover::OnFollow(vec2 finger) { transform()->SetPosition({finger.x, finger.y, kDragZ}); }

RayProbe C_BookMover::DropProbe() const {
  const vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(centre, box, transform()->forward(),
                        MoverKit::MatchName(gameObject()->name));
}

// The gate closes here, before the probe: until this book lands or is back, no other moves.
void C_BookMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("book"));
  if (C_BookMananger::instance) C_BookMananger::instance->moveDone = false;
  transform()->SetLocalScale(firstScale);
  if (c_target) c_target->DiactiGame();
}

void C_BookMover::OnHit(const engine::RaycastHit&) {
  StopAllRoutines();
  _activ = false;
  StartRoutine("IEUsed", IEUsed());
}

void C_BookMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_BookMover::OnLanded() {
  // The row is closed up and refilled while the gate is still shut, so no other book can be taken
  // in the middle of the change.
  if (c_bookMananger) c_bookMananger->NextBook(_usedPos.get(), this);
  OpenGate();
}

engine::Routine C_BookMover::IEUsed() {
  if (mh_spriteRenderer && ms_sprite.size() > 1) mh_spriteRenderer->sprite = ms_sprite[1];
  _activ = false;
  const vec3 goal = c_target ? c_target->ChangePos() : transform()->position();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(goal), 1);
  co_await MoverKit::Motion(kFlightRate, [this, goal](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), goal.z});
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_book, 1);
  if (c_target) transform()->SetParent(c_target->transform());
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  Landed();
}

engine::Routine C_BookMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  const vec3 from = transform()->position();
  const vec3 to = _usedPos ? _usedPos->position() : from;
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(from), vec2(to));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  // The glide keeps the drag depth; the row's depth is set only once the book is home.
  const vec3 p = transform()->position();
  transform()->SetPosition({p.x, p.y, _zStart});
  OpenGate();
  Returned();
}

ENGINE_COMPONENT(C_BookMover, c_bookMananger, c_target, mh_parent, mh_ray, mh_spriteRenderer,
                 ms_sprite, ac_startX, ac_returnX, ac_returnY, usedX, usedY);
