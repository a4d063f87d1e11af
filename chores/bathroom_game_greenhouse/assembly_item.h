// LapGhepItem: a part of the assembly chore. Only the part in play takes touches; dropped on its
// place it fits there, else it goes home and its place keeps blinking.
#pragma once
#include "chores/bathroom_game_greenhouse/game_room_item.h"

class LapGhepItem : public ShadowedItem {
 public:
  // Its place shown and blinking.
  void ActiveTarget();
  void ActiveGame() override;
  void OnCompleteReturn() override { GrowShadow(); }

 protected:
  void OnGrab() override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
};
