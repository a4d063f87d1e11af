/*
 * Deals the pieces onto their start points, then counts landings down until the last one ends the
 * level.
 */
#include "chores/bedroom_loft_rooftop/tum_trash_manager.h"

#include "chores/bedroom_loft_rooftop/tum_trash_obj_move.h"
#include "engine/core/type_registry.h"

void C_TumTrashManager::StartGame() {
  l_startPos.assign(mh_startTransform.begin(), mh_startTransform.end());
  _count = static_cast<int>(c_tableObj.size());
  for (auto& piece : c_tableObj) {
    if (l_startPos.empty()) break;  // the checker refuses such a layout
    if (piece) piece->StartGame(l_startPos.front().get());
    // Removed even for a null piece, so later pieces keep their own points.
    l_startPos.erase(l_startPos.begin());
  }
}

void C_TumTrashManager::AddCount() {
  // Tests the value before the decrement: with 3 pieces, the third landing sees 1 and wins.
  if (_count-- != 1) return;
  OnDoneLevel();
  DoneGame();
}

void C_TumTrashManager::DoneGame() { ShowLevelDone(nullptr); }

ENGINE_DERIVED_COMPONENT(C_TumTrashManager, LevelsManagerBase, c_tableObj, mh_startTransform);
