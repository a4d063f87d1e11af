// XepTuManager: the cupboard-sorting chore (level 26, the game room). The toys lie on the floor;
// each goes into any free cell of the cupboard, and while one is held a hint arrow bobs on every
// free cell. The last toy in its cell wins the level.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"

class XepTuItem;
class XepTuCell;

class XepTuManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  static engine::Ref<XepTuManager> instance;

  std::vector<engine::Ref<XepTuItem>> xepTuItems;
  std::vector<engine::Ref<XepTuCell>> xepTuCells;  // in cellId order
  std::vector<int> cellIds;                        // the cells taken, in the order taken
  int itemCnt = 0;                                 // toys still to place

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;
  // An arrow on every free cell, or every arrow parked.
  void ShowArrows(bool show);
  bool CheckHadCellId(int cId) const;
  void AddCellId(int cId) { cellIds.push_back(cId); }
  void DoneGame();
};
