/*
 * Runs one disc from deal to shelf. StartGame puts it on a start point and scales it in, and only
 * then does _activ let it be taken. A held disc follows the finger; its drop leads through OnHit
 * to IEUsed, or through OnMiss to IEReturn. Both routines keep _activ false while they move the
 * disc in its parent's local coordinates, and they finish with Landed or Returned.
 */
#include "chores/kitchen_room_cabinet/c_dvd_mover.h"

#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);
}  // namespace

void C_DVDMover::Awake() { boxCollider = GetComponent<engine::BoxCollider>(); }

void C_DVDMover::Show(int picture) {
  // A missing renderer or an index outside ms_Sprite leaves the current picture standing.
  if (mh_SpriteRenderer && picture >= 0 && picture < static_cast<int>(ms_Sprite.size()))
    mh_SpriteRenderer->sprite = ms_Sprite[picture];
}

void C_DVDMover::StartGame(engine::GameObject* parent, int id) {
  isDown = false;
  // The parent comes first: the zero position and rotation below are then measured from the start
  // point.
  if (parent) transform()->SetParent(parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalRotation(kIdentity);
  Show(id);
  _id = id;
  if (c_target) c_target->StartGame();
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_DVDMover::IEStartGame() {
  _activ = false;
  co_await MoverKit::ScaleIn(transform(), ac_scaleStart, kIntroRate);
  _activ = true;
}

// Its scale stays as it is while held: only the picture changes.
void C_DVDMover::OnGrab() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(kIdentity);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
  Show(1);
}

void C_DVDMover::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, transform()->position().z});
}

RayProbe C_DVDMover::DropProbe() const {
  // Without mh_ray the probe is centred on the disc itself; without a collider its box has zero
  // size.
  vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(centre, box, transform()->forward(), MoverKit::MatchName(nameTarget));
}

void C_DVDMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("tv"));
  if (c_target) c_target->DiactiGame();
}

void C_DVDMover::OnHit(const engine::RaycastHit& hit) {
  // Inert from here until it stands on the shelf: a second finger finds nothing to take.
  _activ = false;
  // Must come before IEUsed, which reads the local position and flies to the local origin, so both
  // have to be in the coordinates of the place that was hit.
  if (hit.gameObject) transform()->SetParent(hit.gameObject->transform());
  StartRoutine("IEUsed", IEUsed());
}

void C_DVDMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_DVDMover::OnLanded() {
  if (IDiscCount* m = c_tvMananger.get()) m->Count();
}

engine::Routine C_DVDMover::IEUsed() {
  _activ = false;
  transform()->SetLocalRotation(kIdentity);
  Show(2);
  const vec3 l = transform()->localPosition();
  // From local (2, -3) x runs from 2 to 0, while y goes from -3 through kApex, 1, at half time to
  // 0. The apex is a fixed height, whatever the start.
  MoverKit::SetKey(usedX, 0, 0, l.x);
  MoverKit::SetKey(usedX, 1, 1, 0);
  MoverKit::SetKey(usedY, 0, 0, l.y);
  MoverKit::SetKey(usedY, 1, 0.5f, kApex);
  MoverKit::SetKey(usedY, 2, 1, 0);
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    transform()->SetLocalPosition({usedX.Evaluate(t), usedY.Evaluate(t), 0});
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  if (c_target) transform()->SetParent(c_target->transform());
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  Landed();
}

// Back to the start point's layout end keys, with its resting picture.
engine::Routine C_DVDMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  transform()->SetLocalRotation(kIdentity);
  // Undoes the held picture set by OnGrab; a disc with _id 1 rests with that same picture.
  Show(_id);
  co_await MoverKit::LocalGlide(transform(), ac_returnX, ac_returnY, kReturnRate);
  Returned();
}

ENGINE_COMPONENT(C_DVDMover, c_tvMananger, c_target, mh_ray, mh_SpriteRenderer, ms_Sprite,
                 soundDefine, ac_scaleStart, ac_returnX, ac_returnY, usedX, usedY, nameTarget);
