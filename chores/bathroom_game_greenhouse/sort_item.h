// XepTuItem: a toy of the cupboard-sorting chore. Any free cell takes it: its drop looks for
// the cells' collider name and passes over the cells already taken.
#pragma once
#include "chores/bathroom_game_greenhouse/game_room_item.h"

class XepTuItem : public ShadowedItem {
 public:
  void ActiveGame() override;
  void OnCompleteReturn() override { GrowShadow(); }
  void OnCompleteUsed() override;
  // Five rays as every drag item's, each matching only a free cell.
  RayProbe DropProbe() const override;

 protected:
  void OnGrab() override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
};
