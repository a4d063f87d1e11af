// The layout checker's rule for fruit sorting: every list holds a spot for each fruit of its
// type, every fruit has its target and receptacle, and a fruit dropped on its own receptacle
// lands while one dropped on another does not.
#include <map>
#include <string>

#include "chores/bathroom_game_greenhouse/fruit_sorting.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

// Null both when the fruit has no target and when nothing under the target bears its collideName,
// so CheckFruits tests the target first to tell the two problems apart.
engine::Transform* ReceptacleOf(HaiQuaItem* f) {
  return f->target ? f->target->transform()->Find(f->collideName) : nullptr;
}

void CheckFruits(GameObject*, GameObject* at, LayoutReport& r) {
  // The report may already hold problems from elsewhere; the count taken here lets the later test
  // look at this rule's own findings.
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<HaiQuaManager>();
  if (m->eLevel != E_Level::haiqua) r.Add(at, "HaiQuaManager.eLevel must be haiqua");
  if (m->items.empty()) r.Add(at, "HaiQuaManager.items lists no fruit");
  std::map<QuaType, size_t> fruits;
  for (auto& ref : m->items) {
    HaiQuaItem* f = ref.get();
    if (!f) {
      r.Add(at, "a fruit of items is not set");
      continue;
    }
    ++fruits[f->quaType];
    if (!f->boxCollider) r.Add(f->gameObject(), "a fruit needs a BoxCollider");
    if (!f->target)
      r.Add(f->gameObject(), "ItemMove.target (its receptacle) is not set");
    else if (!ReceptacleOf(f))
      r.Add(f->gameObject(), "no collider named " + f->collideName + " under its target");
  }
  // Each fruit type needs an entry here: spots.at() below throws on a type that is missing.
  const std::map<QuaType, size_t> spots = {{QuaType::OkLeft, m->okTargetItemsLeft.size()},
                                           {QuaType::OkfRight, m->okTargetItemsRight.size()},
                                           {QuaType::FailLeft, m->failTargetItemsLeft.size()},
                                           {QuaType::FailRight, m->failTargetItemsRight.size()}};
  // Walks the types in use, so an empty list for a type without fruit passes. Three OkLeft fruits
  // with two left spots are reported.
  for (auto [type, n] : fruits)
    if (spots.at(type) < n)
      r.Add(at, "the " + engine::EnumName(type) + " list has " + std::to_string(spots.at(type)) +
                    " spots for " + std::to_string(n) + " fruits");
  // The probes below dereference each fruit and its receptacle without a null check, so they run
  // after a clean first pass.
  if (r.problems.size() != before) return;
  for (auto& f : m->items)
    for (auto& o : m->items) {
      const bool lands = LayoutRules::ProbeReaches(*f, ReceptacleOf(o.get())->position());
      // Compared by name, not by item: two fruits sharing a collideName must each land at the
      // other's receptacle too.
      const bool own = o->collideName == f->collideName;
      if (own && !lands) r.Add(f->gameObject(), "dropped on its receptacle it does not land");
      if (!own && lands)
        r.Add(f->gameObject(), "it lands in " + ReceptacleOf(o.get())->gameObject()->Path());
    }
}

}  // namespace

LAYOUT_RULE(HaiQuaManager, CheckFruits);
