// HouseLinks: the pieces of the house a chore reaches at its end, each behind a one-purpose
// interface. A piece registers itself when it wakes; while a piece is absent (or gone) its
// call does nothing, so chores run before, and without, the rest of the house.
#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"

class C_Level;

// The in-level return button: slides out when the chore is won.
class IReturnButton {
 public:
  virtual ~IReturnButton() = default;
  virtual void f_DiactivButton() = 0;
};

// The main panel: its in-level star counter is hidden when the chore is won.
class IMainPanel {
 public:
  virtual ~IMainPanel() = default;
  virtual void ShowStarInLevel(bool show) = 0;
};

// The end-of-level screen: the routine a won chore runs last, with (room, house spot or
// none, level).
class ILevelDoneScreen {
 public:
  virtual ~ILevelDoneScreen() = default;
  virtual engine::Routine IEActivAnimation(int rId, C_Level* cLevel, int lId) = 0;
};

class HouseLinks {
 public:
  // piece must implement the interface; a later registration replaces an earlier one, and a
  // destroyed piece counts as absent.
  static void SetReturnButton(engine::Behaviour* piece);
  static void SetMainPanel(engine::Behaviour* piece);
  static void SetLevelDoneScreen(engine::Behaviour* piece);

  static IReturnButton* ReturnButton();
  static IMainPanel* MainPanel();
  static ILevelDoneScreen* LevelDoneScreen();
};
