#include "house/levels_manager_base.h"

#include "engine/core/type_registry.h"
#include "foundation/player_data.h"
#include "foundation/saturating.h"
#include "house/c_level.h"
#include "house/house_links.h"
#include "services/firebase_manager.h"

void LevelsManagerBase::ResetState() {
  zId = 0;
  isDoneMud = false;
  isDoneGame = false;
}

void LevelsManagerBase::BeginGame() {
  ResetState();
  StartGame();
}

void LevelsManagerBase::StartGame() { ResetState(); }

void LevelsManagerBase::OnDoneLevel() {
  if (IReturnButton* b = HouseLinks::ReturnButton()) b->f_DiactivButton();
  FirebaseManager::LogLevelEnd(static_cast<int>(eLevel), ToString(eLevel));
  PlayerData::DoneLevel(eLevel);
  if (IMainPanel* p = HouseLinks::MainPanel()) p->ShowStarInLevel(false);
  PlayerData::SetMiniGameCount(AddSaturating(PlayerData::MiniGameCount(), 1));
  PlayerData::SetWinGameCount(AddSaturating(PlayerData::WinGameCount(), 1));
}

void LevelsManagerBase::WinLevel(C_Level* houseSpot) {
  OnDoneLevel();
  ShowLevelDone(houseSpot);
}

void LevelsManagerBase::ShowLevelDone(C_Level* houseSpot) {
  StartRoutine("IEDone", IELevelDone(houseSpot));
}

engine::Routine LevelsManagerBase::IELevelDone(C_Level* houseSpot) {
  // The spot may go while the screen waits: held as a Ref, handed on only while it lives.
  engine::Ref<C_Level> spot = houseSpot;
  if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen())
    co_await screen->IEActivAnimation(roomIdBazeZero, spot.get(), static_cast<int>(eLevel));
}

float LevelsManagerBase::ZIndex() {
  zId -= 0.001f;
  return zId;
}

// isDoneGame, isDoneMud and zId are run-time state, reset by BeginGame: layouts do not set them.
ENGINE_COMPONENT(LevelsManagerBase, eLevel, roomIdBazeZero);
