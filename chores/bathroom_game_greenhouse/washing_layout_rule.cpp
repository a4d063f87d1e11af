// The layout checker's rule for the washing-machine chore: the garments carry their pictures
// and land in the drum; the door and the button are linked; the drum holds a slot per garment.
// The toolkit's own rules check each garment's drop.
#include <string>

#include "chores/bathroom_game_greenhouse/washing_machine_manager.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

namespace {

void CheckWashing(engine::GameObject*, engine::GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<WashingMachineManager>();
  MayGiat* door = m->mayGiat.get();
  if (!door || !door->cua1 || !door->cua2 || !door->mayGiatButton) {
    r.Add(at, "WashingMachineManager.mayGiat needs the door with cua1, cua2 and mayGiatButton");
    return;
  }
  MayGiatButton* start = door->mayGiatButton.get();
  if (!start->closetherParent || !start->mayGiatParent || !start->waterPs)
    r.Add(start->gameObject(), "MayGiatButton needs closetherParent, mayGiatParent and waterPs");
  if (m->itemMoves.empty()) r.Add(at, "WashingMachineManager.itemMoves is empty");
  for (auto& g : m->itemMoves) {
    if (!g) {
      r.Add(at, "a garment of itemMoves is not set");
      continue;
    }
    auto* c = g->GetComponent<MayGiatClother>();
    if (!c || !c->ban || !c->sach)
      r.Add(g->gameObject(), "a garment needs a MayGiatClother with its ban and sach pictures");
    if (g->newParent.get() != start->closetherParent.get())
      r.Add(g->gameObject(),
            "a garment must drop into the drum (newParent = closetherParent), "
            "or the wash never cleans it");
    if (g->target && g->target->pos.size() < m->itemMoves.size())
      r.Add(g->gameObject(), "its drum target has fewer slots than there are garments");
  }
}

}  // namespace

LAYOUT_RULE(WashingMachineManager, CheckWashing);
