/*
 * Deals the things at random into the show slots and refills the row as they are placed. A dealt
 * thing moves from l_allObj to l_usedObj, and NextProduct takes it out again once it has landed.
 * The index in l_usedObj is also the slot index, so that list's order is the row's order.
 */
#include "chores/bedroom_loft_rooftop/shelf_mananger.h"

#include <algorithm>
#include <string>

#include "chores/bedroom_loft_rooftop/shelf_obj_muver.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

std::string C_ShelfMananger::Missing() const {
  // The sizes are checked first, because the slot loop below indexes mh_point up to kOnShow.
  if (c_shelfObjMuver.size() < size_t(kOnShow) || mh_point.size() < size_t(kOnShow))
    return "needs at least 4 things and 4 show slots, the layout gives " +
           std::to_string(c_shelfObjMuver.size()) + " and " + std::to_string(mh_point.size());
  for (auto& o : c_shelfObjMuver)
    if (!o) return "a thing of c_shelfObjMuver is not set";
  for (int i = 0; i < kOnShow; ++i)
    if (!mh_point[i]) return "show slot " + std::to_string(i) + " is not set";
  return {};
}

void C_ShelfMananger::StartGame() {
  l_allObj.clear();
  l_usedObj.clear();
  l_point.clear();  // a second start would otherwise find eight slots
  _count = 0;
  if (std::string missing = Missing(); !missing.empty()) {
    engine::Log::Error("[Shelf] the layout cannot be played: " + missing);
    return;
  }
  for (auto& o : c_shelfObjMuver) {
    l_allObj.push_back(o.get());
    o->StartGame();
  }
  for (int i = 0; i < kOnShow; ++i) {
    // Drawn and then erased, so no thing is dealt twice. Missing has made sure that one is left
    // for the fourth draw.
    const int k = engine::Random::Range(0, int(l_allObj.size()));
    l_usedObj.push_back(l_allObj[k]);
    l_usedObj[i]->AcrivDishes(mh_point[i].get());
    l_allObj.erase(l_allObj.begin() + k);
    l_point.push_back(mh_point[i].get());
  }
  _count = int(c_shelfObjMuver.size());
}

void C_ShelfMananger::NextProduct(engine::Transform*, C_ShelfObjMuver* product) {
  if (--_count <= 0) {
    WinLevel(c_remuveHauseLevel.get());
    return;
  }
  // With A B C D on show and B placed, the row becomes A C D plus a new E, and C and D each move
  // up a slot.
  l_usedObj.erase(std::remove(l_usedObj.begin(), l_usedObj.end(), product), l_usedObj.end());
  if (!l_allObj.empty()) {
    const int k = engine::Random::Range(0, int(l_allObj.size()));
    l_usedObj.push_back(l_allObj[k]);
    l_allObj.erase(l_allObj.begin() + k);
  }
  // A thing in the finger is sent too: it does not slide, but it will return to its new slot.
  for (size_t i = 0; i < l_usedObj.size() && i < l_point.size(); ++i)
    l_usedObj[i]->AcrivDishes(l_point[i]);
}

ENGINE_DERIVED_COMPONENT(C_ShelfMananger, LevelsManagerBase, c_shelfObjMuver, c_remuveHauseLevel,
                         mh_point);
