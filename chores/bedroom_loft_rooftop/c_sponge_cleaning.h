// C_SpongeCleaning: the web sponge of the loft-cleaning chore, a scrub tool. Once the floor is
// swept it slides in and the webs pulse; dragged over a web ("Spiderweb") it shrinks it a
// little each frame with a puff, and swings while it works. Let go, it glides back to its ready
// place; when the last web is gone it glides back and slides away.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/scrub_tool.h"

class C_SpongeCleaning : public ScrubTool {
 public:
  C_SpongeCleaning();

  std::vector<engine::Ref<C_Spiderweb>> c_spiderweb;          // the webs (five)
  std::vector<engine::Ref<engine::GameObject>> mh_spiderweb;  // shown at its start, pulsed (five)
  std::vector<engine::Ref<engine::Transform>> mh_rays;        // tried in order
  engine::AnimationCurve ac_startGame;                        // local x: 0 parked, 1 ready
  engine::AnimationCurve ac_returnX;                          // to the ready place
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve ac_scaleSpiderweb;  // the webs' scale over the pulse
  engine::Ref<Dusts> dusts;
  bool& _activ = state_.active;
  bool _done = false;  // the chore is over
  engine::vec3 startPos{0};
  float& killTimeCnt = state_.restTimer;
  bool& isRotating = state_.wobbling;

  void Awake() override;
  void Reset();      // back to its parked place
  void StartGame();  // parked, the webs shown at their start size
  void ActivGame();  // slides in
  void DoneGame();   // glides back and slides away

  static constexpr float kSlideRate = 1.2f;
  static constexpr float kPulseRate = 0.8f;
  static constexpr int kWebs = 5;

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override;
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;

 private:
  engine::Routine IEStartGame();
  engine::Routine IEActivSpiderWeb();
  engine::Routine IEReturn();
};
