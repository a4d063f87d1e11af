// C_SofaMananger: the sofa chore (level 8, the living room). Slides the two toy boxes in from
// the screen's sides, restarts the toys on their own start points, hands out the depth steps
// of the toys put away, and slides the boxes out again when the last toy is in.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_ToyMover;

class C_SofaMananger : public LevelsManagerBase {
 public:
  static engine::Ref<C_SofaMananger> instance;

  std::vector<engine::Ref<C_BorderAuto>> c_borderBox;  // left and right edge; either may be unset
  std::vector<engine::Ref<C_ToyMover>> c_toyMover;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::Transform>> mh_box;  // the two boxes
  std::vector<engine::AnimationCurve> ac_boxMove;      // each box's local x, in (0 → 1) and out
  int _count = 0;                                      // toys still to put away
  float z = 0;                                         // the depth step of the toy put away last

  void Awake() override;
  void StartGame() override;
  float GetZInc();  // one step deeper than the last toy
  void AddCount();  // a toy is in its box; the last one ends the chore
  void DoneGame();

  static constexpr float kSlideInRate = 1.5f;
  static constexpr float kSlideOutRate = 0.8f;

 private:
  void PoseBoxes(float t);
  engine::Routine IEStartGame();
  engine::Routine IEWaitDone();
  engine::Routine IEDone();
};
