/*
 * Carries one thing or pillow from its home to its goal, filling in the steps of the DragFlow
 * base. StartGame puts it home and inert, and ActivGame scales it in and only then lets it take
 * touches. While held it follows the finger at a fixed depth; a hit parents it to the collider and
 * flies it in with IEUsed, a miss glides it home with IEReturn. A landing is reported to the
 * manager, whose count drives the chore.
 */
#include "chores/bedroom_loft_rooftop/c_bed_obj_muver.h"

#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);
}  // namespace

void C_BedObjMuver::Awake() {
  // Taken before StartGame sets the scale to 1; the held and released sizes are worked out from
  // it.
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_BedObjMuver::StartGame() {
  isDown = false;
  if (c_target) {
    c_target->StartGame();
  } else if (C_Arrows::mc_this) {
    C_Arrows::mc_this->f_DiectivArrow();
  }
  _activ = false;
  // Back under its home first: a landed piece still hangs on the collider it hit, and the zero
  // position below would be measured from there.
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale(vec3(1));
  transform()->SetLocalRotation(kIdentity);
}

void C_BedObjMuver::ActivGame() { StartRoutine("IEStartGame", IEStartGame()); }

engine::Routine C_BedObjMuver::IEStartGame() {
  co_await MoverKit::ScaleIn(transform(), ac_startScale, kIntroRate);
  _activ = true;
}

void C_BedObjMuver::OnGrab() {
  // Set from the stored scale, not multiplied onto the current one, so repeated grabs do not add
  // up.
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (c_target) {
    c_target->ActivGame(nullptr, nullptr, vec3(0));
  } else if (C_Arrows::mc_this) {
    C_Arrows::mc_this->f_ActivArrow(mh_trashcan.get(), 3, 2);
  }
  transform()->SetRotation(kIdentity);
}

void C_BedObjMuver::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, kDragZ});
}

// From its own x, y at the depth of its probe point.
RayProbe C_BedObjMuver::DropProbe() const {
  const vec3 p = transform()->position();
  const float z = mh_ray ? mh_ray->position().z : p.z;
  // Without a collider the box size is zero, so the rays have no spread.
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five({p.x, p.y, z}, box, transform()->forward(),
                        MoverKit::MatchName(nameTarget));
}

void C_BedObjMuver::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("bed_obj"));
  transform()->SetLocalScale(firstScale);
  if (c_target) {
    c_target->DiactiGame();
  } else if (C_Arrows::mc_this) {
    C_Arrows::mc_this->f_DiectivArrow();
  }
}

void C_BedObjMuver::OnHit(const engine::RaycastHit& hit) {
  _activ = false;  // inert from the drop until its manager resets it
  // Parented before the flight starts, because IEUsed reads its starting point from localPosition
  // and lands in the holder's space.
  if (hit.transform) transform()->SetParent(hit.transform);
  StartRoutine("IEUsed", IEUsed());
}

void C_BedObjMuver::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_BedObjMuver::OnLanded() {
  if (c_bedMananger) c_bedMananger->AddCount(_id);
}

engine::Routine C_BedObjMuver::IEUsed() {
  _activ = false;
  // The flight starts where the piece was let go. From local (0.4, 1.2), x starts at 0.4, while y
  // goes from 1.2 up to 2.2 at half time and down to 0, or to 1.5 without a target.
  const vec3 l = transform()->localPosition();
  MoverKit::SetKey(ac_usedX, 0, 0, l.x);
  MoverKit::SetKey(ac_usedY, 0, 0, l.y);
  MoverKit::SetKey(ac_usedY, 1, 0.5f, l.y + 1);
  MoverKit::SetKey(ac_usedY, 2, 1, c_target ? 0 : kLandWithoutTarget);
  ac_usedZ = engine::AnimationCurve();
  // The depth holds until the top of the arc, then changes to 0.1 within a hundredth of the
  // flight, so the piece changes layer there and not on the way up.
  for (auto [time, value] : {std::pair{0.0f, l.z}, {0.5f, l.z}, {0.51f, 0.1f}, {1.0f, 0.1f}})
    ac_usedZ.AddKey(engine::Keyframe(time, value, 0, 0));
  const bool turns = rotateAc.length() > 1;
  co_await MoverKit::Motion(kFlightRate, [this, turns](float t) {
    transform()->SetLocalPosition(
        {ac_usedX.Evaluate(t), ac_usedY.Evaluate(t), ac_usedZ.Evaluate(t)});
    const float s = ac_usedScale.Evaluate(t);
    transform()->SetLocalScale({s, s, 1});
    if (turns)
      transform()->SetRotation(
          glm::angleAxis(glm::radians(rotateAc.Evaluate(2 * t)), vec3(0, 0, 1)));
  });
  C_Particle::f_ActivParticle(transform()->position(), -0.5f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  MoverKit::Squash(transform(), 1, 0.9f);
  // Without a target the holder is the collider that was hit; with one, it is that collider's
  // parent that gets the squash.
  engine::Transform* holder = transform()->parent();
  if (c_target && holder) holder = holder->parent();
  MoverKit::Squash(holder, 1.05f, 0.95f);
  Landed();
}

engine::Routine C_BedObjMuver::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  co_await MoverKit::LocalGlide(transform(), ac_returnX, ac_returnY, kReturnRate);
  // The last keys of the return curves come from the layout, so the exact home position is set
  // once the glide ends.
  transform()->SetLocalPosition(vec3(0));
  Returned();
}

ENGINE_COMPONENT(C_BedObjMuver, c_bedMananger, c_target, mh_ray, mh_trashcan, mh_parent,
                 ac_startScale, ac_returnX, ac_returnY, ac_usedX, ac_usedY, ac_usedZ, ac_usedScale,
                 rotateAc, soundDefine, nameTarget, _id);
