// LevelsManagerBase: the base of every chore's manager. The level controller starts any chore
// through BeginGame (the base's own reset, then the chore's StartGame); a won chore ends
// through WinLevel, which records the win and runs the end-of-level screen with the manager's
// own level and room; ZIndex hands out depths for items laid on top of each other.
#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "foundation/level_ids.h"

class C_Level;

class LevelsManagerBase : public engine::Behaviour {
 public:
  E_Level eLevel = E_Level::start;  // the chore this manager runs
  bool isDoneGame = false;          // set by some chores when won; nothing reads it
  int roomIdBazeZero = 0;           // the chore's room as a RoomId number
  bool isDoneMud = false;           // the last dirt spot is clean: the brush stays put
  float zId = 0;                    // depth of the item laid last

  // How every chore is entered, after its layout is switched on: the base's state reset, then
  // the chore's StartGame. Overrides need not call the base.
  void BeginGame();
  // The chore's own start: every item into its starting state. The base only resets.
  virtual void StartGame();
  // The win: return button out, level end logged, the level stored as done, the in-level
  // stars hidden, the mini-game and win counters raised. Once per win; nothing guards twice.
  void OnDoneLevel();
  // The whole win at the chore's last step: OnDoneLevel, then the end-of-level screen for
  // eLevel in roomIdBazeZero (the routine "IEDone"); houseSpot is the chore's spot or null.
  void WinLevel(C_Level* houseSpot);
  // The end-of-level screen alone, for a chore that plays a closing animation of its own
  // between OnDoneLevel and the screen: started as "IEDone", or awaited inside its routine.
  void ShowLevelDone(C_Level* houseSpot);
  engine::Routine IELevelDone(C_Level* houseSpot);
  // Each call lies 0.001 nearer the camera than the one before.
  float ZIndex();

 private:
  void ResetState();
};
