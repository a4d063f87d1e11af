// C_GameMananger: the level controller of the game scene. It owns the level state and moves
// the whole screen from one state to the next: every change runs IELoadLevel, which covers
// the screen, switches everything off, switches on what the new state needs, waits while a
// room completes, does the house bookkeeping (gift, rate dialog, star hint, restart, banner),
// uncovers the screen and, in a chore, slides the return button in.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "foundation/level_ids.h"
#include "house/c_level.h"
#include "house/level_menu.h"
#include "house/level_pool.h"

class AdmobNativeUI;
class C_Arrows;
class C_BorderAuto;
class C_HauseAnimation;
class C_HauseMananger;
class C_Particle;
class C_ReturnButton;
class C_SaundMananger;
class C_StartAndEndHause;
class C_StartMananger;
class LevelsManagerBase;

class C_GameMananger : public engine::Behaviour {
 public:
  static engine::Ref<C_GameMananger> mc_this;
  E_Level e_level = E_Level::start;  // the state being entered or shown
  engine::Ref<C_SaundMananger> c_saundMananger;
  engine::Ref<C_Arrows> c_arrows;
  engine::Ref<C_Particle> c_particle;
  engine::Ref<C_StartAndEndHause> c_startAndEndHause;
  engine::Ref<C_BorderAuto> c_borderAuto;  // may be unset
  engine::Ref<C_ReturnButton> c_returnButton;
  engine::Ref<C_StartMananger> c_startMananger;  // linked, never started
  engine::Ref<C_HauseMananger> c_hauseMananger;
  engine::Ref<C_HauseAnimation> c_hauseAnimation;
  engine::Ref<engine::GameObject> mh_buttonHause;  // the house controls; carries C_ButtonHause
  engine::Ref<engine::GameObject> mh_startLevel;   // the dormant start menu, only switched off
  engine::Ref<engine::GameObject> mh_hauseLevel;   // the house picture with rooms and spots
  engine::Ref<AdmobNativeUI> nativeAd;             // may be unset
  int _idRoom = 0;
  engine::Ref<C_Level> m_remuveLevel;  // the spot of the last won chore
  int _idLevel = 0;
  int _countWinLevel = 0;
  int _idSaund = 1;             // level music for the next chore: 1, 2 or 3
  bool isDoneLoadLevel = true;  // false while a state change is under way
  engine::Ref<LevelPool> levelPool;
  engine::Ref<LevelMenu> levelMenu;
  engine::Ref<engine::GameObject> testLevel;  // optional chore layout placed in the scene
  E_Level currentLevel = E_Level::start;
  bool isInFTUE_Level = false;

  void Start() override;  // boots once the character selection is gone

  static void f_ChoiseLevel(int level);
  // The end-of-level screen's return after a win (remuveLevel is not read).
  static void f_ReturnWinLevel(int id, C_Level* remuveLevel, int idLevel);
  void Return();  // the return button leaves the chore
  void OffLevels();
  void OnLevels();
  void BackFromFirstLevel();

  bool IsInChore() const { return IsChoreLevel(static_cast<int>(e_level)) && isDoneLoadLevel; }
  // The free gift of the selected room's box, at most once per house entry.
  static void TryReceiveGift(bool fromController);
  // Development (--level): boots straight into a chore, without the house start; the
  // chore's manager, or null with an error line when it cannot be opened.
  LevelsManagerBase* OpenAtBoot(E_Level level);
  void HoldBoot() { booted_ = true; }  // the scene serves a test or tool: no house

 private:
  engine::Routine IEBoot();
  engine::Routine IELoadLevel();
  void Boot();
  void EnterHouse(bool returning);
  void StartHouse();
  void InLevelPanel();
  void HousePanel();
  bool booted_ = false;
  bool houseStarted_ = false;
  bool giftGiven_ = false;
  bool openedAtBoot_ = false;
};
