// LevelsManagerBase: the base of every chore's manager. The level controller starts any chore
// through StartGame; a won chore records itself with OnDoneLevel; ZIndex hands out depths for
// items laid on top of each other.
#pragma once
#include "engine/core/component.h"
#include "foundation/level_ids.h"

class LevelsManagerBase : public engine::Behaviour {
 public:
  E_Level eLevel = E_Level::start;  // the chore this manager runs
  bool isDoneGame = false;          // set by some chores when won; nothing reads it
  int roomIdBazeZero = 0;           // the chore's room as a RoomId number
  bool isDoneMud = false;           // the last dirt spot is clean: the brush stays put
  float zId = 0;                    // depth of the item laid last

  // Called each time the chore is entered, after its layout is switched on. Overrides put
  // every item into its starting state; many do not call this base.
  virtual void StartGame();
  // The win: return button out, level end logged, the level stored as done, the in-level
  // stars hidden, the mini-game and win counters raised. Once per win; nothing guards twice.
  void OnDoneLevel();
  // Each call lies 0.001 nearer the camera than the one before.
  float ZIndex();
};
