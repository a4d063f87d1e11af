// The layout checker's rule for the flower pots: counts, the pots' numbering, names and links,
// and that each flower dropped on a pot of its colour plants it while one on a pot of the other
// colour does not; the can reaches every pot.
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/flower_pots.h"
#include "chores/bathroom_game_greenhouse/watering_layout_rule.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

// Takes the middle of the collider rather than the object's origin, so a pot with an offset box is
// still tested where the box is. A centre of (0, 1) on an unscaled, unrotated pot at (3, 2) gives
// (3, 3). Without a box the origin serves.
engine::vec3 PotCentre(ChauHoaTarget* p) {
  auto* box = p->GetComponent<engine::BoxCollider>();
  return p->transform()->TransformPoint(box ? box->center : engine::vec3(0));
}

// Works in two stages: first the links, counts and numbers, then trial drops that rely on those
// links being set.
void CheckFlowerPots(GameObject*, GameObject* at, LayoutReport& r) {
  // The report may already hold problems from elsewhere, so the size at entry shows whether this
  // rule has added some.
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<ChauHoaManager>();
  if (m->eLevel != E_Level::chauhoa) r.Add(at, "ChauHoaManager.eLevel must be chauhoa");
  if (m->posProducts.empty()) r.Add(at, "ChauHoaManager.posProducts lists no board slot");
  // The second colour starts at 4, so a fifth yellow pot would share that number and one planted
  // flower would mark both pots as taken.
  if (m->hoaVangTargets.size() > 4) r.Add(at, "at most four yellow pots (their ids are 0..3)");
  const size_t pots = m->hoaVangTargets.size() + m->hoaXanhTargets.size();
  if (m->items.size() != pots)
    r.Add(at, "as many flowers (" + std::to_string(m->items.size()) + ") as pots (" +
                  std::to_string(pots) + ") are needed: each pot is watered once");
  std::vector<BinhNuocTarget*> plants;
  for (bool yellow : {true, false}) {
    const auto& list = yellow ? m->hoaVangTargets : m->hoaXanhTargets;
    for (size_t i = 0; i < list.size(); ++i) {
      ChauHoaTarget* p = list[i].get();
      if (!p) {
        r.Add(at, "a pot is not set");
        continue;
      }
      // The same numbering that ChauHoaManager::ShowArrows works out from the list position.
      const int want = static_cast<int>(i) + (yellow ? 0 : 4);
      if (p->id != want) r.Add(p->gameObject(), "ChauHoaTarget.id must be " + std::to_string(want));
      if (!p->hoa1 || !p->hoa2) r.Add(p->gameObject(), "ChauHoaTarget.hoa1/hoa2 are not set");
      if (!p->boxCollider) r.Add(p->gameObject(), "a pot needs a BoxCollider");
      auto* t = p->GetComponent<BinhNuocTarget>();
      if (!t)
        r.Add(p->gameObject(), "a pot needs a BinhNuocTarget");
      else
        plants.push_back(t);
    }
  }
  for (auto& ref : m->items) {
    ChauHoaItem* f = ref.get();
    if (!f) {
      r.Add(at, "a flower of items is not set");
      continue;
    }
    if (!f->boxCollider) r.Add(f->gameObject(), "a flower needs a BoxCollider");
    if (!f->ps) r.Add(f->gameObject(), "ChauHoaItem.ps (the planting puff) is not set");
    // Every pot of the flower's colour must bear the one name the flower looks for; each pot that
    // differs is reported separately.
    for (auto& p : f->isHoaVang ? m->hoaVangTargets : m->hoaXanhTargets)
      if (p && p->gameObject()->name != f->collideName)
        r.Add(f->gameObject(), "its collideName is not the name of the pots of its colour");
  }
  // The trial drops below use pots and flowers without null checks, so they run only if nothing
  // above was reported.
  if (r.problems.size() != before) return;
  for (auto& ref : m->items) {
    ChauHoaItem* f = ref.get();
    for (bool yellow : {true, false})
      for (auto& p : yellow ? m->hoaVangTargets : m->hoaXanhTargets) {
        // Each flower is tried on every pot of both colours: it must land on its own and must not
        // land on the other. Four flowers and four pots make sixteen trials.
        const bool lands = LayoutRules::ProbeReaches(*f, PotCentre(p.get()));
        if (yellow == f->isHoaVang && !lands)
          r.Add(f->gameObject(), "dropped on " + p->gameObject()->Path() + " it is not planted");
        if (yellow != f->isHoaVang && lands)
          r.Add(f->gameObject(),
                "it is planted in " + p->gameObject()->Path() + ", a pot of the other colour");
      }
  }
  // Reached only when each listed pot has its BinhNuocTarget, so plants is complete here.
  watering_rule::CheckCan(m->binhNuoc.get(), plants, at, r);
}

}  // namespace

LAYOUT_RULE(ChauHoaManager, CheckFlowerPots);
