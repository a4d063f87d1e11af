/*
 * Finds a spot by scanning the pairs in order, so an empty list gives null.
 */
#include "house/level_menu.h"

#include "engine/core/record.h"
#include "engine/core/type_registry.h"

ENGINE_RECORD(LevelMenuPair, eLevel, cLevel);

C_Level* LevelMenu::Get(E_Level eLevel) const {
  for (const LevelMenuPair& p : levelMenuPairs)
    if (p.eLevel == eLevel) return p.cLevel.get();
  return nullptr;
}

ENGINE_COMPONENT(LevelMenu, levelMenuPairs);
