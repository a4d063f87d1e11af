#include "chores/bedroom_loft_rooftop/c_floor_mananger.h"

#include "engine/core/time.h"
#include "engine/core/type_registry.h"

void C_FloorMananger::StartGame() {
  if (c_borderAuto) c_borderAuto->StartGame();
  l_pos.clear();  // a second play deals the same places again, not twice as many
  for (auto& g : mh_mud)
    if (g) l_pos.push_back(g->transform()->localPosition());
  for (auto& t : c_trashFloor)
    if (t) t->StartGame();
  for (auto& g : mh_mud) {
    if (!g || l_pos.empty()) continue;
    const int r = engine::Random::Range(0, static_cast<int>(l_pos.size()));
    g->transform()->SetLocalPosition(l_pos[size_t(r)]);
    l_pos.erase(l_pos.begin() + r);
  }
  if (c_vacuum) c_vacuum->StartGame();
  _count = static_cast<int>(mh_mud.size());
}

void C_FloorMananger::AddCount() {
  // Only the step from 1 to 0 ends the chore: a late report cannot end it twice.
  if (_count-- == 1) DoneGame();
}

void C_FloorMananger::DoneGame() {
  if (c_vacuum) c_vacuum->DoneGame();
  WinLevel(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_FloorMananger, LevelsManagerBase, c_borderAuto, c_trashFloor, c_vacuum,
                         c_remuveHauseLevel, mh_mud);
