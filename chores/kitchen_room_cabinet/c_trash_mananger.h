// C_TrashMananger: the wastepaper chore (level 12, the cabinet). Lays the scraps on random
// places, slides the bin box in from the side, holds the one-scrap-at-a-time lock, counts the
// scraps in the bin and slides the box out at the end.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_TrashMover;

class C_TrashMananger : public LevelsManagerBase {
 public:
  engine::Ref<C_BorderAuto> c_borderBox;  // optional
  std::vector<engine::Ref<C_TrashMover>> c_trashMover;
  engine::Ref<C_Level> c_remuveHauseLevel;
  engine::Ref<engine::Transform> mh_box;  // slides in and out on ac_boxMove
  std::vector<engine::Ref<engine::GameObject>> mh_pointStart;
  engine::AnimationCurve ac_boxMove;          // t 0 out of the way, t 1 in place
  engine::Ref<engine::Transform> thungRacTf;  // the bin; pulses on every landing
  std::vector<engine::Ref<engine::GameObject>> l_usedPoint;
  int _count = 0;
  int id = 0;          // the next scrap id
  int currentId = -1;  // the scrap being handled; -1 free

  static constexpr float kInRate = 1.5f;
  static constexpr float kOutRate = 0.8f;

  void StartGame() override;
  void AddCount();
  void DoneGame();

 private:
  void PoseBox(float t);
  engine::Routine IEStartGame();
  engine::Routine IEDone();
};
