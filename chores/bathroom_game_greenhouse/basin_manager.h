// BasinManager: the basin chore (level 21, the bathroom). The things on the basin go to their
// places on the shelf; once the last one is there the brush slides in and every dirt spot on the
// basin is scrubbed away; the last spot wins the level.
#pragma once
#include <vector>

#include "engine/core/transform.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/item_move.h"

class BasinManager : public LevelsManagerBase, public IItemDoneMove, public IMud {
 public:
  static engine::Ref<BasinManager> instance;

  std::vector<engine::Ref<ItemMove>> basinItems;  // the things to put away
  engine::Ref<engine::Transform> mudsTf;          // each child one dirt spot
  engine::Ref<Brush> basinWish;                   // the brush
  int count = 0;                                  // things still to place
  int countMud = 0;                               // spots still dirty

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;  // one thing placed; the last one starts the scrubbing
  void AddMud() override;        // one spot clean; the last one wins
  void DoneGame();               // the end-of-level screen alone
};
