/*
 * Drives the plank and the nail box from hand-out to landing. StartGame parks the piece and lists
 * its free targets, and ActivGame sets _activ, which lets the shared Update read the finger. A
 * press activates the listed targets; a release probes for one, and Aim either stores it for the
 * flight or refuses it, which sends the piece falling. At the flight's end Arrived settles the
 * target, strikes it off the list, parks the piece and reports to the manager.
 */
#include "chores/bedroom_loft_rooftop/stairs_plank_nail.h"

#include <algorithm>

#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);

// Drops x from the list and leaves the piece itself alone; a list without x stays as it was.
template <class T>
void Erase(std::vector<T*>& l, T* x) {
  l.erase(std::remove(l.begin(), l.end(), x), l.end());
}
}  // namespace

// ---- the shared carry

void StairsCarry::Awake() { boxCollider = GetComponent<engine::BoxCollider>(); }

// The rays start from ProbeCentre, which for the nail is its tip, and meet just the derived tool's
// tag. Without a collider the box size is zero.
RayProbe StairsCarry::DropProbe() const {
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(ProbeCentre(), box, transform()->forward(), MoverKit::MatchTag(Tag()));
}

void StairsCarry::Update() {
  if (!_activ) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
    TargetsOn();
  }
  if (engine::Input::GetMouseButton(0)) {
    const vec2 p = MoverKit::PointerWorld();
    transform()->SetPosition({p.x, p.y, transform()->position().z});
    if (engine::Transform* pic = Picture()) pic->SetLocalRotation(kIdentity);
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    engine::RaycastHit hit;
    // Aim runs after a successful cast because it reads the hit; a hit it refuses, such as a step
    // already laid, counts as a miss.
    if (DropProbe().Cast(&hit) >= 0 && Aim(hit)) {
      _posTarget = hit.transform->position();
      StartRoutine("IEUsed", IEUsed());
    } else {
      StartRoutine("IEReturn", IEReturn());
    }
  }
}

engine::Routine StairsCarry::IEUsed() {
  // Cleared before the flight so that Update stops moving the piece to the finger while the curves
  // move it.
  _activ = false;
  const vec3 from = transform()->position();
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(from), vec2(_posTarget));
  co_await MoverKit::Motion(kFlightRate, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  Arrived();
}

engine::Routine StairsCarry::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  // With the flag down here, finding it up inside the loop can mean just one thing: ActivGame ran
  // during the fall. Left alone, the fall covers 1.5 s at 16 units a second, 24 units in all.
  _activ = false;
  TargetsOff();
  const float r = engine::Random::Range(-1.0f, 1.0f);
  float t = 0;
  while (t < kFallEnd) {
    if (_activ) co_return;  // taken again from its button: the finger has it now
    const float dt = engine::Time::deltaTime;
    t += kFallRate * dt;
    if (engine::Transform* pic = Picture()) pic->Rotate(vec3(0, 0, r * kSpin * dt));
    transform()->Translate(vec3(0, -kFallSpeed * dt, 0));
    co_await engine::NextFrame{};
  }
}

// ---- the plank

void C_StepInstrument::StartGame() {
  // An old flight must stop before the list is refilled, or its Arrived would use up a step of the
  // new game.
  StopRoutine("IEUsed");
  StopRoutine("IEReturn");
  transform()->SetLocalPosition(kPark);
  _activ = false;
  _usedTarget = nullptr;
  l_allStep.clear();
  for (auto& s : c_stepTarget) {
    if (!s) continue;
    l_allStep.push_back(s.get());
    s->Diactiv();
  }
}

void C_StepInstrument::ActivGame() {
  _activ = true;
  // A fall leaves the picture at a random angle, so it is set upright again at hand-out.
  if (mh_stairs) mh_stairs->SetLocalRotation(kIdentity);
}

void C_StepInstrument::TargetsOn() {
  for (auto* s : l_allStep) s->Activ();
}

void C_StepInstrument::TargetsOff() {
  for (auto* s : l_allStep) s->Diactiv();
}

// The probe's tag fits a laid step too, so membership of l_allStep is what decides whether the
// step is free.
bool C_StepInstrument::Aim(const engine::RaycastHit& hit) {
  auto* s = hit.gameObject->GetComponent<C_StepTarget>();
  if (!s || std::find(l_allStep.begin(), l_allStep.end(), s) == l_allStep.end()) return false;
  _usedTarget = s;
  return true;
}

void C_StepInstrument::Arrived() {
  // Comes before Used: the target is still in the list, and Diactiv would otherwise run on the
  // step just laid.
  TargetsOff();
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_wood, 1);
  C_StepTarget* step = _usedTarget;
  _usedTarget = nullptr;
  if (step) {
    step->Used();
    Erase(l_allStep, step);
  }
  // Parked after the particles, which need the landing position.
  transform()->SetLocalPosition(kPark);
  StairsPulse(transform(), 1, 0.9f);
  if (step) StairsPulse(StairsUp(step->transform(), 2), 1.05f, 0.95f);
  if (c_stairsMananger) c_stairsMananger->DoneWorkInstrument(0);
}

// ---- the nail box

void C_Nail::StartGame() {
  StopRoutine("IEUsed");
  StopRoutine("IEReturn");
  transform()->SetLocalPosition(kPark);
  _activ = false;
  _usedTarget = nullptr;
  l_allMark.clear();
  for (auto& m : c_markTarget) {
    if (!m) continue;
    l_allMark.push_back(m.get());
    m->Diactiv();
  }
}

void C_Nail::ActivGame(int idBolt) {
  // A negative idBolt turns into a huge index in the cast, so StairsAt finds no entry and returns
  // null for it as well.
  const engine::SpriteRef* pic = StairsAt(ms_usedSprite, size_t(idBolt), this, "ms_usedSprite");
  if (!pic || idBolt < 0) return;  // no picture for that kind: nothing is handed out
  _idSprite = idBolt;
  if (mh_nail) mh_nail->SetLocalRotation(kIdentity);
  if (mh_SpriteRenderer) mh_SpriteRenderer->sprite = *pic;
  _activ = true;
}

void C_Nail::TargetsOn() {
  for (auto* m : l_allMark) m->Activ();
}

void C_Nail::TargetsOff() {
  for (auto* m : l_allMark) m->Diactiv();
}

bool C_Nail::Aim(const engine::RaycastHit& hit) {
  auto* m = hit.gameObject->GetComponent<C_MarkTarget>();
  if (!m || std::find(l_allMark.begin(), l_allMark.end(), m) == l_allMark.end()) return false;
  _usedTarget = m;
  return true;
}

void C_Nail::Arrived() {
  TargetsOff();
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_nail, 1);
  C_MarkTarget* mark = _usedTarget;
  _usedTarget = nullptr;
  // A missing head picture does not stop the work: the mark is still used, with a null sprite, and
  // leaves the free list.
  const engine::SpriteRef* head = StairsAt(ms_markSprite, size_t(_idSprite), this, "ms_markSprite");
  if (mark) {
    mark->Used(head ? *head : nullptr, _idSprite);
    Erase(l_allMark, mark);
  }
  transform()->SetLocalPosition(kPark);
  // Shifts the kind past the plank's 0: a nail (0) reports 1 and a screw (1) reports 2, the
  // numbering of _idInstrument.
  if (c_stairsMananger) c_stairsMananger->DoneWorkInstrument(_idSprite + 1);
  StairsPulse(transform(), 1, 0.9f);
  if (mark) StairsPulse(StairsUp(mark->transform(), 3), 1.05f, 0.95f);
}

ENGINE_COMPONENT(C_StepInstrument, c_stairsMananger, c_stepTarget, mh_stairs, ac_returnX,
                 ac_returnY);
ENGINE_COMPONENT(C_Nail, c_stairsMananger, c_markTarget, mh_ray, mh_nail, mh_SpriteRenderer,
                 ms_usedSprite, ms_markSprite, ac_returnX, ac_returnY);
