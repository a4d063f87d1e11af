// DonSanItem: a toy of the silhouette chore. It is taken only through its own wave, once its
// silhouette is dealt; dropped on it, it hides the silhouette and flies onto it, and counts once.
#pragma once
#include "chores/bathroom_game_greenhouse/game_room_item.h"

class DonSanItem : public ShadowedItem {
 public:
  bool canDrag = false;  // the toy follows the finger only while set

  // The manager deals this toy its slot for the wave.
  void SetTarget(C_Target* tg);

  // Home, not yet takeable: its wave's start makes it so.
  void ActiveGame() override;
  void StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) override;
  using ItemMove::StartGame;
  void Return() override;
  void OnCompleteReturn() override;
  void Used(engine::vec3 posTarget) override;

 protected:
  void OnGrab() override;
  void OnFollow(engine::vec2 finger) override;
  void OnLanded() override;

 private:
  bool counted_ = false;  // reported to the manager in this play
};
