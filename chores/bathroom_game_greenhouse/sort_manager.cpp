/*
 * Keeps the list of taken cell indices, which a toy's drop probe consults and its hit extends, and
 * counts the toys down to the win. A cell is marked at the drop, while the count falls separately
 * through ItemDoneMove. StartGame resets both, so a replay begins with every cell free.
 */
#include "chores/bathroom_game_greenhouse/sort_manager.h"

#include <algorithm>

#include "chores/bathroom_game_greenhouse/sort_cell.h"
#include "chores/bathroom_game_greenhouse/sort_item.h"
#include "engine/core/type_registry.h"
#include "house/toolkit/c_arrows.h"

engine::Ref<XepTuManager> XepTuManager::instance;

void XepTuManager::Awake() {
  instance = this;
  cellIds.clear();
}

void XepTuManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void XepTuManager::StartGame() {
  LevelsManagerBase::StartGame();
  ShowArrows(false);
  cellIds.clear();
  itemCnt = static_cast<int>(xepTuItems.size());
  for (auto& item : xepTuItems)
    if (item) item->ActiveGame();
  for (auto& item : xepTuItems)
    if (item) item->StartGame(false, this, false);
}

// Free by index: each cell's cellId is its index here.
void XepTuManager::ShowArrows(bool show) {
  C_Arrows* arrows = C_Arrows::mc_this.get();
  if (!arrows) return;
  if (!show) {
    arrows->f_DiectivArrow();
    return;
  }
  for (int i = 0; i < static_cast<int>(xepTuCells.size()); ++i)
    if (!CheckHadCellId(i) && xepTuCells[i])
      arrows->ActiveArrowTh(xepTuCells[i]->gameObject(), 0.2f, 0.5f);
}

bool XepTuManager::CheckHadCellId(int cId) const {
  return std::find(cellIds.begin(), cellIds.end(), cId) != cellIds.end();
}

void XepTuManager::ItemDoneMove() {
  // The value before the decrement is tested: with three toys the calls see 3, 2 and 1, and the
  // third wins.
  if (itemCnt-- == 1) DoneGame();
}

void XepTuManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(XepTuManager, LevelsManagerBase, xepTuItems, xepTuCells);
