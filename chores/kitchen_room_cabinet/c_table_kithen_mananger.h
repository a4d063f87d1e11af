// C_TableKithenMananger: the kitchen-table chore (level 4, the kitchen). The tableware goes onto
// the salver, the salver slides away with it, and the rag wipes the four stains off the table.
// One counter: the pieces count down to 0, the stains on to -4.
#pragma once
#include <vector>

#include "chores/kitchen_room_cabinet/c_table_kithen_tools.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_TableKithenMananger : public LevelsManagerBase, public ITableKithenCount {
 public:
  std::vector<engine::Ref<C_Dishes_3>> c_dishes;
  engine::Ref<C_RegKithen> c_regKithen;
  std::vector<engine::Ref<C_MudKithen>> c_mud;  // exactly four
  engine::Ref<C_BorderAuto> c_borderAuto;       // optional
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_point;  // start points of the pieces
  std::vector<engine::Ref<engine::GameObject>> mh_mud;    // the stains' objects
  engine::Ref<engine::Transform> mh_salver;
  engine::AnimationCurve ac_salverMover;  // the salver's local x over t
  engine::Ref<engine::Transform> khayTf;  // bounces for each piece
  std::vector<engine::Ref<engine::GameObject>> l_point;
  std::vector<engine::vec3> mudTfs;
  int _count = 0;

  void StartGame() override;  // does not call the base
  void AddCount(int id) override;

 private:
  engine::Routine IESalverStart();
  engine::Routine IESalverDone();
  engine::Routine IEWin();
  void SalverAt(float t);
};
