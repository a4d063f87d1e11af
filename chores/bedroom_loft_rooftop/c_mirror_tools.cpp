/*
 * Gives the mirror its soap bubbles and wears them away again. The sponge adds to its SoapSponge
 * base a hint, a log line and the report that it has left, upon which the chore activates the rag.
 * The rag's probes wear down the bubbles they meet. A vanishing bubble first advances the rag's
 * count and bar, then reports to the chore, which on the last bubble calls the rag's DoneWork
 * inside that same hit.
 */
#include "chores/bedroom_loft_rooftop/c_mirror_tools.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

using engine::vec3;

namespace {
void ArrowOn(engine::GameObject* g) {
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(g, 1.2f, 2);
}
// A position as the log lines write it: "(x, y, z)" with two decimals.
std::string Text(vec3 v) {
  char buf[96];
  // snprintf cuts the text to the buffer, so huge coordinates shorten the log line and cannot
  // overrun it.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

// ---- the bubble ----

void C_BubleMirror::OnPlaced() {
  engine::Log::Info("transform.position:" + Text(transform()->position()));
}

bool C_BubleMirror::ClearBuble(const std::function<void()>& action) {
  // Wearing by frame time makes the wiping time independent of the frame rate. From alpha 1 down
  // to 0.2 takes about 0.8 s of one hit per frame, and half that with two probes on the bubble.
  return Wipe(engine::Time::deltaTime, action);
}

bool C_BubleMirror::Wipe(float amount, const std::function<void()>& action) {
  if (gone_) return false;  // a vanished bubble is counted once
  if (_color.a > kGoneAt) {
    _color.a -= amount;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    return false;
  }
  // Set before the calls below, so a hit arriving during them is turned away. The action runs
  // before the report because the report for the last bubble starts the rag's ending, and the bar
  // should be full by then.
  gone_ = true;
  if (action) action();
  if (IMirrorSteps* m = c_wirrorManager.get()) m->AddCount();
  SetCollide(false);
  if (mh_buble) mh_buble->gameObject()->SetActive(false);
  StopAllRoutines();
  return true;
}

float C_BubleMirror::Progress() const {
  // Maps alpha 1 to 0 and alpha 0.2 to 1: at 0.6 it gives 0.4 / 0.8 = 0.5. The clamp covers an
  // alpha worn slightly below 0.2, where the value is already 1 though one more hit is needed.
  return gone_ ? 1 : std::clamp((1 - _color.a) / (1 - kGoneAt), 0.0f, 1.0f);
}

// ---- the sponge ----

C_WashingMirror::C_WashingMirror()
    : SoapSponge(kBubbles, {.minStep = 1.0f, .tag = "Mud", .eventName = "WashingMirror"}) {}

void C_WashingMirror::OnSoapStep(engine::Transform* probe) {
  if (probe) engine::Log::Info("rayyyyyyyyyyyy:" + Text(probe->position()));
}

// The hint comes after the first slide in only, never after a return.
void C_WashingMirror::OnReady(bool first) {
  if (first) ArrowOn(gameObject());
}

void C_WashingMirror::OnLeft() {
  if (IMirrorSteps* m = c_mirrorMananger.get()) m->ActivReg();
}

// ---- the rag ----

C_RegMirror::C_RegMirror()
    : ScrubTool({.minStep = 0.3f,
                 .tag = "Buble",
                 .wobble = Wobble::Turn,
                 .wobbleSize = 30,
                 .eventName = "RegMirror",
                 .cast = Cast::Every,
                 .pressEachHold = true,
                 .catchOnReturn = true}) {}

void C_RegMirror::StartGame() {
  StopAllRoutines();
  // Must come before isRotating is cleared below, or the test would fail and the rag could start
  // the new play still tilted.
  if (isRotating) ResetWobble();
  isDown = false;
  isRotating = false;
  // The slide-in curve's value at 0 is the parked x, so the later slide begins without a jump.
  transform()->SetLocalPosition({ac_startPosX.Evaluate(0), 0, 0});
  _activ = false;
  rorateTimeCnt = 0;
}

void C_RegMirror::ActivGame() {
  StartRoutine("IEActivGame", IEActivGame());
  if (processBar) processBar->SetSize(0);
  _count = 0;
}

engine::Routine C_RegMirror::IEActivGame() {
  co_await SlideX(ac_startPosX, 1);
  ArrowOn(gameObject());
  // Switched on only after the slide, so that the drag and the slide do not both set the position.
  _activ = true;
}

void C_RegMirror::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& t : mh_rays) out.push_back(t.get());
}

ScrubTool::Stroke C_RegMirror::OnHit(engine::GameObject* hit, engine::Transform* probe, vec3) {
  auto* b = hit->GetComponent<C_BubleMirror>();
  if (!b) return Stroke::Ignored;
  StartLoop(WorkLoop::WindowRag);
  const bool gone = b->ClearBuble([this] {
    // Runs once per bubble, on the hit that ends it. Three bubbles of twelve fill the bar to 0.25,
    // and a count beyond twelve leaves the bar as it is.
    ++_count;
    if (_count <= C_WashingMirror::kBubbles && processBar)
      processBar->Fill(float(_count) / C_WashingMirror::kBubbles, true);
  });
  if (gone) return Stroke::Ignored;  // no wobble and no rest for the hit that ends a bubble
  if (dusts) dusts->Show(probe, 0.2f, nullptr);
  return Stroke::Worked;
}

void C_RegMirror::OnReleased() { StartRoutine(kReturn, IEReturn()); }

engine::Routine C_RegMirror::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, kReturnRate);
}

void C_RegMirror::DoneWork() {
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
  _activ = false;
  // The rag may be gliding home when the last bubble goes, since it can still work on the way.
  // Without this stop, two routines would move it at once.
  StopRoutine(kReturn);
  StartRoutine("IEDoneWork", IEDoneWork());
}

engine::Routine C_RegMirror::IEDoneWork() {
  // The swing and the working sound are ended first, as the last hit can come in the middle of a
  // turn.
  if (isRotating) ResetWobble();
  StopLoop();
  co_await FinishingRun(ac_returnPosX, ac_returnPosY, ac_startPosX, 2);
}

ENGINE_DERIVED_COMPONENT(C_BubleMirror, SoapBubble, c_wirrorManager);
ENGINE_COMPONENT(C_WashingMirror, c_mirrorMananger, c_buble, mh_ray, ac_startPosX, ac_returnPosX,
                 ac_returnPosY, processBar, soaps);
ENGINE_COMPONENT(C_RegMirror, mh_rays, ac_startPosX, ac_returnPosX, ac_returnPosY, dusts,
                 processBar);
