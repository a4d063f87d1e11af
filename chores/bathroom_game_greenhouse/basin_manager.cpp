/*
 * Runs the chore in two stages, each with its own countdown set in StartGame. ItemDoneMove counts
 * the things, and the last one starts the brush and the spots; AddMud counts the spots, and the
 * last one wins the level.
 */
#include "chores/bathroom_game_greenhouse/basin_manager.h"

#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

engine::Ref<BasinManager> BasinManager::instance;

void BasinManager::Awake() { instance = this; }

void BasinManager::OnDestroy() {
  // Cleared only if it still points here, so a newer manager that has taken over stays registered.
  if (instance.get() == this) instance = nullptr;
}

void BasinManager::StartGame() {
  LevelsManagerBase::StartGame();
  isDoneGame = false;
  for (auto& item : basinItems)
    if (item) item->StartGame(false, this, false);
  bathroom::ForEachMud(mudsTf.get(), [](Mud& m) { m.ActiveGame(); });
  if (basinWish) basinWish->ActiveGame();
  count = static_cast<int>(basinItems.size());
  countMud = mudsTf ? mudsTf->childCount() : 0;
}

void BasinManager::ItemDoneMove() {
  // The old value is compared, so with three things the third call sees 1 and goes on.
  if (count-- != 1) return;
  if (basinWish) basinWish->StartGame(this);
  bathroom::ForEachMud(mudsTf.get(), [this](Mud& m) { m.StartGame(this); });
}

void BasinManager::AddMud() {
  if (countMud-- != 1) return;
  isDoneGame = true;
  isDoneMud = true;
  WinLevel(nullptr);
}

void BasinManager::DoneGame() { ShowLevelDone(nullptr); }

ENGINE_DERIVED_COMPONENT(BasinManager, LevelsManagerBase, basinItems, mudsTf, basinWish);
