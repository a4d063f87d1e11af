// The layout checker's rule for harvest and plant: counts (spots for every vegetable, a
// seedling for every plot), names and links, that every vegetable dropped on the basket and
// every seedling dropped on each plot lands, and that the can reaches each planted seedling.
#include <string>
#include <utility>
#include <vector>

#include "chores/bathroom_game_greenhouse/harvest.h"
#include "chores/bathroom_game_greenhouse/watering_layout_rule.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// World position of the collider's centre, which may lie off the object's origin; without a box it
// is the origin itself.
vec3 Centre(engine::Component* c) {
  auto* box = c->GetComponent<engine::BoxCollider>();
  return c->transform()->TransformPoint(box ? box->center : vec3(0));
}

void CheckHarvest(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<ThuHoachManager>();
  if (m->eLevel != E_Level::thuhoach) r.Add(at, "ThuHoachManager.eLevel must be thuhoach");
  if (!m->ro) r.Add(at, "ThuHoachManager.ro (the basket) is not set");
  if (!m->tuiMamCarot || !m->tuiMamCuCai) r.Add(at, "both seed bags must be set");
  if (!m->mamTargetsTf) r.Add(at, "ThuHoachManager.mamTargetsTf (the plots' parent) is not set");
  if (m->items.empty()) r.Add(at, "ThuHoachManager.items lists no vegetable");
  if (m->mamTargets.empty()) r.Add(at, "ThuHoachManager.mamTargets lists no plot");
  // Each landing uses up one spot in GetPosItem, so with five vegetables and four spots the fifth
  // would find none and go back to the bed.
  if (m->cuTargetTgs.size() < m->items.size())
    r.Add(at, "fewer basket spots (" + std::to_string(m->cuTargetTgs.size()) +
                  ") than vegetables (" + std::to_string(m->items.size()) + ")");
  // The checks below use the basket and both bags without null tests, so a problem found so far
  // ends the rule here.
  if (r.problems.size() != before) return;
  for (auto& s : m->cuTargetTgs)
    if (!s || !LayoutRules::Inside(s.get(), m->ro->gameObject()))
      r.Add(at, "a basket spot is not under the basket (it would not ride with it)");
  for (auto& v : m->items) {
    if (!v) {
      r.Add(at, "a vegetable of items is not set");
      continue;
    }
    // The drop looks for its receiver by collideName, so a renamed basket would no longer catch
    // the vegetables.
    if (v->collideName != m->ro->gameObject()->name)
      r.Add(v->gameObject(), "its collideName is not the basket's name");
    if (!v->boxCollider) r.Add(v->gameObject(), "a vegetable needs a BoxCollider");
    if (!v->dustPs) r.Add(v->gameObject(), "ThuHoachItem.dustPs is not set");
  }
  std::vector<MamItem*> seeds;
  for (TuiMam* bag : {m->tuiMamCarot.get(), m->tuiMamCuCai.get()})
    for (auto& s : bag->mamItems) {
      if (!s) {
        r.Add(bag->gameObject(), "a seedling of mamItems is not set");
        continue;
      }
      seeds.push_back(s.get());
      GameObject* g = s->gameObject();
      if (!s->nayMamTf) r.Add(g, "MamItem.nayMamTf (the sprout) is not set");
      if (!s->waterPsPoint) r.Add(g, "MamItem.waterPsPoint is not set");
      if (!s->GetComponent<BinhNuocTarget>()) r.Add(g, "a seedling needs a BinhNuocTarget");
      // A seedling may go to any free plot, so its one collideName has to match the name of each
      // of them.
      for (auto& p : m->mamTargets)
        if (p && p->gameObject()->name != s->collideName)
          r.Add(g, "its collideName is not the plots' name");
    }
  // Counts the seedlings that are set, since unset ones were skipped above. The watering check
  // later pairs seeds[i] with plot i and relies on there being enough.
  if (seeds.size() < m->mamTargets.size())
    r.Add(at, "fewer seedlings (" + std::to_string(seeds.size()) + ") than plots (" +
                  std::to_string(m->mamTargets.size()) + ")");
  for (auto& p : m->mamTargets)
    if (p && !p->waterPsPoint) r.Add(p->gameObject(), "ThuHoachTarget.waterPsPoint is not set");
  if (r.problems.size() != before) return;

  // Reach, as in play: the basket in its place, the plots shown.
  const vec3 basketWas = m->ro->transform()->localPosition();
  // The same place Ro::StartGame slides to: x and y zero, depth unchanged. The basket goes back
  // right after the probes.
  m->ro->transform()->SetLocalPosition(vec3(0, 0, basketWas.z));
  for (auto& v : m->items)
    if (!LayoutRules::ProbeReaches(*v, Centre(m->ro.get())))
      r.Add(v->gameObject(), "dropped on the basket, no probe ray meets it first");
  m->ro->transform()->SetLocalPosition(basketWas);
  const bool shown = m->mamTargetsTf->gameObject()->activeSelf();
  m->mamTargetsTf->gameObject()->SetActive(true);
  m->BeginGame();
  // The manager's StartGame hides the plots' parent, so it is shown again after the game has
  // begun. That start also fills mamTargetList, and without it DropProbe would accept no plot.
  m->mamTargetsTf->gameObject()->SetActive(true);
  // Tests each pairing, as the player is free to choose: six seedlings and four plots make 24
  // probes.
  for (MamItem* s : seeds)
    for (auto& p : m->mamTargets)
      if (!LayoutRules::ProbeReaches(*s, Centre(p.get())))
        r.Add(s->gameObject(), "dropped on " + p->gameObject()->Path() + " it is not planted");
  // Each plot with a seedling on it, the plots' colliders off: what the can waters.
  std::vector<std::pair<engine::Transform*, vec3>> moved;
  std::vector<BinhNuocTarget*> plants;
  // Puts seedling i where planting would leave it, at the plot's position, and notes its old
  // place. Seedlings beyond the number of plots stay in their bags.
  for (size_t i = 0; i < m->mamTargets.size(); ++i) {
    engine::Transform* t = seeds[i]->transform();
    moved.push_back({t, t->position()});
    t->SetPosition(m->mamTargets[i]->transform()->position());
    plants.push_back(seeds[i]->GetComponent<BinhNuocTarget>());
  }
  // Repeats what TrongMam does after the last planting, so the can is tested against the same
  // colliders as in play.
  for (auto& p : m->mamTargets) p->GetComponent<engine::BoxCollider>()->enabled = false;
  watering_rule::CheckCan(m->binhNuoc.get(), plants, at, r);
  for (auto& p : m->mamTargets) p->GetComponent<engine::BoxCollider>()->enabled = true;
  // Puts the seedlings back and returns the plots' parent to the visibility it had before the game
  // was begun.
  for (auto& [t, p] : moved) t->SetPosition(p);
  m->mamTargetsTf->gameObject()->SetActive(shown);
}

}  // namespace

LAYOUT_RULE(ThuHoachManager, CheckHarvest);
