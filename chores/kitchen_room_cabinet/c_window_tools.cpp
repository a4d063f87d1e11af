/*
 * Turns strokes of the two tools into the steps of the window chore. The sponge and the rag fill
 * in hooks of the shared scrub-tool code, which decides when a stroke, a miss or a release
 * happens. The sponge's leaving is passed on as ActivReg; the rag's strokes fade the bubbles, and
 * each bubble reports its last wipe itself as AddCount. The final report comes back to the rag as
 * DoneWork, while its own OnHit is still running.
 */
#include "chores/kitchen_room_cabinet/c_window_tools.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mover_kit.h"

using engine::vec3;

namespace {
void ArrowOn(engine::GameObject* g) {
  // Without an arrow object in the scene the hint is simply left out.
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(g, 1.2f, 2);
}
}  // namespace

// ---- the bubble ----

bool C_BubleWindow::Apply(float amount) {
  if (counted_) return false;
  // From opaque, five wipes give 0.85, 0.70, 0.55, 0.40 and 0.25; the sixth finds 0.25, no longer
  // above 0.3, and falls through to the count.
  if (_color.a > 0.3f) {
    _color.a -= amount;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    return false;
  }
  // Set before AddCount, which may run the whole win; later wipes then return at the top and the
  // bubble is counted once.
  counted_ = true;
  SetCollide(false);
  StopAllRoutines();
  transform()->SetLocalPosition(vec3(0));
  if (IWindowSteps* m = c_windowMananger.get()) m->AddCount();
  return true;
}

float C_BubleWindow::Progress() const {
  if (counted_) return 1;
  // Six wipes of 0.15 make 0.9, so after five the result is 0.75 / 0.9, about 0.83; only the
  // counting wipe brings it to 1.
  return std::clamp((1 - _color.a) / (6 * kWipe), 0.0f, 1.0f);  // six wipes to count
}

// ---- the sponge ----

C_WashingWindow::C_WashingWindow()
    : SoapSponge(kBubbles, {.minStep = 1.0f, .tag = "Mud", .eventName = "washing_window"}) {}

void C_WashingWindow::ActivGame() {
  if (mh_particle) mh_particle->SetActive(false);
  SoapSponge::ActivGame();
}

void C_WashingWindow::OnNoHit(bool anyCollider) {
  // The particle object is hidden only when the probe met nothing at all; a hit on some other
  // collider leaves it as it is.
  if (!anyCollider && mh_particle) mh_particle->SetActive(false);
}

void C_WashingWindow::OnReleased() {
  if (mh_particle) mh_particle->SetActive(false);
  SoapSponge::OnReleased();
}

void C_WashingWindow::OnReady(bool) { ArrowOn(gameObject()); }

void C_WashingWindow::OnLeft() {
  if (IWindowSteps* m = c_WindowMananger.get()) m->ActivReg();
}

// ---- the rag ----

C_RegWindow::C_RegWindow()
    : ScrubTool({.minStep = 0.3f,
                 .tag = "Buble",
                 .wobble = Wobble::Bob,
                 .wobbleSize = 0.5f,
                 .eventName = "reg_window",
                 .catchOnReturn = true}) {}

void C_RegWindow::StartGame() {
  StopAllRoutines();
  // The wobble is undone while the flag still tells that one was running; the flag is cleared
  // afterwards.
  if (isRotating) ResetWobble();
  isRotating = false;
  moveTimeCnt = 0;
  vec3 p = transform()->localPosition();
  // Only x goes to the start of the slide-in curve; y and z stay where the rag was left.
  p.x = ac_startPosX.Evaluate(0);
  transform()->SetLocalPosition(p);
  _activ = false;
}

void C_RegWindow::ActivGame() { StartRoutine("IEActivGame", IEActivGame()); }

engine::Routine C_RegWindow::IEActivGame() {
  co_await SlideX(ac_startPosX, 1);
  ArrowOn(gameObject());
  // The rag becomes active only after the slide has ended, so the slide and a drag do not both
  // move it.
  _activ = true;
}

void C_RegWindow::DoneWork() {
  _activ = false;
  if (isRotating) ResetWobble();
  // A glide home may still be running; it is stopped so that two routines do not write the
  // position together.
  StopRoutine("IEReturn");
  StartRoutine("IEDoneWork", IEDoneWork());
}

engine::Routine C_RegWindow::IEDoneWork() {
  StopLoop();
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, 2);
  co_await SlideX(ac_startPosX, 2, true);
}

void C_RegWindow::ProbePoints(std::vector<engine::Transform*>& out) {
  // The order of mh_rays is kept, as the probes are tried in that order.
  for (auto& t : mh_rays) out.push_back(t.get());
}

void C_RegWindow::OnDragFrame() {
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}

ScrubTool::Stroke C_RegWindow::OnHit(engine::GameObject* hit, engine::Transform* probe, vec3) {
  if (dusts) dusts->Show(probe, 0.2f, nullptr);
  // The loop starts before the wipe: the last bubble's wipe leads to DoneWork, whose routine stops
  // the loop, and a later start would leave it playing.
  StartLoop(WorkLoop::WindowRag);
  auto* b = hit->GetComponent<C_BubleWindow>();
  // A hit without the bubble component has already shown dust and started the sound, but counts as
  // no work.
  if (!b) return Stroke::Ignored;
  return b->ClearBuble() ? Stroke::Cleared : Stroke::Worked;
}

void C_RegWindow::OnReleased() { StartRoutine("IEReturn", IEReturn()); }

engine::Routine C_RegWindow::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, 2);
  ArrowOn(gameObject());
}

ENGINE_DERIVED_COMPONENT(C_BubleWindow, SoapBubble, c_windowMananger);
ENGINE_COMPONENT(C_WashingWindow, c_WindowMananger, c_buble, mh_particle, mh_ray, ac_startPosX,
                 ac_returnPosX, ac_returnPosY, processBar, soaps);
ENGINE_COMPONENT(C_RegWindow, c_WindowMananger, mh_rays, ac_startPosX, ac_returnPosX, ac_returnPosY,
                 render, dusts);
