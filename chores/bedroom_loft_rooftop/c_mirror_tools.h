// The mirror chore's tools: the sponge that soaps the muddy mirror with twelve bubbles, the
// bubbles, and the rag that wipes them away. Both tools stand on the scrub-tool core.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/process_bar.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/soap_bubble.h"
#include "house/toolkit/soap_sponge.h"

// What the mirror's tools tell their chore: the sponge has left, a bubble is wiped away.
using IMirrorSteps = ISoapSteps;

// A soap bubble on the mirror. The rag wears its alpha down by the frame time of each hit; at
// 0.2 or below the next hit makes it vanish (counted once).
class C_BubleMirror : public SoapBubble {
 public:
  Receiver<IMirrorSteps> c_wirrorManager;

  // One wiping hit: the action (the rag's count) and the report when it vanishes. True when it
  // is gone by this hit.
  bool ClearBuble(const std::function<void()>& action);

  bool Apply(float amount) override { return Wipe(amount, nullptr); }
  float Progress() const override;
  bool IsClean() const override { return gone_; }

  static constexpr float kGoneAt = 0.2f;

 protected:
  void OnReset() override { gone_ = false; }
  void OnPlaced() override;

 private:
  bool Wipe(float amount, const std::function<void()>& action);
  bool gone_ = false;
};

// The sponge: every full step over the mud leaves a bubble, at most one per 0.2 s; at the
// twelfth it is done, and the release sends it home and out of view.
class C_WashingMirror : public SoapSponge<C_BubleMirror> {
 public:
  C_WashingMirror();

  Receiver<IMirrorSteps> c_mirrorMananger;

  static constexpr int kBubbles = 12;

 protected:
  void OnSoapStep(engine::Transform* probe) override;
  void OnReady(bool first) override;
  void OnLeft() override;
};

// The rag: every probe over a bubble wears it down, turning to and fro while it works. It
// stays active while it glides home and can be caught again on the way.
class C_RegMirror : public ScrubTool {
 public:
  C_RegMirror();

  std::vector<engine::Ref<engine::Transform>> mh_rays;  // cast in order
  engine::AnimationCurve ac_startPosX;
  engine::AnimationCurve ac_returnPosX;
  engine::AnimationCurve ac_returnPosY;
  engine::Ref<Dusts> dusts;
  engine::Ref<ProcessBar> processBar;
  int _count = 0;  // bubbles wiped away
  bool& _activ = state_.active;
  bool& isDown = state_.held;
  bool& isRotating = state_.wobbling;
  float& rorateTimeCnt = state_.restTimer;
  engine::vec2& mouseDragPos = state_.lastStep;

  void StartGame();
  void ActivGame();
  void DoneWork();

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;

 private:
  engine::Routine IEActivGame();
  engine::Routine IEReturn();
  engine::Routine IEDoneWork();
};
