/*
 * Deals each desk thing a random start point, then counts landings down from the number of things.
 * ItemDoneMove forwards to AddCount, and the landing that takes the count from 1 to 0 ends the
 * level through DoneGame.
 */
#include "chores/kitchen_room_cabinet/c_table_cabinet_mananger.h"

#include "chores/kitchen_room_cabinet/c_table_obj_mover.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

void C_TableCabinetMananger::StartGame() {
  // Dealing uses up this copy, so mh_startTransform stays whole for the next round.
  l_startPos.assign(mh_startTransform.begin(), mh_startTransform.end());
  _count = static_cast<int>(c_tableObj.size());
  for (auto& thing : c_tableObj) {
    if (l_startPos.empty()) break;  // the checker refuses such a layout
    const int k = engine::Random::Range(0, static_cast<int>(l_startPos.size()));
    if (thing) thing->StartGame(l_startPos[k].get());
    l_startPos.erase(l_startPos.begin() + k);
  }
}

void C_TableCabinetMananger::AddCount() {
  const int before = _count--;
  // Compares the count before the decrement, so extra landings at 0 or below do nothing more.
  if (before != 1) return;
  OnDoneLevel();
  DoneGame();
}

void C_TableCabinetMananger::DoneGame() { ShowLevelDone(c_remuveHauseLevel.get()); }

ENGINE_DERIVED_COMPONENT(C_TableCabinetMananger, LevelsManagerBase, c_tableObj, c_remuveHauseLevel,
                         mh_startTransform);
