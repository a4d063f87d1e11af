/*
 * Moves one thing from its home to a slot, into the finger, and then to its place or back. IEActiv
 * slides it in and opens it to touches through _activ; a hit starts IEUsed, whose end reports to
 * the manager, and a miss starts IEReturn. The manager may send a new slot at any moment, so
 * isDown, flying() and landed_ together keep a slide from moving a thing that has left the row.
 */
#include "chores/bedroom_loft_rooftop/shelf_obj_muver.h"

#include "chores/bedroom_loft_rooftop/shelf_mananger.h"
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_ShelfObjMuver::Awake() { boxCollider = GetComponent<engine::BoxCollider>(); }

void C_ShelfObjMuver::StartGame() {
  isDown = false;
  landed_ = false;
  // A thing placed in an earlier play still hangs under its target, so it goes back to its home
  // before the local position is zeroed.
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale({kRestScale, kRestScale, 1});
  // Read after the move home, as this is the depth that IEReturn restores.
  _zStart = transform()->position().z;
  _activ = false;
  if (c_target) c_target->StartGame();
}

void C_ShelfObjMuver::AcrivDishes(engine::Transform* pos) {
  _usedPos = pos;
  if (pos) StartRoutine(IEActiv());
}

// Only y moves; several slides may run at once (the row moves up while one is under way).
engine::Routine C_ShelfObjMuver::IEActiv() {
  // Without a slot the goal is the current y, so the thing stays where it is.
  const float from = transform()->position().y, to = _usedPos ? _usedPos->position().y : from;
  MoverKit::SetKey(ac_startX, 1, 1, to);
  MoverKit::SetKey(ac_startX, 0, 0, from);
  co_await MoverKit::Motion(kSlideRate, [this](float t) {
    // In the finger, on its way to the shelf or on it: not the row's to move.
    if (isDown || flying() || landed_) return;
    const vec3 p = transform()->position();
    transform()->SetPosition({p.x, ac_startX.Evaluate(t), p.z});
  });
  // A slide's end hands the thing to the finger only if it is still in the row: not one that
  // is held, flies to its place or lies there.
  if (!isDown && !flying() && !landed_) _activ = true;
}

void C_ShelfObjMuver::OnGrab() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetLocalScale(vec3(1));
  if (mh_targetSpriteRenderer) mh_targetSpriteRenderer->sprite = ms_targetSprite;
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_ShelfObjMuver::OnFollow(vec2 finger) {
  // DropProbe casts from this position, so kDragZ also sets the depth its rays start from.
  transform()->SetPosition({finger.x, finger.y, kDragZ});
}

RayProbe C_ShelfObjMuver::DropProbe() const {
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(transform()->position(), box, transform()->forward(),
                        MoverKit::MatchName(nameTarget));
}

void C_ShelfObjMuver::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("shelf_obj_muver"));
}

void C_ShelfObjMuver::OnHit(const engine::RaycastHit&) {
  // With no place to fly to, a hit is handled as a miss and the thing glides back.
  if (!c_target) {
    OnMiss();
    return;
  }
  _activ = false;
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  // flying() looks the routine up by this name, so the two must match.
  StartRoutine("IEUsed", IEUsed());
  c_target->DiactiGame();
}

void C_ShelfObjMuver::OnMiss() {
  StartRoutine("IEReturn", IEReturn());
  if (c_target) c_target->DiactiGame();
}

engine::Routine C_ShelfObjMuver::IEUsed() {
  _activ = false;
  const vec3 g = c_target->ChangePos();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(g), 1);
  co_await MoverKit::Motion(kFlightRate, [this, g](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), g.z});
  });
  // Set while IEUsed is still running, so flying() hands over to landed_ with no gap in which a
  // slide could take the thing.
  landed_ = true;
  if (c_target) {
    transform()->SetParent(c_target->transform());
    StairsPulse(transform(), 1, 0.9f);
    StairsPulse(c_target->transform()->parent(), 1.05f, 0.95f);
  }
  Landed();
}

void C_ShelfObjMuver::OnLanded() {
  if (c_shelfMananger) c_shelfMananger->NextProduct(_usedPos.get(), this);
}

engine::Routine C_ShelfObjMuver::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  transform()->SetLocalScale({kRestScale, kRestScale, 1});
  const vec3 p = transform()->position();
  // The slot is read now and not at the grab: if the row moved up while the thing was held, it
  // returns to the newer slot. Without a slot it stays where it was let go.
  const vec3 home = _usedPos ? _usedPos->position() : p;
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(p), vec2(home));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  // The glide keeps the drag depth, so a thing let go at z -4 travels at -4 and drops to its
  // resting depth here.
  const vec3 q = transform()->position();
  transform()->SetPosition({q.x, q.y, _zStart});
  Returned();
}

ENGINE_COMPONENT(C_ShelfObjMuver, c_shelfMananger, c_target, mh_parent, mh_targetSpriteRenderer,
                 ms_targetSprite, ac_startX, ac_returnX, ac_returnY, nameTarget, usedX, usedY,
                 soundDefine);
