/*
 * Moves a watering can through a cycle of drag, pour and return, with active as the gate for
 * finger input. A drag that probes a plant not yet watered calls Used, which closes the gate,
 * glides to the plant and starts the pour animation. The end of that animation stops the sound and
 * the rocking, sends the can back and reports the plant to the chore. The gate opens again on
 * arrival, while the list of watered plants lasts until ActiveGame clears it.
 */
#include "chores/bathroom_game_greenhouse/watering_can.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "house/c_saund_mananger.h"
#include "house/sound_define.h"
#include "house/toolkit/c_arrows.h"

using engine::vec3;

namespace {
// Animation names on track 0. The idle one loops; the pour plays once, and its end is the signal
// that finishes the watering.
const char* kIdle = "1";
const char* kPour = "2";
}  // namespace

// Only direct children with fx_water in their name become spray points; deeper ones are not
// searched.
void BinhNuocTarget::Awake() {
  waterPsPoints.clear();
  for (engine::Transform* c : transform()->children())
    if (c->gameObject()->name.find("fx_water") != std::string::npos) waterPsPoints.push_back(c);
}

void BinhNuoc::Awake() {
  boxCollider = GetComponent<engine::BoxCollider>();
  binhNuocTargets.clear();
  if (anim) {
    // Initialize comes before state() is read, so that there is a state to subscribe to. The token
    // is kept for OnDestroy to remove the handler.
    anim->Initialize(false);
    if (auto* state = anim->state()) {
      engine::Ref<BinhNuoc> self = this;
      completeToken_ = state->Complete.Add([self](engine::TrackEntry* e) {
        if (self) self->HandleAnimComplete(e);
      });
    }
  }
  if (waterPs) waterPs->gameObject()->SetActive(false);
}

void BinhNuoc::OnDestroy() {
  if (anim && anim->valid() && completeToken_ >= 0) anim->state()->Complete.Remove(completeToken_);
  completeToken_ = -1;
}

// Hidden or left mid-pour: the pending start of the loop must not fire later, and a loop this
// can put on stops with it.
void BinhNuoc::OnDisable() { StopWatering(); }

void BinhNuoc::StopWatering() {
  StopRoutine("IEWater");
  loop_.Stop();
}

void BinhNuoc::ActiveGame(IDoneTuoiNuoc* iDoneTuoiNuoc) {
  doneTuoiNuoc = iDoneTuoiNuoc;
  active = false;
  mouseDown = false;
  pouring_ = false;
  if (anim && anim->state()) anim->state()->SetAnimation(0, kIdle, true);
  // Switching off a visible can also runs OnDisable, which cancels a pending or playing watering
  // sound.
  gameObject()->SetActive(false);
  binhNuocTargets.clear();
  binhNuocTarget = nullptr;
}

void BinhNuoc::StartGame() {
  // The can ignores the finger during the 0.5 s slide to local zero, the same ready place Return
  // uses.
  active = false;
  gameObject()->SetActive(true);
  engine::Ref<BinhNuoc> self = this;
  engine::DOLocalMove(transform(), vec3(0), 0.5f).OnComplete([self] {
    if (!self) return;
    self->active = true;
    if (auto* arrows = C_Arrows::mc_this.get())
      arrows->f_ActivArrow(self->gameObject(), 1.2f, 1.5f);
  });
}

void BinhNuoc::OnMouseDown() {
  // mouseDown stays set until the next ActiveGame, so the arrow is dismissed once, on the first
  // press.
  if (!active || mouseDown) return;
  if (auto* arrows = C_Arrows::mc_this.get()) arrows->f_DiectivArrow();
  mouseDown = true;
}

bool BinhNuoc::Watered(const BinhNuocTarget* target) const {
  return std::any_of(binhNuocTargets.begin(), binhNuocTargets.end(),
                     [&](const engine::Ref<BinhNuocTarget>& t) { return t.get() == target; });
}

RayProbe BinhNuoc::DropProbe() const {
  engine::vec2 box = boxCollider ? engine::vec2(boxCollider->size) : engine::vec2(0);
  vec3 c = transform()->position();
  c.z -= 2;
  // A plant already watered lets the probe go on with the next ray.
  return RayProbe::Five(c, box, transform()->forward(), [this](const engine::RaycastHit& h) {
    const std::string& n = h.gameObject->name;
    // A hit must have one of the two names, carry a BinhNuocTarget and not be watered yet.
    // OnMouseDrag relies on this when it uses the component without a null test.
    if (n != collideName1 && n != collideName2) return false;
    auto* t = h.gameObject->GetComponent<BinhNuocTarget>();
    return t && !Watered(t);
  });
}

void BinhNuoc::OnMouseDrag() {
  if (!active) return;
  // A press made while the can was still sliding in was ignored; calling it again here lets the
  // same held finger take over once the can is active.
  OnMouseDown();
  const engine::vec2 finger = MoverKit::PointerWorld();
  vec3 p = transform()->position();
  transform()->SetPosition(vec3(finger.x, finger.y, p.z));
  engine::RaycastHit hit;
  if (DropProbe().Cast(&hit) >= 0) Used(hit.gameObject->GetComponent<BinhNuocTarget>());
}

void BinhNuoc::OnMouseUp() {
  // A release during the glide or the pour is ignored, or it would pull the can away from the
  // plant.
  if (active) Return(nullptr);
}

void BinhNuoc::Used(BinhNuocTarget* target) {
  // The plant is recorded when the pour begins, so later probes skip it. From here active stays
  // false until Return has brought the can back.
  binhNuocTargets.push_back(target);
  active = false;
  binhNuocTarget = target;
  pouring_ = true;
  engine::Transform* tf = transform();
  const vec3 p = tf->position();
  // A plant without a pouring point is watered from where the can already is. Only x and y are
  // taken from the point; the can keeps its depth.
  const vec3 at = target->tuoiNuocPointTf ? target->tuoiNuocPointTf->position() : p;
  engine::Ref<BinhNuoc> self = this;
  engine::Ref<BinhNuocTarget> plant = target;
  engine::DOMove(tf, vec3(at.x, at.y, p.z), 0.5f).OnComplete([self, plant] {
    if (!self) return;
    engine::Transform* t = self->transform();
    if (self->anim && self->anim->state()) self->anim->state()->SetAnimation(0, kPour, false);
    // The can tips to -10 degrees, then rocks between -10 and 15, 0.3 s each way. The rocking has
    // no end of its own and runs until HandleAnimComplete kills it.
    engine::DOLocalRotate(t, vec3(0, 0, -10), 0.2f).OnComplete([self] {
      if (!self) return;
      engine::DOLocalRotate(self->transform(), vec3(0, 0, 15), 0.3f)
          .SetLoops(-1, engine::LoopType::Yoyo)
          .SetEase(engine::Ease::Linear);
    });
    if (plant) self->StartRoutine("IEWater", self->IEWater(plant.get()));
  });
}

engine::Routine BinhNuoc::IEWater(BinhNuocTarget* target) {
  engine::Ref<BinhNuocTarget> plant = target;
  co_await engine::Seconds{0.3f};
  // The sound starts before the spray is checked, so a plant without spray points is still heard
  // being watered.
  loop_.Start(WorkLoop::Watering);
  if (!plant || plant->waterPsPoints.empty() || !waterPs) co_return;
  const int n = static_cast<int>(plant->waterPsPoints.size());
  int i = engine::Random::Range(0, n);
  // With three or more points the last one used is drawn again: after 1, three points leave 0 or
  // 2. With a single point the redraw could loop forever, so smaller sets may repeat.
  if (n >= 3) {
    while (i == waterPointId) i = engine::Random::Range(0, n);
    waterPointId = i;
  }
  engine::Transform* point = plant->waterPsPoints[i].get();
  engine::Transform* spray = waterPs->transform();
  if (point) {
    const vec3 s = spray->position();
    spray->SetPosition(vec3(point->position().x, point->position().y, s.z));
  }
  waterPs->gameObject()->SetActive(true);
  waterPs->Play();
}

void BinhNuoc::HandleAnimComplete(engine::TrackEntry* trackEntry) {
  // The looping idle animation also raises Complete, so only the pour's end may pass.
  if (!trackEntry || trackEntry->animationName() != kPour) return;
  // A pour shorter than the wait would start the loop after the chore has stopped it.
  StopRoutine("IEWater");
  pouring_ = false;
  // The endless rocking must be killed before the can is turned upright, or both tweens would
  // fight over the rotation.
  engine::Tweens::Kill(transform());
  engine::DOLocalRotate(transform(), vec3(0), 0.1f);
  engine::Ref<BinhNuoc> self = this;
  Return([self] {
    if (self && self->anim && self->anim->state())
      self->anim->state()->SetAnimation(0, kIdle, true);
  });
  BinhNuocTarget* watered = binhNuocTarget.get();
  loop_.Stop();  // the chore stops it with the report as well
  // The report goes out as the can sets off back, not when it arrives.
  if (IDoneTuoiNuoc* r = doneTuoiNuoc.get()) r->DoneTuoiNuoc(watered);
}

// Both ways back end in arrive, which opens the gate and then runs comp. Input stays closed on the
// way, so a drag cannot compete with the returning tween.
void BinhNuoc::Return(std::function<void()> comp) {
  active = false;
  engine::Transform* tf = transform();
  engine::Ref<BinhNuoc> self = this;
  auto arrive = [self, comp] {
    if (!self) return;
    self->active = true;
    if (comp) comp();
  };
  // Only the return after a pour passes comp. If the finger is still down, the can waits 0.2 s and
  // then takes 0.2 s to reach it, active again after about 0.4 s; otherwise it goes to local zero
  // in 0.5 s.
  if (comp && engine::Input::GetMouseButton(0)) {
    Invoke("IEBackToFinger", 0.2f, [self, arrive] {
      if (!self) return;
      // The finger is read after the wait, so the can heads for where it is now and not where it
      // was when the pour ended.
      const engine::vec2 finger = MoverKit::PointerWorld();
      const float z = self->transform()->position().z;
      engine::DOMove(self->transform(), vec3(finger.x, finger.y, z), 0.2f).OnComplete(arrive);
    });
    return;
  }
  engine::DOLocalMove(tf, vec3(0), 0.5f).OnComplete(arrive);
}

ENGINE_COMPONENT(BinhNuocTarget, tuoiNuocPointTf);
ENGINE_COMPONENT(BinhNuoc, anim, collideName1, collideName2, waterPs);
