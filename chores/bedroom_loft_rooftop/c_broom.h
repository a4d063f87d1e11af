// C_Broom: the broom of the loft-cleaning chore, a scrub tool. It slides in from the side and
// the patches pulse; dragged over a patch ("Mud") it sweeps it a little each frame, with a
// swish, a dust puff and a flip-book of dust under it, and swings while it works. Let go, it
// glides back to its ready place; once its phase is over it glides back and slides away.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/scrub_tool.h"

class C_Broom : public ScrubTool {
 public:
  C_Broom();

  std::vector<engine::Ref<C_MudCleaning>> c_mudCleaning;  // the patches it resets (six)
  std::vector<engine::Ref<engine::Transform>> mh_mud;     // the patches of the pulse (six)
  std::vector<engine::Ref<engine::Transform>> mh_rays;    // tried in order
  engine::Ref<engine::SpriteRenderer> mh_dust;            // the dust under it
  std::vector<engine::SpriteRef> ms_dustSprite;           // its frames
  engine::AnimationCurve ac_startGame;                    // local x: 0 parked, 1 ready
  engine::AnimationCurve ac_returnX;                      // to the ready place; key 0 rewritten
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve ac_mudScale;  // the patches' scale over the pulse
  engine::Ref<Dusts> dusts1;
  engine::Ref<Dusts> dusts2;
  float _time = 0;  // the flip-book's clock
  bool& _activ = state_.active;
  bool _done = false;  // its phase is over
  engine::vec3 startPos{0};
  engine::quat& startQuater = state_.restRotation;
  float& killRorateTimeCnt = state_.restTimer;
  bool& isRotating = state_.wobbling;

  void Awake() override;
  void StartGame();  // parked, the patches fresh
  void ActivGame();  // slides in
  void DoneGame();   // glides back and slides away; taken out of a hand that holds it

  static constexpr float kSlideRate = 1.2f;
  static constexpr float kPulseRate = 0.8f;
  static constexpr int kPatches = 6;

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override;
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnNoHit(bool anyCollider) override;
  void OnReleased() override;

 private:
  engine::Routine IEStartGame();
  engine::Routine IEActivMud();
  engine::Routine IEReturn();
};
