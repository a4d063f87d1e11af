// The layout checker's rule for the TV chore: the counts the deal relies on (start points for
// every disc, shelf positions for the standing discs and the free places), the links, the
// curves' key counts, and that each disc dropped on its own place lands while one dropped on
// another's does not.
#include <map>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_dvd_button.h"
#include "chores/kitchen_room_cabinet/c_dvd_mover.h"
#include "chores/kitchen_room_cabinet/c_tv_mananger.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Gathers the discs that are set while checking links and counts, then lets the manager deal them
// and probes each disc against every slot. The deal and the probes need complete links, so any
// problem found by this rule in the first part ends it early.
void CheckTV(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_TVMananger>();
  const size_t discs = m->c_DVDMover.size();
  if (discs == 0) r.Add(at, "C_TVMananger.c_DVDMover lists no disc");
  if (m->mh_pointStart.size() < discs) r.Add(at, "fewer start points than discs");
  if (m->mh_dvdUsed.size() != 2) r.Add(at, "mh_dvdUsed must list the two standing discs");
  // The two extra positions are for the two standing discs: 6 free places need at least 8 shelf
  // positions.
  if (m->mh_pointTarget.size() < m->mh_target.size() + 2)
    r.Add(at, "the shelf needs two positions more than free places");
  if (m->mh_target.size() < discs) r.Add(at, "fewer free places than discs");
  if (!m->keDiaTf) r.Add(at, "C_TVMananger.keDiaTf (the shelf) is not set");
  // Looks for mh_pointStart_0 among the start points. Empty entries are passed over, so an unset
  // mh_pointStart_0 cannot count as found by matching one of them.
  bool odd = false;
  for (auto& p : m->mh_pointStart) odd = odd || (p && p == m->mh_pointStart_0);
  if (!odd) r.Add(at, "mh_pointStart_0 is not one of the start points");
  // A missing button gives one problem and its parts are not looked at; the disc checks below
  // still run.
  C_DVDButton* b = m->c_dvdButton.get();
  if (!b) {
    r.Add(at, "C_TVMananger.c_dvdButton is not set");
  } else {
    if (b->c_tvMananger.get() != m)
      r.Add(b->gameObject(), "the button's manager is not the chore's");
    if (b->mh_light.size() != 2) r.Add(b->gameObject(), "the button needs the two lights");
    if (b->ms_sprite.size() != 2) r.Add(b->gameObject(), "the button needs two pictures");
    if (!b->mh_spriteRenderer || !b->mh_particle || !b->dauDiaTf || !b->mh_arrowParent)
      r.Add(b->gameObject(), "the button's renderer, sparkles, player or arrow place is not set");
    if (!b->GetComponent<engine::BoxCollider>())
      r.Add(b->gameObject(), "the button has no collider");
  }
  std::vector<C_DVDMover*> all;
  for (auto& ref : m->c_DVDMover) {
    C_DVDMover* d = ref.get();
    if (!d) {
      r.Add(at, "a disc of c_DVDMover is not set");
      continue;
    }
    GameObject* g = d->gameObject();
    // Unset discs do not get this far, so the loops over all can use its entries without a null
    // test.
    all.push_back(d);
    if (d->c_tvMananger.get() != m) r.Add(g, "C_DVDMover.c_tvMananger is not the chore's manager");
    if (!d->boxCollider) r.Add(g, "a disc needs a BoxCollider (its size spans the probe)");
    if (!d->mh_SpriteRenderer || d->ms_Sprite.size() != 3)
      r.Add(g, "a disc needs its renderer and three pictures");
    // Accepts the disc's own transform as well as one below it; a probe point elsewhere would not
    // follow the disc as it is carried.
    if (!d->mh_ray || !LayoutRules::Inside(d->mh_ray.get(), g))
      r.Add(g, "mh_ray must be the disc or a child");
    if (d->usedX.length() != 2 || d->usedY.length() != 3) r.Add(g, "usedX needs 2 keys, usedY 3");
    if (d->ac_returnX.length() != 2 || d->ac_returnY.length() != 2)
      r.Add(g, "the return curves need 2 keys");
    if (d->nameTarget.empty()) r.Add(g, "C_DVDMover.nameTarget is empty");
    if (!d->c_target) {
      r.Add(g, "C_DVDMover.c_target is not set");
      continue;
    }
    // The name is searched only below this disc's c_target, so the same name under another place
    // does no harm here.
    if (LayoutRules::CollidersNamed(d->c_target->gameObject(), d->nameTarget).size() != 1)
      r.Add(g, "under its place there must be exactly one collider named " + d->nameTarget);
  }
  // Once this is passed, each disc has a c_target with one matching collider, which the lookup in
  // slotOf depends on.
  if (r.problems.size() != before) return;

  // Taken before the deal so that a problem found later still names the disc by the path it had
  // when the check began.
  std::map<const C_DVDMover*, std::string> path;
  for (C_DVDMover* d : all) path[d] = d->gameObject()->Path();
  // Comes before any probe because the discs and their places are to be tested as the deal leaves
  // them. It is not undone afterwards.
  m->StartGame();
  // Reads the world position at the moment of the call, so slots that the deal has moved are found
  // where they now are. Index 0 exists because the first part demanded exactly one collider.
  auto slotOf = [](C_DVDMover* d) {
    return LayoutRules::CollidersNamed(d->c_target->gameObject(), d->nameTarget)[0]
        ->transform()
        ->position();
  };
  // Every disc is tried on every slot: 3 discs make 9 probes, of which the 3 on their own slots
  // must land and the other 6 must not.
  for (C_DVDMover* d : all) {
    if (!LayoutRules::ProbeReaches(*d, slotOf(d)))
      r.Add(path[d], "dropped on its place, no probe ray meets the slot first");
    for (C_DVDMover* o : all)
      if (o != d && LayoutRules::ProbeReaches(*d, slotOf(o)))
        r.Add(path[d], "it also lands in the place of " + o->gameObject()->name);
  }
}

}  // namespace

LAYOUT_RULE(C_TVMananger, CheckTV);
