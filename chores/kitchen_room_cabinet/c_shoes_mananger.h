// C_ShoesMananger: the shoes chore (level 7, the living room). Deals the shoes onto start
// points on the floor, shuffles the cabinet places, counts the landings and ends the level.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"

class C_ShoesMover;

class C_ShoesMananger : public LevelsManagerBase, public IItemDoneMove {
 public:
  std::vector<engine::Ref<C_ShoesMover>> c_shoesMover;             // in dealing order
  engine::Ref<C_Level> c_remuveHauseLevel;                         // for the end-of-level screen
  std::vector<engine::Ref<engine::Transform>> mh_targetTransform;  // the cabinet places
  std::vector<engine::Ref<engine::GameObject>> mh_startTransform;  // floor start points
  engine::Ref<engine::Transform> tugiayTf;                         // the cabinet; bounces
  std::vector<engine::vec3> l_target;                              // positions not yet dealt
  std::vector<engine::Ref<engine::GameObject>> l_startPos;         // start points not yet dealt
  int _count = 0;                                                  // shoes still to place
  std::vector<engine::vec3> _targetPos;  // local positions dealt to the places

  void StartGame() override;
  void AddCount();  // a shoe has landed: the cabinet bounces; the last one wins the level
  void ItemDoneMove() override { AddCount(); }
  void DoneGame();  // the end-of-level screen ("IEDone")
};
