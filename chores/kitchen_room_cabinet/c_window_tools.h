// The window chore's tools: the sponge that soaps the dirty pane with 25 bubbles, the bubbles
// themselves, and the rag that wipes them away. Both tools stand on the scrub-tool core.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/process_bar.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/soap_bubble.h"
#include "house/toolkit/soap_sponge.h"
#include "house/toolkit/tool_surface.h"

// What the window's tools tell their chore: the sponge has left, a bubble is wiped out.
using IWindowSteps = ISoapSteps;

// A soap bubble left by the sponge; the rag's surface. Wipeable once the sponge is done.
class C_BubleWindow : public SoapBubble {
 public:
  Receiver<IWindowSteps> c_windowMananger;

  // One wipe: alpha - 0.15 while above 0.3; the wipe after that counts the bubble (the 6th
  // from opaque) and parks it. True for the counting wipe.
  bool ClearBuble() { return Apply(kWipe); }

  bool Apply(float amount) override;
  float Progress() const override;
  bool IsClean() const override { return counted_; }

  static constexpr float kWipe = 0.15f;

 protected:
  void OnReset() override { counted_ = false; }

 private:
  bool counted_ = false;
};

// The sponge: every accepted step over the dirt leaves a bubble, at most one per 0.2 s; at the
// 25th it is done, and the release sends it home and out of view.
class C_WashingWindow : public SoapSponge<C_BubleWindow> {
 public:
  C_WashingWindow();

  Receiver<IWindowSteps> c_WindowMananger;
  engine::Ref<engine::GameObject> mh_particle;  // only ever hidden

  static constexpr int kBubbles = 25;

  void ActivGame();

 protected:
  void OnNoHit(bool anyCollider) override;
  void OnReleased() override;
  void OnReady(bool first) override;
  void OnLeft() override;
};

// The rag: wipes the bubbles, bobbing while it works. It stays active while it glides home, so
// it can be taken again on the way (the press stops the glide first).
class C_RegWindow : public ScrubTool {
 public:
  C_RegWindow();

  Receiver<IWindowSteps> c_WindowMananger;
  std::vector<engine::Ref<engine::Transform>> mh_rays;  // tried in order
  engine::AnimationCurve ac_startPosX;
  engine::AnimationCurve ac_returnPosX;
  engine::AnimationCurve ac_returnPosY;
  engine::Ref<engine::Transform> render;  // the picture; it bobs
  engine::Ref<Dusts> dusts;
  bool& _activ = state_.active;
  engine::vec2& mouseDragPos = state_.lastStep;
  float& moveTimeCnt = state_.restTimer;
  bool& isRotating = state_.wobbling;

  void StartGame();
  void ActivGame();
  void DoneWork();

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnDragFrame() override;
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;
  engine::Transform* BobPart() override { return render.get(); }

 private:
  engine::Routine IEActivGame();
  engine::Routine IEReturn();
  engine::Routine IEDoneWork();
};
