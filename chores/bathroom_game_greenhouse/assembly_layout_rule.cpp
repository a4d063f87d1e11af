// The layout checker's rule for the assembly chore: five parts with their shadows and places,
// each place its own highlight with its collider, two progress shadows, and, played in order
// with the parts already fitted in their places, each part let go over its place fitting there.
#include <set>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/assembly_item.h"
#include "chores/bathroom_game_greenhouse/assembly_manager.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

void CheckAssembly(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<LapGhepManager>();
  if (m->itemMoves.size() != LapGhepManager::kParts)
    r.Add(at, "LapGhepManager.itemMoves must list exactly 5 parts (the order table is for 5)");
  if (m->shadows.size() != 2 || !m->shadows[0] || !m->shadows[1])
    r.Add(at, "LapGhepManager.shadows must be two set transforms");
  std::set<const C_Target*> places;
  for (auto& p : m->itemTargets) {
    C_Target* t = p.get();
    if (!t) {
      r.Add(at, "a place of LapGhepManager.itemTargets is not set");
      continue;
    }
    places.insert(t);
    GameObject* g = t->gameObject();
    // The start hides the place through itemTargets; only ActiveTarget shows it again.
    if (t->mh_target.get() != g || !t->mh_spriteRenderer || t->mh_spriteRenderer->gameObject() != g)
      r.Add(g, "a place is its own highlight: mh_target and mh_spriteRenderer on its object");
    if (!g->GetComponent<engine::BoxCollider>()) r.Add(g, "a place needs its BoxCollider");
    if (t->pos.empty() || t->pos[0] != t->transform()->localPosition())
      r.Add(g, "C_Target.pos[0] must be the place's own local position");
  }
  std::vector<LapGhepItem*> parts;
  for (auto& ref : m->itemMoves) {
    LapGhepItem* p = ref.get();
    if (!p) {
      r.Add(at, "a part of LapGhepManager.itemMoves is not set");
      continue;
    }
    GameObject* g = p->gameObject();
    parts.push_back(p);
    if (!p->boxCollider) r.Add(g, "a part needs a BoxCollider (its size spans the probe)");
    if (!p->shadown || !LayoutRules::Inside(p->shadown.get(), g))
      r.Add(g, "LapGhepItem.shadown must be a child of the part");
    if (!p->target || !places.count(p->target.get())) {
      r.Add(g, "its target must be one of LapGhepManager.itemTargets");
      continue;
    }
    if (p->target->gameObject()->name != p->collideName)
      r.Add(g, "its collideName \"" + p->collideName + "\" is not its place's name");
  }
  if (r.problems.size() != before) return;
  for (auto& t : m->itemTargets) t->gameObject()->SetActive(false);
  for (LapGhepItem* p : parts) {
    GameObject* place = p->target->gameObject();
    place->SetActive(true);
    if (!LayoutRules::ProbeReaches(*p, place->transform()->position()))
      r.Add(p->gameObject(),
            "let go over its place (with the parts before it fitted), no probe "
            "ray meets " +
                p->collideName + " first");
    place->SetActive(false);
    p->transform()->SetPosition(p->target->transform()->position());
  }
}

}  // namespace

LAYOUT_RULE(LapGhepManager, CheckAssembly);
