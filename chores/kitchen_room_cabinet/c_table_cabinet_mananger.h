// C_TableCabinetMananger: the cabinet desk chore (level 11, the cabinet). Deals the desk things
// onto start points, counts the landings and ends the level.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"

class C_TableObjMover;

class C_TableCabinetMananger : public LevelsManagerBase, public IItemDoneMove {
 public:
  std::vector<engine::Ref<C_TableObjMover>> c_tableObj;  // in dealing order
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_startTransform;
  std::vector<engine::Ref<engine::GameObject>> l_startPos;
  int _count = 0;

  void StartGame() override;
  void AddCount();  // a thing is in its place; the last one wins the level
  void ItemDoneMove() override { AddCount(); }
  void DoneGame();  // the end-of-level screen ("IEDone")
};
