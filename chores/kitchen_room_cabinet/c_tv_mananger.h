// C_TVMananger: the TV chore (level 5, the living room). Deals the discs onto start points,
// rearranges the shelf (two standing discs and the free places), counts the placed discs,
// arms the player's button, and wins the level when the button's routine says so.
#pragma once
#include <vector>

#include "chores/kitchen_room_cabinet/c_dvd_mover.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"

class C_DVDButton;

class C_TVMananger : public LevelsManagerBase, public IDiscCount {
 public:
  std::vector<engine::Ref<C_DVDMover>> c_DVDMover;  // in dealing order
  engine::Ref<C_DVDButton> c_dvdButton;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_pointStart;
  engine::Ref<engine::GameObject> mh_pointStart_0;  // the disc dealt here rests with picture 1
  std::vector<engine::Ref<engine::GameObject>> mh_pointTarget;  // the shelf positions
  std::vector<engine::Ref<engine::GameObject>> mh_dvdUsed;      // two discs standing from the start
  std::vector<engine::Ref<engine::GameObject>> mh_target;       // the free places
  engine::Ref<engine::Transform> keDiaTf;                       // the shelf; bounces
  std::vector<engine::Ref<engine::GameObject>> l_pointStart;
  std::vector<engine::Ref<engine::GameObject>> l_pointTarget;
  int _count = 0;  // discs still to place

  void StartGame() override;
  void Count() override;  // a disc stands on the shelf; the last one arms the button
  void DoneGame();        // the button's routine: the win and the end-of-level screen
};
