// The layout checker's rule for the tent chore: both bags and batches, each toy's bag spot,
// floor point, shadow and place, the bags parked out of view, and that every toy dropped on its
// own place lands while one dropped on another toy's place does not.
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/tent_item.h"
#include "chores/bathroom_game_greenhouse/tent_manager.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

// Half the width a 9:16 portrait screen shows at the game camera's size 5.
constexpr float kHalfView = 2.8f;

void CheckToys(GameObject* root, GameObject* at, const std::vector<engine::Ref<DonLeuItem>>& batch,
               const std::string& field, std::vector<DonLeuItem*>& all, LayoutReport& r) {
  if (batch.empty()) r.Add(at, "DonLeuManager." + field + " lists no toy");
  for (auto& ref : batch) {
    DonLeuItem* t = ref.get();
    if (!t) {
      r.Add(at, "a toy of DonLeuManager." + field + " is not set");
      continue;
    }
    GameObject* g = t->gameObject();
    all.push_back(t);
    if (!t->startPoint) r.Add(g, "DonLeuItem.startPoint (in the bag) is not set");
    if (!t->endPoint) r.Add(g, "DonLeuItem.endPoint (on the floor) is not set");
    if (t->endPoint && std::abs(t->endPoint->position().x) > kHalfView)
      r.Add(g, "its floor point is out of view");
    if (!t->shadown || !LayoutRules::Inside(t->shadown.get(), g))
      r.Add(g, "DonLeuItem.shadown must be a child of the toy");
    if (!t->boxCollider) r.Add(g, "a toy needs a BoxCollider (its size spans the probe)");
    if (!t->target) r.Add(g, "DonLeuItem.target (its place) is not set");
    if (LayoutRules::CollidersNamed(root, t->collideName).size() != 1)
      r.Add(g, "exactly one collider must be named \"" + t->collideName + "\"");
  }
}

void CheckTent(GameObject* root, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<DonLeuManager>();
  for (auto* bag : {m->bag1.get(), m->bag2.get()}) {
    if (!bag) {
      r.Add(at, "DonLeuManager.bag1 and bag2 must both be set");
      continue;
    }
    // Awake parked it: its parked x must be out of view, its standing x in view.
    if (std::abs(bag->position().x) < kHalfView + 1)
      r.Add(bag->gameObject(), "parked at local x 20 it is still in view");
  }
  if (std::abs(m->startXbag1) > kHalfView || std::abs(m->startXbag2) > kHalfView)
    r.Add(at, "a bag stands out of view while it is unpacked");
  std::vector<DonLeuItem*> toys;
  CheckToys(root, at, m->donLeuItems, "donLeuItems", toys, r);
  CheckToys(root, at, m->donLeuItems2, "donLeuItems2", toys, r);
  if (r.problems.size() != before) return;
  for (DonLeuItem* t : toys) {
    auto own = LayoutRules::CollidersNamed(root, t->collideName)[0]->transform()->position();
    if (!LayoutRules::ProbeReaches(*t, own))
      r.Add(t->gameObject(),
            "dropped on its place, no probe ray meets " + t->collideName + " first");
    for (DonLeuItem* o : toys) {
      if (o == t || o->collideName == t->collideName) continue;
      auto other = LayoutRules::CollidersNamed(root, o->collideName)[0]->transform()->position();
      if (LayoutRules::ProbeReaches(*t, other))
        r.Add(t->gameObject(), "it also lands on the place of " + o->gameObject()->name);
    }
  }
}

}  // namespace

LAYOUT_RULE(DonLeuManager, CheckTent);
