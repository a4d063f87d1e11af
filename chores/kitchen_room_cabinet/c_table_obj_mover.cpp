/*
 * Takes one thing of the desk from its scale-in through the drag to either a flight into its place
 * or a glide home. The DragFlow base sees _activ and targetActive by reference, through
 * TakesTouches and Held, and the On... overrides fill in the steps of a drag. OnHit and OnMiss
 * each start a routine, and these end in Landed or Returned. _activ stays false from the start of
 * such a routine while it moves the thing, so a touch cannot compete with the motion.
 */
#include "chores/kitchen_room_cabinet/c_table_obj_mover.h"

#include "engine/core/tween.h"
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

void C_TableObjMover::Awake() {
  // Read here, before the scale-in touches the scale: OnGrab and OnLetGo both work from this
  // layout value.
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_TableObjMover::StartGame(engine::GameObject* parenObj) {
  _activ = false;
  // With no parent given the thing stays under its present one, and the zero position below then
  // means that parent's origin.
  if (parenObj) transform()->SetParent(parenObj->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalRotation(kIdentity);
  if (c_target) c_target->StartGame();
  targetActive = false;
  StartRoutine("IEActivGame", IEActivGame());
}

engine::Routine C_TableObjMover::IEActivGame() {
  co_await MoverKit::ScaleIn(transform(), ac_scaleStart, kIntroRate);
  _activ = true;
}

void C_TableObjMover::OnGrab() {
  // Taken from firstScale and not from the current scale, so repeated grabs do not add up: a
  // layout scale of 0.8 is held at 1.2 each time.
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetRotation(kIdentity);
  if (mh_targetSpriteRenderer) mh_targetSpriteRenderer->sprite = ms_sprite;
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_TableObjMover::OnFollow(vec2 finger) {
  // x and y follow the finger while the depth stays as it was; the flight changes it later.
  transform()->SetPosition({finger.x, finger.y, transform()->position().z});
}

RayProbe C_TableObjMover::DropProbe() const {
  // Without a probe point the rays start from the thing itself, and without a collider the box has
  // size zero.
  const vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(centre, box, transform()->forward(), MoverKit::MatchName(targetName));
}

void C_TableObjMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("table_cabinet"));
  transform()->SetLocalScale(firstScale);
  if (c_target) c_target->DiactiGame();
}

void C_TableObjMover::OnHit(const engine::RaycastHit&) {
  // A hit with no target set has no place to fly to, so it is handled as a miss and the thing
  // glides home.
  if (!c_target) {
    OnMiss();
    return;
  }
  _activ = false;  // inert from the drop until it stands in its place
  _pos = c_target->ChangePos();
  StartRoutine("IEUsed", IEUsed());
}

void C_TableObjMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_TableObjMover::OnLanded() {
  if (IItemDoneMove* m = c_tableCabinetMananger.get()) m->ItemDoneMove();
}

engine::Routine C_TableObjMover::IEUsed() {
  transform()->SetRotation(kIdentity);
  _activ = false;
  // Aims both curves from the present position to _pos, so it has to come after OnHit has stored
  // _pos and before the motion reads the curves.
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(_pos), kApex);
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    // World coordinates, with a depth that is not animated: the first step already puts the thing
    // at _pos.z.
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), _pos.z});
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  GameUtil::DoScale(transform(), 1.05f, 0.95f, 0.2f, 2);
  // Joined to the target before the holder bounces, so that the thing, now below the holder,
  // bounces with it.
  if (c_target) transform()->SetParent(c_target->transform());
  Landed();
  // The holder under the place: the target's parent's parent.
  engine::Transform* holder = c_target ? c_target->transform()->parent() : nullptr;
  // A target with fewer than two levels of parents has no holder, and the bounce is left out.
  holder = holder ? holder->parent() : nullptr;
  if (holder) {
    engine::Tweens::Kill(holder, true);
    GameUtil::DoScale(holder, 1.1f, 0.9f, 0.2f, 2);
  }
}

engine::Routine C_TableObjMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  // Inert during the glide. The routine does not set _activ back itself but ends by handing over
  // to Returned.
  _activ = false;
  transform()->SetLocalRotation(kIdentity);
  co_await MoverKit::GlideHome(transform(), ac_returnX, ac_returnY, kReturnRate);
  Returned();
}

ENGINE_COMPONENT(C_TableObjMover, c_tableCabinetMananger, c_target, mh_ray, mh_targetSpriteRenderer,
                 ms_sprite, ac_scaleStart, ac_returnX, ac_returnY, usedX, usedY, soundDefine,
                 targetName);
