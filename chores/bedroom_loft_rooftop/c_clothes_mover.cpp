/*
 * Carries a garment from its holder to a display slot, then under the finger, and from there to
 * its place or back to the slot. AcrivDishes starts the slide, whose end opens the garment to
 * touches through _activ; a drop then leads to OnHit and the flight IEUsed, or to OnMiss and
 * IEReturn. The manager reads isMoving to refuse hanger drops and to leave a flying garment where
 * it is. StartGame has to run before the first slide, as it sets the scale and z that later steps
 * restore.
 */
#include "chores/bedroom_loft_rooftop/c_clothes_mover.h"

#include "chores/bedroom_loft_rooftop/c_clothes_target.h"
#include "chores/bedroom_loft_rooftop/c_cupboard_mananger.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

void C_ClothesMover::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_ClothesMover::StartGame() {
  isDown = false;
  isMoving = false;
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale({scaleStart, scaleStart, 1});
  // Taken again after the scaling, so that letting go restores scaleStart and not the scale read
  // in Awake.
  firstScale = transform()->localScale();
  // World z at the holder's origin; IEReturn restores it after a drag at kDragZ.
  _zStart = transform()->position().z;
  _activ = false;
  if (c_target) c_target->StartGame();
  if (c_clothesTarget) c_clothesTarget->StartGame();
}

void C_ClothesMover::AcrivDishes(engine::Transform* pos) {
  // A slide or return still running would write the position against the new slide.
  StopAllRoutines();
  _usedPos = pos;
  StartRoutine("IEActiv", IEActiv());
}

// A garment already shown keeps taking touches while it is moved on to another slot.
engine::Routine C_ClothesMover::IEActiv() {
  // The end keys are rewritten to world x values, so one curve serves whichever slot is given;
  // without a slot both keys are equal and the garment stays put. At rate 2 the slide takes half a
  // second.
  MoverKit::SetKey(ac_startX, 1, 1, _usedPos ? _usedPos->position().x : transform()->position().x);
  MoverKit::SetKey(ac_startX, 0, 0, transform()->position().x);
  float t = 0;
  while (t < 1) {
    if (isMoving) break;
    t += engine::Time::deltaTime * kSlideRate;
    const vec3 p = transform()->position();
    transform()->SetPosition({ac_startX.Evaluate(t), p.y, p.z});
    co_await engine::NextFrame{};
  }
  _activ = true;
}

void C_ClothesMover::OnGrab() {
  StopRoutine("IEActiv");  // caught on its way to a slot: it stays where it is
  transform()->SetLocalScale(firstScale * 1.5f);
  // While held, the local scale is 1 whatever scaleStart is; OnLetGo goes back to firstScale.
  transform()->SetLocalScale(vec3(1));
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (mh_targetSpriteRenderer && ms_targetSprite) mh_targetSpriteRenderer->sprite = ms_targetSprite;
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
  if (c_clothesTarget) c_clothesTarget->ActivGame(idPos);
}

void C_ClothesMover::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, kDragZ});
}

RayProbe C_ClothesMover::DropProbe() const {
  // Without mh_ray the probe is centred on the garment itself, and without a collider its box has
  // zero size.
  const vec3 centre = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(centre, box, transform()->forward(), MoverKit::MatchName(nameTarget));
}

void C_ClothesMover::HighlightsOut() {
  if (c_target) c_target->DiactiGame();
  if (c_clothesTarget) c_clothesTarget->DiactiGame();
}

// While the bar slides, or another garment is on its way to it, a hanger garment is not
// dropped: two at once would both take the same hang slot.
void C_ClothesMover::OnMouseUp() {
  C_CupboardMananger* m = c_cupboardMananger.get();
  if (_activ && Hangs() && m && m->HangerBusy()) {
    // This path does not go through DragFlow::OnMouseUp, so it has to end the hold, restore the
    // scale and put out the highlights itself.
    isDown = false;
    transform()->SetLocalScale(firstScale);
    HighlightsOut();
    StartRoutine("IEReturn", IEReturn());
    return;
  }
  DragFlow::OnMouseUp();
}

void C_ClothesMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("clothes"));
  transform()->SetLocalScale(firstScale);
}

void C_ClothesMover::OnHit(const engine::RaycastHit& hit) {
  // Without the target its kind needs there is no landing point to ask for, so the hit is treated
  // as a miss.
  if ((Hangs() && !c_clothesTarget) || (!Hangs() && !c_target)) {
    OnMiss();
    return;
  }
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, false);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_clothe, 1);
  if (Hangs() && hit.transform && hit.transform->parent())
    transform()->SetParent(hit.transform->parent());
  // Has to come before the flight is started, or it would stop IEUsed as well.
  StopAllRoutines();
  _activ = false;
  isMoving = true;  // from the drop on, so the manager never re-slides it
  StartRoutine("IEUsed", IEUsed());
  HighlightsOut();
}

void C_ClothesMover::OnMiss() {
  StartRoutine("IEReturn", IEReturn());
  HighlightsOut();
}

void C_ClothesMover::OnLanded() {
  if (c_cupboardMananger) c_cupboardMananger->NextProduct(_usedPos.get(), this);
}

engine::Routine C_ClothesMover::IEUsed() {
  isMoving = true;
  engine::Log::Info("aaaaaaa:" + gameObject()->name + " isMoving:" + (isMoving ? "True" : "False"));
  vec3 g(0);
  _activ = false;
  engine::Transform* follow = nullptr;
  if (c_target && !Hangs()) g = c_target->ChangePos();
  if (c_clothesTarget && Hangs()) {
    // ChangePos comes first: it takes the slot, and GetbackupTf answers for the slot taken last.
    g = c_clothesTarget->ChangePos(gameObject());
    follow = c_clothesTarget->GetbackupTf();
  }
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(g), 1);
  if (idPos == 1) transform()->SetLocalScale({kSmallKindScale, kSmallKindScale, 1});
  co_await MoverKit::Motion(kFlightRate, [this, follow, g](float t) {
    if (follow) {  // the bar may be moving: aim at where the slot is now
      const vec3 b = follow->position();
      // Both are the last keys, at time 1. usedY has three keys, hence index 2, and its middle key
      // is left as it was.
      MoverKit::SetKey(usedX, 1, 1, b.x);
      MoverKit::SetKey(usedY, 2, 1, b.y);
    }
    const float z = g.z + (c_cupboardMananger ? c_cupboardMananger->ZIndex() : 0);
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), z});
  });
  isMoving = false;
  Landed();
  if (Hangs()) {
    // HangerBusy refuses other hanger drops during the flight, so the slot taken last is still
    // this garment's. The parent is set before NextTarget, which may send the bar away with the
    // garment on it.
    if (c_clothesTarget) transform()->SetParent(c_clothesTarget->GethangTf());
    GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
    if (auto* hang = transform()->parent()) GameUtil::DoScale(hang, 1.05f, 0.95f, 0.2f, 2);
    if (c_cupboardMananger) c_cupboardMananger->NextTarget();
  } else if (c_target) {
    transform()->SetParent(c_target->transform());
    GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
    if (auto* shelf = c_target->transform()->parent())
      GameUtil::DoScale(shelf, 1.05f, 0.95f, 0.2f, 2);
  }
}

engine::Routine C_ClothesMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  const vec3 from = transform()->position();
  // With no slot, both ends are the same point and the garment stays where it was let go.
  const vec3 to = _usedPos ? _usedPos->position() : from;
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(from), vec2(to));
  transform()->SetLocalScale({scaleStart, scaleStart, 1});
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    // z is left as it is on the way; _zStart is restored only after the motion.
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  const vec3 p = transform()->position();
  transform()->SetPosition({p.x, p.y, _zStart});
  Returned();
}

ENGINE_COMPONENT(C_ClothesMover, c_cupboardMananger, c_target, c_clothesTarget, mh_parent, mh_ray,
                 mh_targetSpriteRenderer, ms_targetSprite, ac_startX, ac_returnX, ac_returnY,
                 scaleStart, usedX, usedY, nameTarget, idPos);
