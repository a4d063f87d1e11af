// SoapSponge: the sponge of a soap-and-wipe chore (the window, the mirror). It slides in; every
// full step of its probe over dirt leaves the next soap bubble (at most one per 0.2 s) while the
// bar fills; a release before the last bubble glides it home, active again once there; the
// release after the last makes every bubble wipeable, sends the sponge home and out of view,
// and then tells the chore (OnLeft). Each chore's sponge names its bubbles and its report.
#pragma once
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/process_bar.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/soap_bubble.h"

template <class B>
class SoapSponge : public ScrubTool {
 public:
  std::vector<engine::Ref<B>> c_buble;    // placed in order
  engine::Ref<engine::Transform> mh_ray;  // the probe
  engine::AnimationCurve ac_startPosX;    // slide in (t up) and out (t down)
  engine::AnimationCurve ac_returnPosX;
  engine::AnimationCurve ac_returnPosY;
  engine::Ref<ProcessBar> processBar;
  engine::Ref<Dusts> soaps;
  int _bubleCount = 0;  // the next bubble
  int _count = 0;       // bubbles placed
  bool& _activ = state_.active;
  engine::vec2& mouseDragPos = state_.lastStep;

  // Every bubble at rest, nothing placed, parked at the slide's start, the bar empty; then the
  // slide in ("IEActivGame").
  void ActivGame() {
    for (auto& b : c_buble)
      if (b) b->StartGame();
    _bubleCount = _count = 0;
    transform()->SetLocalPosition({ac_startPosX.Evaluate(0), 0, 0});
    _activ = false;
    StopAllRoutines();
    StartRoutine("IEActivGame", IEActivGame());
    if (processBar) processBar->SetSize(0);
  }

 protected:
  SoapSponge(int total, Settings s) : ScrubTool(std::move(s)), total_(total) {}

  // The finishing run is over: the chore's next phase.
  virtual void OnLeft() = 0;
  // Ready for touches: after the slide in (first) and after each glide home.
  virtual void OnReady(bool /*first*/) {}
  // A step of the probe over dirt, before anything is placed.
  virtual void OnSoapStep(engine::Transform* /*probe*/) {}

  void ProbePoints(std::vector<engine::Transform*>& out) override { out.push_back(mh_ray.get()); }

  Stroke OnHit(engine::GameObject*, engine::Transform* probe, engine::vec3) override {
    if (_count >= total_) return Stroke::Ignored;
    OnSoapStep(probe);
    if (SoapBubble::Soap(c_buble, soaps.get(), probe, transform()->parent(), _bubleCount, _count))
      StartLoop(WorkLoop::WindowWash);
    if (_count == total_) C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
    // A puff held back by the rate limit still refreshes the bar with the same count (a
    // whole-number quotient would stay empty until the end).
    if (_count <= total_ && processBar) processBar->Fill(float(_count) / float(total_), true);
    return Stroke::Worked;
  }

  void OnReleased() override {
    _activ = false;
    if (_count < total_) {
      StartRoutine(kReturn, IEReturn());
      return;
    }
    for (auto& b : c_buble)
      if (b) b->EnableCollide();
    StartRoutine("IEDoneWork", IEDoneWork());
  }

  const int total_;

 private:
  engine::Routine IEActivGame() {
    co_await SlideX(ac_startPosX, 1);
    _activ = true;
    OnReady(true);
  }
  engine::Routine IEReturn() {
    C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
    co_await GlideAlong(ac_returnPosX, ac_returnPosY, kReturnRate);
    _activ = true;
    OnReady(false);
  }
  engine::Routine IEDoneWork() {
    co_await FinishingRun(ac_returnPosX, ac_returnPosY, ac_startPosX, 2);
    OnLeft();
  }
};
