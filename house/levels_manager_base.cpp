#include "house/levels_manager_base.h"

#include "engine/core/type_registry.h"
#include "foundation/player_data.h"
#include "house/house_links.h"
#include "services/firebase_manager.h"

void LevelsManagerBase::StartGame() {
  zId = 0;
  isDoneMud = false;
  isDoneGame = false;
}

void LevelsManagerBase::OnDoneLevel() {
  if (IReturnButton* b = HouseLinks::ReturnButton()) b->f_DiactivButton();
  FirebaseManager::LogLevelEnd(static_cast<int>(eLevel), ToString(eLevel));
  PlayerData::DoneLevel(eLevel);
  if (IMainPanel* p = HouseLinks::MainPanel()) p->ShowStarInLevel(false);
  PlayerData::SetMiniGameCount(PlayerData::MiniGameCount() + 1);
  PlayerData::SetWinGameCount(PlayerData::WinGameCount() + 1);
}

float LevelsManagerBase::ZIndex() {
  zId -= 0.001f;
  return zId;
}

// isDoneMud is run-time state (a property on the phone), so layouts do not set it.
ENGINE_COMPONENT(LevelsManagerBase, eLevel, isDoneGame, roomIdBazeZero, zId);
