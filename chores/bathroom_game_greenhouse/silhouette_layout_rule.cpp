// The layout checker's rule for the silhouette chore: eight toys, four slots and eight shapes
// named like the toys, each slot its own highlight with its collider, no toy matching a slot
// before the deal, and in both waves each toy dropped on its own silhouette landing there and
// on another's not.
#include <set>
#include <string>

#include "chores/bathroom_game_greenhouse/silhouette_item.h"
#include "chores/bathroom_game_greenhouse/silhouette_manager.h"
#include "chores/bathroom_game_greenhouse/silhouette_target.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

void CheckSilhouettes(GameObject* root, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<DonSanManager>();
  // The second wave is dealt at a fixed count: eight toys in two waves of four.
  if (m->donSanItems.size() != 8 || m->targetItems.size() != 4 || m->targetSprites.size() != 8)
    r.Add(at, "DonSanManager needs 8 donSanItems, 4 targetItems and 8 targetSprites");
  std::set<std::string> toys;
  for (auto& ref : m->donSanItems) {
    DonSanItem* t = ref.get();
    if (!t) {
      r.Add(at, "a toy of DonSanManager.donSanItems is not set");
      continue;
    }
    GameObject* g = t->gameObject();
    if (!toys.insert(g->name).second) r.Add(g, "two toys share the name " + g->name);
    if (!t->boxCollider) r.Add(g, "a toy needs a BoxCollider (its size spans the probe)");
    if (!t->shadown || !LayoutRules::Inside(t->shadown.get(), g))
      r.Add(g, "DonSanItem.shadown must be a child of the toy");
    if (!LayoutRules::CollidersNamed(root, t->collideName).empty())
      r.Add(g, "its collideName \"" + t->collideName + "\" names a collider before the deal");
  }
  std::set<std::string> shapes;
  for (auto& sp : m->targetSprites) {
    if (!sp) {
      r.Add(at, "a shape of DonSanManager.targetSprites is not set");
      continue;
    }
    if (!toys.count(sp->name)) r.Add(at, "the shape " + sp->name + " names no toy");
    if (!shapes.insert(sp->name).second) r.Add(at, "the shape " + sp->name + " is listed twice");
  }
  for (auto& ref : m->targetItems) {
    DonSanTarget* s = ref.get();
    if (!s) {
      r.Add(at, "a slot of DonSanManager.targetItems is not set");
      continue;
    }
    GameObject* g = s->gameObject();
    if (s->mh_target.get() != g || !s->mh_spriteRenderer || s->mh_spriteRenderer->gameObject() != g)
      r.Add(g, "a slot is its own highlight: mh_target and mh_spriteRenderer on its object");
    if (!g->GetComponent<engine::BoxCollider>()) r.Add(g, "a slot needs its BoxCollider");
    if (s->pos.empty() || s->pos[0] != s->transform()->localPosition())
      r.Add(g, "DonSanTarget.pos[0] must be the slot's own local position");
  }
  if (r.problems.size() != before) return;

  m->StartGame();
  for (int wave = 1; wave <= 2; ++wave) {
    if (wave == 2) m->CalItemTargets();
    for (auto& s : m->targetItems) {
      s->gameObject()->SetActive(true);
      s->transform()->SetLocalScale(engine::vec3(1));
    }
    for (auto& t : m->donSanItemsCache)
      for (auto& s : m->targetItems) {
        const bool own = t->target.get() == s.get();
        if (LayoutRules::ProbeReaches(*t, s->transform()->position()) != own)
          r.Add(t->gameObject(), std::string(own ? "dropped on its silhouette it does not land"
                                                 : "it lands on the silhouette of ") +
                                     (own ? "" : s->DonSanItemName) + " (wave " +
                                     std::to_string(wave) + ")");
      }
  }
}

}  // namespace

LAYOUT_RULE(DonSanManager, CheckSilhouettes);
