// DonLeuItem: a toy of the tent chore. It waits inside its bag, hops out onto the floor when
// the bag is unpacked, and is dragged onto its place in the tent.
#pragma once
#include "chores/bathroom_game_greenhouse/game_room_item.h"

class DonLeuItem : public ShadowedItem {
 public:
  engine::Ref<engine::Transform> startPoint;  // inside the bag
  engine::Ref<engine::Transform> endPoint;    // on the floor, after the hop

  // Back into the bag, inactive, its shadow shown.
  void ActiveGame() override;
  // The hop out of the bag (isMove is not used): draggable once it has landed on the floor.
  void StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) override;
  using ItemMove::StartGame;
  void OnCompleteReturn() override { GrowShadow(); }

 protected:
  void OnGrab() override;
};
