/*
 * Moves one scrap from its dealt place into the bin or back, wrapping the DragFlow mouse handlers
 * in a lock test. The lock is the manager's currentId: OnGrab writes this scrap's id there, and
 * OnMouseUp and the end of IEUsed clear it. A hit makes the scrap a child of what it hit before
 * IEUsed builds the flight in that space. Unlike the flight, the appearing and the glide back can
 * be interrupted by a new drag.
 */
#include "chores/kitchen_room_cabinet/c_trash_mover.h"

#include "chores/kitchen_room_cabinet/c_trash_mananger.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_TrashMover::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_TrashMover::ShowShadow(bool show) {
  if (shadowTf) shadowTf->gameObject()->SetActive(show);
}

void C_TrashMover::StartGame(engine::GameObject* parent) {
  // Each scrap needs its own number, or two of them would pass each other's lock test. The manager
  // sets the counter back to 0 before it starts the scraps.
  if (c_trashMananger) id = c_trashMananger->id++;
  isDown = false;
  onHold = false;
  _activ = false;
  if (mh_trashcan) mh_trashcan->SetActive(true);
  if (parent) transform()->SetParent(parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale(vec3(1));
  _zPos = transform()->localPosition().z;
  ShowShadow(true);
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_TrashMover::IEStartGame() {
  co_await MoverKit::ScaleIn(transform(), ac_startScale, kIntroRate);
  _activ = true;
}

bool C_TrashMover::LockedByOther() const {
  // A free lock (-1) and one held by this scrap both let it through; without a manager there is no
  // lock.
  return c_trashMananger && c_trashMananger->currentId != -1 && c_trashMananger->currentId != id;
}

void C_TrashMover::FreeLock() {
  // Clears the lock only if it is this scrap's own. A scrap still flying after its release must
  // not free the lock another scrap has taken meanwhile.
  if (c_trashMananger && c_trashMananger->currentId == id) c_trashMananger->currentId = -1;
}

// The lock is taken by a real grab only, and a release always gives it back: a press that
// never became a grab cannot leave the other scraps locked.
void C_TrashMover::OnMouseDown() {
  if (LockedByOther()) return;
  DragFlow::OnMouseDown();
}

void C_TrashMover::OnMouseDrag() {
  if (LockedByOther()) return;
  // Taken over while it appears or glides back (never while it flies or lies in the bin).
  if (!onHold && (IsRoutineRunning("IEStartGame") || IsRoutineRunning("IEReturn"))) {
    StopRoutine("IEStartGame");
    StopRoutine("IEReturn");
    // The stopped routine would have set this at its end; without it the scrap would still refuse
    // touches when the base handles the drag.
    _activ = true;
  }
  DragFlow::OnMouseDrag();
}

void C_TrashMover::OnMouseUp() {
  if (LockedByOther()) return;
  DragFlow::OnMouseUp();
  // Comes after the base has dealt with the release, so the lock is held until then.
  FreeLock();
}

void C_TrashMover::OnGrab() {
  if (c_trashMananger) c_trashMananger->currentId = id;
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  // Switched on again by both outcomes of a release, in IEUsed and in IEReturn.
  if (mh_trashcan) mh_trashcan->SetActive(false);
  ShowShadow(false);
}

void C_TrashMover::OnFollow(vec2 finger) { transform()->SetPosition({finger.x, finger.y, kDragZ}); }

RayProbe C_TrashMover::DropProbe() const {
  const vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(centre, box, transform()->forward(), MoverKit::MatchTag("Trashcan"));
}

void C_TrashMover::OnLetGo() {
  transform()->SetLocalScale(firstScale);
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("trash"));
}

void C_TrashMover::OnHit(const engine::RaycastHit& hit) {
  _activ = false;  // inert from the drop: it is on its way into the bin
  // The parent has to change first: IEUsed takes its start keys from the local position.
  if (hit.transform) transform()->SetParent(hit.transform);
  StartRoutine("IEUsed", IEUsed());
}

void C_TrashMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_TrashMover::OnLanded() {
  if (c_trashMananger) c_trashMananger->AddCount();
}

engine::Routine C_TrashMover::IEUsed() {
  _activ = false;
  const vec3 l = transform()->localPosition();
  MoverKit::SetKey(ac_usedX, 0, 0, l.x);
  MoverKit::SetKey(ac_usedX, 1, 1, 0);
  MoverKit::SetKey(ac_usedY, 0, 0, l.y);
  // Keeps the peak above the release point: let go at y 3 the scrap rises to 4.5, let go at 5 it
  // rises to 5.5.
  MoverKit::SetKey(ac_usedY, 1, 0.5f, l.y > kApex ? l.y + 0.5f : kApex);
  MoverKit::SetKey(ac_usedY, 2, 1, kLandY);
  MoverKit::SetKey(ac_usedZ, 0, 0, -1);
  // Depth stays at -1 past the peak at t 0.5, crosses to 1 between t 0.7 and 0.8, and holds there
  // to the end.
  MoverKit::SetKey(ac_usedZ, 1, 0.7f, -1);
  MoverKit::SetKey(ac_usedZ, 2, 0.8f, 1);
  MoverKit::SetKey(ac_usedZ, 3, 1, 1);
  bool sounded = false;
  // sounded is captured by reference, which works because the routine's frame stays alive while it
  // waits. It limits the sound to the first step past halfway.
  co_await MoverKit::Motion(kFlightRate, [this, &sounded](float t) {
    transform()->SetLocalPosition(
        {ac_usedX.Evaluate(t), ac_usedY.Evaluate(t), ac_usedZ.Evaluate(t)});
    const float s = ac_usedScale.Evaluate(t);
    transform()->SetLocalScale({s, s, 1});
    if (t > 0.5f && !sounded) {
      sounded = true;
      C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
    }
  });
  if (mh_trashcan) mh_trashcan->SetActive(true);
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  Landed();
  co_await engine::NextFrame{};
  // Does nothing if the release has already freed the lock or another scrap holds it by now.
  FreeLock();
}

engine::Routine C_TrashMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  if (mh_trashcan) mh_trashcan->SetActive(true);
  co_await MoverKit::LocalGlide(transform(), ac_returnX, ac_returnY, kReturnRate);
  // When OnMouseDrag takes the scrap over during the glide, these last steps are skipped: it sets
  // _activ itself, and the shadow stays hidden.
  _activ = true;
  transform()->SetLocalPosition({0, 0, _zPos});
  ShowShadow(true);
}

ENGINE_COMPONENT(C_TrashMover, c_trashMananger, mh_ray, mh_trashcan, ac_startScale, ac_returnX,
                 ac_returnY, ac_usedX, ac_usedY, ac_usedZ, ac_usedScale, shadowTf, soundDefine);
