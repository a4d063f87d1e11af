// DonLeuManager: the tent chore (level 25, the game room). Two bags come in one after the other;
// each unpacks its batch of toys onto the floor, and when a batch is all in its places the bag
// leaves and the next one comes. The second batch placed wins the level.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"

class DonLeuItem;

class DonLeuManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  static engine::Ref<DonLeuManager> instance;

  std::vector<engine::Ref<DonLeuItem>> donLeuItems;   // the first bag's batch
  std::vector<engine::Ref<DonLeuItem>> donLeuItems2;  // the second bag's batch
  engine::Ref<engine::Transform> bag1;
  engine::Ref<engine::Transform> bag2;
  int itemCnt = 0;       // first-batch toys still to place; below 0 while the second is counted
  int itemCnt2 = 0;      // second-batch toys still to place
  float startXbag1 = 0;  // where each bag stands while it is unpacked (its layout x)
  float startXbag2 = 0;

  static constexpr float kParkedX = 20;  // out of view, right of the room

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;
  void DoneGame();

 private:
  void Unpack(std::vector<engine::Ref<DonLeuItem>>& batch);
};
