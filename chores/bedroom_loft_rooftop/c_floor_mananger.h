// C_FloorMananger: the floor vacuuming chore (level 16, the bedroom). Mud spots and paper scraps
// lie on the floor, their places dealt afresh each play; the vacuum takes them up one by one.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/c_floor_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_FloorMananger : public LevelsManagerBase, public IFloorCount {
 public:
  engine::Ref<C_BorderAuto> c_borderAuto;
  std::vector<engine::Ref<C_TrashFloor>> c_trashFloor;
  engine::Ref<C_Vacuum> c_vacuum;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_mud;  // the items' objects, places shuffled
  std::vector<engine::vec3> l_pos;                      // places not yet dealt
  int _count = 0;                                       // items still to clear

  void StartGame() override;  // does not call the base
  void AddCount() override;   // an item has vanished
  void DoneGame();
};
