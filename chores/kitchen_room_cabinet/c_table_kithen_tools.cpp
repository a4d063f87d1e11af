/*
 * Implements the pieces, stains and rag that feed the kitchen table's counter. A piece is dragged
 * and then flies to its target or glides back, reporting when it has landed. The rag slides in on
 * ActivGame; its hits call Used on a stain, which fades and reports once it is faint enough. That
 * report can come back to the rag as DiactivGame while the rag's OnHit is still running, so the
 * order of steps there matters.
 */
#include "chores/kitchen_room_cabinet/c_table_kithen_tools.h"

#include "engine/core/time.h"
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

// ---- a piece of tableware ----

void C_Dishes_3::Awake() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  boxCollider = GetComponent<engine::BoxCollider>();
  firstScale = transform()->localScale();
}

// Leaves _activ as it is; C_TableKithenMananger::StartGame sets it right after this call, so the
// piece can be grabbed during its scale-in.
void C_Dishes_3::StartGame(engine::GameObject* parent) {
  isDown = false;
  if (parent) {
    _startPos = parent->transform()->position();
    transform()->SetParent(parent->transform());
  }
  firstScale = transform()->localScale();
  transform()->SetLocalPosition(vec3(0));
  if (c_target) c_target->StartGame();
  StartRoutine("IEActiv", IEActiv());
}

engine::Routine C_Dishes_3::IEActiv() {
  co_await MoverKit::Motion(kIntroRate, [this](float t) {
    const float v = ac_scaleStart.Evaluate(t);
    transform()->SetLocalScale({v, v, 1});
  });
}

void C_Dishes_3::OnGrab() {
  // Taken while it still scales in: the scale-in would pull against the held size.
  StopRoutine("IEActiv");
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::DishesTake, 1);
  if (c_target) c_target->ActivGame(spriteRenderer ? spriteRenderer->sprite : nullptr);
}

void C_Dishes_3::OnFollow(vec2 finger) { transform()->SetPosition({finger.x, finger.y, kHeldZ}); }

RayProbe C_Dishes_3::DropProbe() const {
  // A missing collider gives a zero size, so the probe has no box to spread its rays over.
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(transform()->position(), box, transform()->forward(),
                        MoverKit::MatchName(_name));
}

void C_Dishes_3::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("table_kitchen"));
  transform()->SetLocalScale(firstScale);
}

void C_Dishes_3::OnHit(const engine::RaycastHit&) {
  if (c_target) c_target->DiactiGame();
  // With no target the piece glides back as after a miss, without the drop's particle and sound.
  if (!c_target) {
    StartRoutine("IEReturn", IEReturn());
    return;
  }
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  _activ = false;
  // The goal is passed by value, so the routine keeps its own copy for the whole flight.
  StartRoutine("IEUsed", IEUsed(c_target->ChangePos()));
}

void C_Dishes_3::OnMiss() {
  if (c_target) c_target->DiactiGame();
  StartRoutine("IEReturn", IEReturn());
}

void C_Dishes_3::OnLanded() {
  if (ITableKithenCount* m = c_tableKithenMananger.get()) m->AddCount(_id);
}

engine::Routine C_Dishes_3::IEUsed(vec3 goal) {
  _activ = false;
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(goal), 1);
  co_await MoverKit::Motion(kFlightRate, [this, goal](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), goal.z});
  });
  // Parented before Landed(), because the last landing starts the salver's slide out and the piece
  // has to hang on mh_parent by then to travel with it.
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  Landed();
}

engine::Routine C_Dishes_3::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->position()), vec2(_startPos));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  const vec3 p = transform()->position();
  // The glide keeps the held depth, so the start point's z is put back here, before the piece is
  // reported as returned.
  transform()->SetPosition({p.x, p.y, _startPos.z});
  Returned();
}

// ---- a stain ----

void C_MudKithen::StartGame() {
  // A random sprite is drawn only if renewSprite is set and the list has entries; otherwise the
  // stain keeps the sprite it has.
  if (renewSprite && mh_SpriteRenderer && !ms_sprite.empty())
    mh_SpriteRenderer->sprite = ms_sprite[engine::Random::Range(0, int(ms_sprite.size()))];
  _color = engine::Color(1, 1, 1, 1);
  if (mh_SpriteRenderer) mh_SpriteRenderer->color = _color;
  timeCnt = 0;
}

bool C_MudKithen::Apply(float amount) {
  _color.a -= amount;
  if (mh_SpriteRenderer) mh_SpriteRenderer->color = _color;
  // The test is strict. Fifteen wipes of 0.05 leave about 0.25; the sixteenth would leave exactly
  // 0.2 on paper, but the rounded float ends just below it and clears the stain. Another wipe size
  // or number type can shift this by one wipe.
  if (!(_color.a < 0.2f)) return false;
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
  if (ITableKithenCount* m = c_tableKithenMananger.get()) m->AddCount(_id);
  gameObject()->SetActive(false);
  return true;
}

// ---- the rag ----

C_RegKithen::C_RegKithen()
    : ScrubTool({.minStep = 0.5f,
                 .tag = "Mud",
                 .wobble = Wobble::Turn,
                 .wobbleSize = 25,
                 .killBeforeWobble = true,
                 .eventName = "reg_kitchen"}) {}

// Taken once, so each StartGame can put the rag back where the layout had it, wherever the last
// round left it.
void C_RegKithen::Awake() { firstPos = transform()->position(); }

void C_RegKithen::StartGame() {
  StopAllRoutines();
  StopLoop();
  // The wobble is undone while isRotating still tells that one is running; clearing the flag first
  // would leave the rag tilted.
  if (isRotating) ResetWobble();
  isRotating = false;
  _activ = false;
  rotateTimeCnt = 0;
  transform()->SetPosition(firstPos);
}

void C_RegKithen::ActivGame() {
  // Stores the rotation at rest before any rubbing can turn the rag.
  localRotateOnActiveGame = transform()->localRotation();
  StartRoutine("IEActiv", IEActiv());
}

engine::Routine C_RegKithen::IEActiv() {
  co_await SlideX(ac_startMove, 1.5f);
  // Where it has come to is home for the returns.
  const vec3 l = transform()->localPosition();
  MoverKit::SetKey(ac_returnX, 1, 1, l.x);
  MoverKit::SetKey(ac_returnY, 1, 1, l.y);
  // Set after both return keys are written, so a release can't start a glide towards an old home.
  _activ = true;
}

void C_RegKithen::DiactivGame() {
  _activ = false;
  StopLoop();  // the rubbing ends with the chore
  if (isRotating) ResetWobble();
  // A return still gliding would move the rag against the slide out, and at its end would set
  // _activ again after the chore is over.
  StopRoutine("IEReturn");
  StartRoutine("IEDiactiv", IEDiactiv());
}

engine::Routine C_RegKithen::IEDiactiv() {
  const vec3 l = transform()->localPosition();
  // Only the x goal is new; y aims at the present height, so the rag leaves sideways.
  MoverKit::SetKey(ac_returnX, 1, 1, -2.5f);
  MoverKit::SetKey(ac_returnY, 1, 1, l.y);
  co_await GlideAlong(ac_returnX, ac_returnY, 1.5f);
}

void C_RegKithen::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& t : mh_rays) out.push_back(t.get());
}

ScrubTool::Stroke C_RegKithen::OnHit(engine::GameObject* hit, engine::Transform*, vec3 at) {
  auto* stain = hit->GetComponent<C_MudKithen>();
  // Something hit that carries no C_MudKithen starts no loop and counts as no stroke.
  if (!stain) return Stroke::Ignored;
  // Started before Used(), since clearing the last stain calls DiactivGame from inside that call.
  // Its StopLoop has to come after this start, or the rub loop would go on after the chore.
  StartLoop(WorkLoop::Rub);
  int id = 0;
  const bool cleared = stain->Used(id);
  // The puff sits at the hit point in x and y but takes its depth from the rag, 0.01 lower: a rag
  // at z -2 gives -2.01.
  const vec3 p{at.x, at.y, transform()->position().z - 0.01f};
  if (id == 1 && dust1) dust1->Show(p, false, 0.2f);
  if (id == 2 && dust2) dust2->Show(p, false, 0.2f);
  if (id == 3 && dust_water) dust_water->Show(p, false, 0.1f);
  return cleared ? Stroke::Cleared : Stroke::Worked;
}

void C_RegKithen::OnReleased() { StartRoutine("IEReturn", IEReturn()); }

engine::Routine C_RegKithen::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  // No touches during the glide home. They come back only when it has run to its end, which is why
  // DiactivGame can stop this routine and leave the rag inactive.
  _activ = false;
  co_await GlideAlong(ac_returnX, ac_returnY, 2);
  _activ = true;
}

ENGINE_COMPONENT(C_Dishes_3, c_tableKithenMananger, c_target, mh_parent, ac_scaleStart, ac_returnX,
                 ac_returnY, usedX, usedY, soundDefine, _id, _name);
ENGINE_COMPONENT(C_MudKithen, c_tableKithenMananger, mh_SpriteRenderer, ms_sprite, _id,
                 renewSprite);
ENGINE_COMPONENT(C_RegKithen, c_arrows, mh_rays, ac_startMove, ac_returnX, ac_returnY, dust1, dust2,
                 dust_water);
