// The layout checker's rule for the basin chore: its things, spots and brush are linked. The
// toolkit's own rules check each thing's drop and the brush's reach of every spot.
#include <string>

#include "chores/bathroom_game_greenhouse/basin_manager.h"
#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

namespace {

void CheckBasin(engine::GameObject*, engine::GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<BasinManager>();
  if (m->basinItems.empty()) r.Add(at, "BasinManager.basinItems is empty");
  for (auto& item : m->basinItems)
    if (!item) r.Add(at, "a thing of BasinManager.basinItems is not set");
  const std::string spots = bathroom::SpotsProblem(m->mudsTf.get(), "BasinManager.mudsTf");
  if (!spots.empty()) r.Add(at, spots);
  if (!m->basinWish) r.Add(at, "BasinManager.basinWish (the brush) is not set");
}

}  // namespace

LAYOUT_RULE(BasinManager, CheckBasin);
