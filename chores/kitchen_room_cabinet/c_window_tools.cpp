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
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(g, 1.2f, 2);
}
}  // namespace

// ---- the bubble ----

void C_BubleWindow::SetCollide(bool on) {
  if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled = on;
}

void C_BubleWindow::StartGame() {
  transform()->SetLocalPosition(vec3(0));
  SetCollide(false);
  StopAllRoutines();
  counted_ = false;
}

void C_BubleWindow::ActivBuble(engine::Transform* ray, float delayTime) {
  StartRoutine("IEDelay", IEDelay(ray, delayTime));
}

engine::Routine C_BubleWindow::IEDelay(engine::Ref<engine::Transform> ray, float delayTime) {
  co_await engine::Seconds{delayTime};
  if (mh_buble) mh_buble->SetLocalScale({0, 0, 1});
  // Where the moving sponge's probe is now, one unit to its left.
  if (ray) {
    const vec3 r = ray->position();
    transform()->SetPosition({r.x - 1, r.y, transform()->position().z});
  }
  if (mh_spriteRenderer && !ms_sprite.empty())
    mh_spriteRenderer->sprite = ms_sprite[engine::Random::Range(0, int(ms_sprite.size()))];
  _color = engine::Color(1, 1, 1, 1);
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
  counted_ = false;
  StopRoutine("IEActivBuble");
  StopRoutine("IEWorkBuble");
  StartRoutine("IEActivBuble", IEActivBuble());
}

engine::Routine C_BubleWindow::IEActivBuble() {
  engine::Transform* pic = mh_buble.get();
  co_await MoverKit::Motion(1, [this, pic](float t) {
    const float s = ac_activBuble.Evaluate(t);
    if (pic) pic->SetLocalScale({s, s, 1});
  });
  ReloadedScale();
}

void C_BubleWindow::ReloadedScale() { StartRoutine("IEWorkBuble", IEWorkBuble()); }

engine::Routine C_BubleWindow::IEWorkBuble() {
  engine::Transform* pic = mh_buble.get();
  for (;;)  // the pulse repeats until the bubble's routines are stopped
    co_await MoverKit::Motion(0.3f, [this, pic](float t) {
      const float s = ac_workBuble.Evaluate(t);
      if (pic) pic->SetLocalScale({s, s, 1});
    });
}

void C_BubleWindow::EnableCollide() { SetCollide(true); }

bool C_BubleWindow::Apply(float amount) {
  if (counted_) return false;
  if (_color.a > 0.3f) {
    _color.a -= amount;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    return false;
  }
  counted_ = true;
  SetCollide(false);
  StopAllRoutines();
  transform()->SetLocalPosition(vec3(0));
  if (IWindowSteps* m = c_windowMananger.get()) m->AddCount();
  return true;
}

float C_BubleWindow::Progress() const {
  if (counted_) return 1;
  return std::clamp((1 - _color.a) / (6 * kWipe), 0.0f, 1.0f);  // six wipes to count
}

// ---- the sponge ----

C_WashingWindow::C_WashingWindow()
    : ScrubTool({.minStep = 1.0f, .tag = "Mud", .eventName = "washing_window"}) {}

void C_WashingWindow::ActivGame() {
  if (processBar) processBar->SetSize(0);
  for (auto& b : c_buble)
    if (b) b->StartGame();
  _bubleCount = _count = 0;
  vec3 p = transform()->localPosition();
  p.x = ac_startPosX.Evaluate(0);
  transform()->SetLocalPosition(p);
  _activ = false;
  if (mh_particle) mh_particle->SetActive(false);
  StopAllRoutines();
  StartRoutine("IEActivGame", IEActivGame());
}

engine::Routine C_WashingWindow::IEActivGame() {
  co_await SlideX(ac_startPosX, 1);
  ArrowOn(gameObject());
  _activ = true;
}

ScrubTool::Stroke C_WashingWindow::OnHit(engine::GameObject*, engine::Transform* probe, vec3) {
  if (_count >= kBubbles) return Stroke::Ignored;
  const int n = static_cast<int>(c_buble.size());
  if (soaps && soaps->Show(probe, 0.2f, transform()->parent())) {
    StartLoop(WorkLoop::WindowWash);
    if (_bubleCount < n && c_buble[_bubleCount]) c_buble[_bubleCount]->ActivBuble(probe, 0.3f);
    ++_bubleCount;
    ++_count;
  }
  if (_bubleCount >= n) _bubleCount = 0;
  if (_count > n) _count = n;
  if (_count == kBubbles) C_Particle::f_ActivParticle(transform()->position(), 0.1f, true);
  // The bar shows the share made (a whole-number quotient would stay empty until the end).
  if (_count <= kBubbles && processBar) processBar->Fill(float(_count) / kBubbles, true);
  return Stroke::Worked;
}

void C_WashingWindow::OnNoHit(bool anyCollider) {
  if (!anyCollider && mh_particle) mh_particle->SetActive(false);
}

void C_WashingWindow::OnReleased() {
  if (mh_particle) mh_particle->SetActive(false);
  _activ = false;
  if (_count < kBubbles) {
    StartRoutine("IEReturn", IEReturn());
    return;
  }
  for (auto& b : c_buble)
    if (b) b->EnableCollide();
  StartRoutine("IEDoneWork", IEDoneWork());
}

engine::Routine C_WashingWindow::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, 2);
  if (_count <= kBubbles - 1) _activ = true;
  ArrowOn(gameObject());
}

engine::Routine C_WashingWindow::IEDoneWork() {
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, 2);
  co_await SlideX(ac_startPosX, 2, true);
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
  if (isRotating) ResetWobble();
  isRotating = false;
  moveTimeCnt = 0;
  vec3 p = transform()->localPosition();
  p.x = ac_startPosX.Evaluate(0);
  transform()->SetLocalPosition(p);
  _activ = false;
}

void C_RegWindow::ActivGame() { StartRoutine("IEActivGame", IEActivGame()); }

engine::Routine C_RegWindow::IEActivGame() {
  co_await SlideX(ac_startPosX, 1);
  ArrowOn(gameObject());
  _activ = true;
}

void C_RegWindow::DoneWork() {
  _activ = false;
  if (isRotating) ResetWobble();
  StopRoutine("IEReturn");
  StartRoutine("IEDoneWork", IEDoneWork());
}

engine::Routine C_RegWindow::IEDoneWork() {
  StopLoop();
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, 2);
  co_await SlideX(ac_startPosX, 2, true);
}

void C_RegWindow::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& t : mh_rays) out.push_back(t.get());
}

void C_RegWindow::OnDragFrame() {
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}

ScrubTool::Stroke C_RegWindow::OnHit(engine::GameObject* hit, engine::Transform* probe, vec3) {
  if (dusts) dusts->Show(probe, 0.2f, nullptr);
  StartLoop(WorkLoop::WindowRag);
  auto* b = hit->GetComponent<C_BubleWindow>();
  if (!b) return Stroke::Ignored;
  return b->ClearBuble() ? Stroke::Cleared : Stroke::Worked;
}

void C_RegWindow::OnReleased() { StartRoutine("IEReturn", IEReturn()); }

engine::Routine C_RegWindow::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  co_await GlideAlong(ac_returnPosX, ac_returnPosY, 2);
  ArrowOn(gameObject());
}

ENGINE_COMPONENT(C_BubleWindow, c_windowMananger, mh_buble, mh_spriteRenderer, ms_sprite,
                 ac_activBuble, ac_workBuble);
ENGINE_COMPONENT(C_WashingWindow, c_WindowMananger, c_buble, mh_particle, mh_ray, ac_startPosX,
                 ac_returnPosX, ac_returnPosY, processBar, soaps);
ENGINE_COMPONENT(C_RegWindow, c_WindowMananger, mh_rays, ac_startPosX, ac_returnPosX, ac_returnPosY,
                 render, dusts);
