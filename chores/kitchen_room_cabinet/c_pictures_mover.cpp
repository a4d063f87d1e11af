/*
 * Moves one picture between its start point and its frame. StartGame parents it to the point and
 * slides it in, after which _activ lets it be taken. In the hand it has full size and follows the
 * finger in world coordinates; both ways out of a drop, IEUsed and IEReturn, work in the local
 * coordinates of the current parent, where the goal is the origin. A landing is reported to the
 * manager through OnLanded.
 */
#include "chores/kitchen_room_cabinet/c_pictures_mover.h"

#include "chores/kitchen_room_cabinet/c_pictures_mananger.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_PicturesMover::Awake() { boxCollider = GetComponent<engine::BoxCollider>(); }

void C_PicturesMover::StartGame(engine::GameObject* parent) {
  isDown = false;
  if (parent) transform()->SetParent(parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale({kWaitScale, kWaitScale, 1});
  // Read after the local position was zeroed, so it is the resting depth that IEReturn restores,
  // not the one left by a drag.
  _zStart = transform()->localPosition().z;
  _activ = false;
  if (c_target) c_target->StartGame();
  StartRoutine("IEActiv", IEActiv());
}

engine::Routine C_PicturesMover::IEActiv() {
  // Both keys are rewritten on each start: local x runs from 2.5 to 0, the start point itself,
  // while y and z stay as they are.
  MoverKit::SetKey(ac_startX, 0, 0, kSlideFrom);
  MoverKit::SetKey(ac_startX, 1, 1, 0);
  co_await MoverKit::Motion(kSlideRate, [this](float t) {
    const vec3 l = transform()->localPosition();
    transform()->SetLocalPosition({ac_startX.Evaluate(t), l.y, l.z});
  });
  _activ = true;
}

void C_PicturesMover::OnGrab() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  transform()->SetLocalScale(vec3(1));
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_PicturesMover::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, kDragZ});
}

RayProbe C_PicturesMover::DropProbe() const {
  const vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  // The picture looks for its own object name, so the collider of its frame must carry the same
  // name. Renaming one without the other breaks the match.
  return RayProbe::Five(centre, box, transform()->forward(),
                        MoverKit::MatchName(gameObject()->name));
}

void C_PicturesMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("pictures"));
  if (c_target) c_target->DiactiGame();
}

void C_PicturesMover::OnHit(const engine::RaycastHit& hit) {
  _activ = false;  // inert from the drop on: it hangs in the frame for good
  // The frame becomes the parent before IEUsed reads the local position; otherwise the flight
  // would end at the origin of the start point.
  if (hit.transform) transform()->SetParent(hit.transform);
  StartRoutine("IEUsed", IEUsed());
}

void C_PicturesMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_PicturesMover::OnLanded() {
  if (c_picturesMananger) c_picturesMananger->AddCount();
}

engine::Routine C_PicturesMover::IEUsed() {
  _activ = false;
  const vec3 l = transform()->localPosition();
  // From local (3, -2) x runs from 3 to 0, while y climbs from -2 to 2 at half time and then comes
  // down to 0. The apex is 4 above the start, so it moves with the drop point.
  MoverKit::SetKey(usedX, 0, 0, l.x);
  MoverKit::SetKey(usedX, 1, 1, 0);
  MoverKit::SetKey(usedY, 0, 0, l.y);
  MoverKit::SetKey(usedY, 1, 0.5f, l.y + 4);
  MoverKit::SetKey(usedY, 2, 1, 0);
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    // Depth does not glide: the picture takes local z -0.1 from the first step and keeps it in the
    // frame.
    transform()->SetLocalPosition({usedX.Evaluate(t), usedY.Evaluate(t), -0.1f});
  });
  C_Particle::f_ActivParticle(transform()->position(), -2, false);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_picture, 1);
  GameUtil::DoScale(transform(), 1.05f, 0.95f, 0.2f, 2);
  Landed();
}

engine::Routine C_PicturesMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  transform()->SetLocalScale({kWaitScale, kWaitScale, 1});
  // Aimed after the drop in the start point's coordinates, since a miss never changes the parent.
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->localPosition()));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetLocalPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->localPosition().z});
  });
  // The glide kept the depth of the drag, so the resting z is put back here, together with an
  // exact x and y.
  transform()->SetLocalPosition({0, 0, _zStart});
  Returned();
}

ENGINE_COMPONENT(C_PicturesMover, c_picturesMananger, c_target, mh_ray, mh_target, ac_startX,
                 ac_returnX, ac_returnY, usedX, usedY);
