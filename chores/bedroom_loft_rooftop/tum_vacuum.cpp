#include "chores/bedroom_loft_rooftop/tum_vacuum.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/toolkit/mud.h"

// No minimum step: a vacuum held still keeps sucking, one step a frame.
C_Tum_Vacuum::C_Tum_Vacuum()
    : ScrubTool({.minStep = 0,
                 .gate = Gate::Distance,
                 .probe = Probe::Forward,
                 .tag = "Mud",
                 .wobble = Wobble::None,
                 .wobbleSize = 0,
                 .killBeforeWobble = false,
                 .restTime = 0.5f,
                 .eventName = "",
                 .fixedZ = false,
                 .followZ = 0}) {}

void C_Tum_Vacuum::ClearSprite() { ClearOverlay(mh_spriteRenderer.get()); }

void C_Tum_Vacuum::EffectOff() {
  if (!vaccumPs) return;
  if (vaccumPs->isPlaying()) vaccumPs->Stop();
  if (vaccumPs->gameObject()->activeSelf()) vaccumPs->gameObject()->SetActive(false);
}

void C_Tum_Vacuum::StartGame() {
  isDown = _activ = _done = false;
  _time = 0;
  ClearSprite();
  StopRoutine("IEReturn");
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_Tum_Vacuum::IEStartGame() {
  co_await SlideX(ac_startGame, kSlideRate);
  _activ = true;
}

void C_Tum_Vacuum::WaiteVacuum() {
  EffectOff();
  _done = true;
  WaiteVacuum1(true);
}

void C_Tum_Vacuum::WaiteVacuum1(bool force) {
  if (!force && isDown) return;  // the release sends it home
  _activ = false;
  StopLoop();
  ClearSprite();
  GoHome();
}

void C_Tum_Vacuum::GoHome() {
  StopRoutine("IEReturn");  // a second glide on the same curves would fight the first
  StartRoutine("IEReturn", IEReturn());
}

void C_Tum_Vacuum::OnPressed() {
  if (isDown) return;
  if (vaccumPs) {
    if (!vaccumPs->gameObject()->activeSelf()) vaccumPs->gameObject()->SetActive(true);
    if (vaccumPs->isStopped()) vaccumPs->Play();
  }
  isDown = true;
}

void C_Tum_Vacuum::OnDragFrame() {
  OnPressed();
  StartLoop(WorkLoop::Vacuum);
  if (_done)
    ClearSprite();
  else
    FlipBook(_time, mh_spriteRenderer.get(), ms_sprite, engine::Time::deltaTime);
}

void C_Tum_Vacuum::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& r : mh_rays) out.push_back(r.get());
}

// A collider tagged as dirt that carries no spot is passed over like any other.
RayProbe C_Tum_Vacuum::StrokeProbe(std::vector<engine::Transform*>* from) {
  RayProbe p = ScrubTool::StrokeProbe(from);
  p.match = [tagged = p.match](const engine::RaycastHit& h) {
    return tagged(h) && h.gameObject && h.gameObject->GetComponent<Mud>();
  };
  return p;
}

ScrubTool::Stroke C_Tum_Vacuum::OnHit(engine::GameObject* hit, engine::Transform* probe,
                                      engine::vec3) {
  StartLoop(WorkLoop::Rub);  // only when the vacuum's own loop is not on already
  Mud* spot = hit->GetComponent<Mud>();
  const bool cleared = spot->Used();
  if (probe) {
    if (spot->dustId == 1 && dust1) dust1->Show(probe, kDust1Gap, nullptr);
    if (spot->dustId == 2 && dust2) dust2->Show(probe, kDust2Gap, nullptr);
  }
  return cleared ? Stroke::Cleared : Stroke::Worked;
}

void C_Tum_Vacuum::OnMouseUp() {
  isDown = false;
  EffectOff();
  ScrubTool::OnMouseUp();  // the loop stops; an active vacuum then goes home
}

void C_Tum_Vacuum::OnReleased() {
  ClearSprite();
  GoHome();
}

// Switched off with its scenery, perhaps under a finger: the loop and the effect stop with it.
void C_Tum_Vacuum::OnDisable() {
  ScrubTool::OnDisable();
  isDown = false;
  EffectOff();
}

engine::Routine C_Tum_Vacuum::IEReturn() {
  _activ = false;
  ClearSprite();
  co_await GlideAlong(ac_returnX, ac_returnY, kReturnRate);
  if (!_done) {
    _activ = true;
    co_return;
  }
  co_await SlideX(ac_startGame, kReturnRate, true);
}

void C_Tum_AirView::OnMouseDown() {
  if (mh_spriteRenderer) mh_spriteRenderer->enabled = true;
}

void C_Tum_AirView::OnMouseDrag() {
  ScrubTool::FlipBook(_time, mh_spriteRenderer.get(), ms_sprite, engine::Time::deltaTime);
}

void C_Tum_AirView::OnMouseUp() {
  if (mh_spriteRenderer) mh_spriteRenderer->enabled = false;
}

ENGINE_COMPONENT(C_Tum_Vacuum, mh_rays, mh_spriteRenderer, ms_sprite, ac_startGame, ac_returnX,
                 ac_returnY, dust1, dust2, vaccumPs);
ENGINE_COMPONENT(C_Tum_AirView, mh_spriteRenderer, ms_sprite);
