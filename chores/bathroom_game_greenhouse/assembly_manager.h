// LapGhepManager: the assembly chore (level 28, the game room). A toy is put together from
// five parts in a fixed order: the part in play pulses and its place blinks; once it fits, the
// next comes into play. Two shadows under the toy grow with it; the fifth part wins the level.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/i_item_done_move.h"

class LapGhepItem;

class LapGhepManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  std::vector<engine::Ref<LapGhepItem>> itemMoves;      // five parts, in assembly order
  std::vector<engine::Ref<C_Target>> itemTargets;       // their places, hidden at the start
  std::vector<engine::Ref<engine::Transform>> shadows;  // the two progress shadows
  int itemCnt = 0;                                      // parts still to fit

  static constexpr int kParts = 5;

  void StartGame() override;
  void ShowItems();
  void ItemDoneMove() override;
  void DoneGame();

 private:
  void InPlay(int k);
  void ShowShadow(int i, bool on);
};
