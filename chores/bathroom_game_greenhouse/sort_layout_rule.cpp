// The layout checker's rule for the cupboard-sorting chore: cells numbered by their index, one
// collider name for them all, no more toys than cells, each toy's shadow, and that a toy let go
// over any free cell lands there while a taken cell sends it on to the next ray.
#include <string>

#include "chores/bathroom_game_greenhouse/sort_cell.h"
#include "chores/bathroom_game_greenhouse/sort_item.h"
#include "chores/bathroom_game_greenhouse/sort_manager.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

void CheckSort(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<XepTuManager>();
  if (m->xepTuItems.empty()) r.Add(at, "XepTuManager.xepTuItems lists no toy");
  if (m->xepTuItems.size() > m->xepTuCells.size())
    r.Add(at, "more toys than cells: the last ones could never be put away");
  for (size_t i = 0; i < m->xepTuCells.size(); ++i) {
    XepTuCell* c = m->xepTuCells[i].get();
    if (!c) {
      r.Add(at, "a cell of XepTuManager.xepTuCells is not set");
      continue;
    }
    if (c->cellId != static_cast<int>(i))
      r.Add(c->gameObject(), "cellId " + std::to_string(c->cellId) + " is not its index " +
                                 std::to_string(i) + " (the arrows go by index)");
    if (!c->boxCollider) r.Add(c->gameObject(), "a cell needs a BoxCollider");
  }
  for (auto& ref : m->xepTuItems) {
    XepTuItem* t = ref.get();
    if (!t) {
      r.Add(at, "a toy of XepTuManager.xepTuItems is not set");
      continue;
    }
    GameObject* g = t->gameObject();
    if (!t->boxCollider) r.Add(g, "a toy needs a BoxCollider (its size spans the probe)");
    if (!t->shadown || !LayoutRules::Inside(t->shadown.get(), g))
      r.Add(g, "XepTuItem.shadown must be a child of the toy");
    for (auto& c : m->xepTuCells)
      if (c && c->gameObject()->name != t->collideName)
        r.Add(g, "its collideName \"" + t->collideName + "\" does not name the cell " +
                     c->gameObject()->Path());
  }
  if (r.problems.size() != before) return;
  for (auto& t : m->xepTuItems) {
    for (auto& c : m->xepTuCells) {
      const engine::vec3 p = c->transform()->position();
      m->cellIds.clear();
      if (!LayoutRules::ProbeReaches(*t, p))
        r.Add(t->gameObject(), "let go over the free cell " + c->gameObject()->Path() +
                                   ", no probe ray meets it first");
      m->AddCellId(c->cellId);
      if (LayoutRules::ProbeReaches(*t, p))
        r.Add(t->gameObject(), "it lands in the taken cell " + c->gameObject()->Path());
    }
  }
  m->cellIds.clear();
}

}  // namespace

LAYOUT_RULE(XepTuManager, CheckSort);
