// The layout checker's rule for the stove chore: ten things and ten start points, two pots with
// their start points, slides and curves, the holders that bounce, and that each thing dropped
// on its own place lands while on another place it does not.
#include <string>

#include "chores/kitchen_room_cabinet/c_stove_mananger.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Unlike a rule with one gate before its probes, this one takes each thing through links, curves
// and probes in turn, so a fault in one thing does not keep the others from being tested. A thing
// lacking its target or a unique place is skipped with continue.
void CheckStove(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_StoveMananger>();
  if (m->c_dishes.size() != 10 || m->mh_point.size() != 10)
    r.Add(at, "the stove needs exactly 10 things and 10 start points");
  if (m->c_dishesPots.size() != 2 || m->mh_potsParent.size() != 2 || m->mh_pots.size() != 2 ||
      m->ac_potsSatrt.size() != 2)
    r.Add(at, "the stove needs 2 pots, 2 pot start points, 2 slides and their 2 curves");
  if (!m->keChaiLoTf || !m->keSpoonTf || !m->potGreenTf || !m->potRedTf)
    r.Add(at, "keChaiLoTf, keSpoonTf, potGreenTf and potRedTf must be set");
  // Things and pots share one list, so the 2 pots go through the same checks as the 10 things and
  // each is tested against the other's places.
  std::vector<C_Dishes_2*> all;
  for (auto& d : m->c_dishes) all.push_back(d.get());
  for (auto& d : m->c_dishesPots) all.push_back(d.get());
  for (C_Dishes_2* d : all) {
    if (!d) {
      r.Add(at, "a thing or pot is not set");
      continue;
    }
    GameObject* g = d->gameObject();
    if (d->c_stoveMananger.get() != m) r.Add(g, "c_stoveMananger is not the chore's manager");
    if (!d->c_target) {
      r.Add(g, "c_target is not set");
      continue;
    }
    if (d->usedX.length() != 2 || d->usedY.length() != 3 || d->ac_returnX.length() != 2 ||
        d->ac_returnY.length() != 2)
      r.Add(g, "usedX and the return curves need 2 keys, usedY 3");
    // The search covers everything under root, so a second collider with that name anywhere in it
    // makes the place ambiguous and is reported.
    auto places = LayoutRules::CollidersNamed(root, d->targetName);
    if (places.size() != 1) {
      r.Add(g, "exactly one collider must be named " + d->targetName);
      continue;
    }
    const vec3 was = g->transform()->position();
    // Only z changes, to the depth of a held thing; the old position is restored after the probes
    // so the next thing meets the scene unchanged.
    g->transform()->SetPosition({was.x, was.y, C_Dishes_2::kHeldZ});  // held
    if (!LayoutRules::ProbeReaches(*d, places[0]->transform()->position()))
      r.Add(g, "dropped on its place, its ray does not meet " + d->targetName + " first");
    // Things with the same targetName go to the same place, so they are skipped, and so is d
    // itself.
    for (C_Dishes_2* o : all)
      if (o && o->targetName != d->targetName)
        for (auto* p : LayoutRules::CollidersNamed(root, o->targetName))
          if (LayoutRules::ProbeReaches(*d, p->transform()->position()))
            r.Add(g, "it also lands on " + o->targetName);
    g->transform()->SetPosition(was);
    // Counts the things and pots with this same c_target, d included. If three share a target, its
    // pos needs at least 3 entries; with 2, each of the three reports the shortage.
    int sharing = 0;
    for (C_Dishes_2* o : all) sharing += o && o->c_target == d->c_target;
    if (int(d->c_target->pos.size()) < sharing)
      r.Add(d->c_target->gameObject(), "fewer landing slots than things going there");
  }
}

}  // namespace

LAYOUT_RULE(C_StoveMananger, CheckStove);
