// The layout checker's rule for the fridge chore: four slots in one column with the holders
// under them, enough products, each product's shelf collider, and that a product dropped on its
// own shelf lands there and on another shelf does not.
#include <cmath>
#include <string>

#include "chores/kitchen_room_cabinet/c_fridge_mananger.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Goes over the slots, then each product with its trial drops, and last the room on the shelves. A
// product that lacks a link is reported and passed over; the others are still checked.
void CheckFridge(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_FridgeMananger>();
  if (m->mh_point.size() != 4) r.Add(at, "the fridge needs exactly 4 slots in mh_point");
  if (m->c_product.size() < 4) r.Add(at, "the fridge needs at least 4 products");
  if (!m->tuLanhTf) r.Add(at, "tuLanhTf (the fridge) is not set");
  // The first slot sets the column and the others may differ by 0.0001 at most; with the first
  // unset, every slot is reported.
  for (auto& s : m->mh_point)
    if (!s || !m->mh_point[0] || std::abs(s->position().x - m->mh_point[0]->position().x) > 1e-4f)
      r.Add(at, "the slots must stand in one column: a product slides only up and down");
  for (auto& ref : m->c_product) {
    C_ProductMove* p = ref.get();
    if (!p) {
      r.Add(at, "a product of c_product is not set");
      continue;
    }
    GameObject* g = p->gameObject();
    if (p->c_fridgeMananger.get() != m) r.Add(g, "c_fridgeMananger is not the chore's manager");
    if (!p->c_target || !p->mh_parent || !p->mh_shadow || !p->boxCollider) {
      r.Add(g, "c_target, mh_parent, mh_shadow and a BoxCollider are needed");
      // The lines below use the holder and the target directly, so a product without them goes no
      // further.
      continue;
    }
    // An empty list or an unset first slot is skipped here, as the slot checks have already
    // reported it.
    if (!m->mh_point.empty() && m->mh_point[0] &&
        std::abs(p->mh_parent->transform()->position().x - m->mh_point[0]->position().x) > 1e-4f)
      r.Add(g, "its holder must stand in the slots' column");
    if (p->ac_startX.length() != 2 || p->usedX.length() != 2 || p->usedY.length() != 3 ||
        p->ac_returnX.length() != 2 || p->ac_returnY.length() != 2)
      r.Add(g, "ac_startX, usedX and the return curves need 2 keys, usedY 3");
    auto shelves = LayoutRules::CollidersNamed(root, p->targetName);
    // The trial drop aims at shelves[0], so it needs exactly one match. The product has not been
    // moved yet, and leaving here needs no restoring.
    if (shelves.size() != 1) {
      r.Add(g, "exactly one collider must be named " + p->targetName);
      continue;
    }
    if (int(p->c_target->pos.size()) < 1) r.Add(g, "its target lists no landing slot");
    const vec3 was = g->transform()->position();
    // The drop is tried from the depth of a held product; from the resting depth the rays could
    // meet other colliders first.
    g->transform()->SetPosition({was.x, was.y, C_ProductMove::kHeldZ});  // held
    if (!LayoutRules::ProbeReaches(*p, shelves[0]->transform()->position()))
      r.Add(g, "dropped on its shelf, no probe ray meets " + p->targetName + " first");
    for (auto& other : m->c_product)
      if (other && other->targetName != p->targetName)
        for (auto* s : LayoutRules::CollidersNamed(root, other->targetName))
          if (LayoutRules::ProbeReaches(*p, s->transform()->position()))
            r.Add(g, "it also lands on " + other->targetName);
    // Each product returns to its place before the next is tried, so one trial does not disturb
    // another.
    g->transform()->SetPosition(was);
  }
  // Each shelf has a landing slot for every product that goes there.
  for (auto& ref : m->c_product) {
    // Unset products and targets were reported in the first loop.
    if (!ref || !ref->c_target) continue;
    int sharing = 0;
    // The product counts itself, so the number is at least 1. With three products for a shelf of
    // two slots, 2 < 3 is noted on the target once for each of them.
    for (auto& other : m->c_product) sharing += other && other->c_target == ref->c_target;
    if (int(ref->c_target->pos.size()) < sharing)
      r.Add(ref->c_target->gameObject(), "fewer landing slots than products going there");
  }
}

}  // namespace

LAYOUT_RULE(C_FridgeMananger, CheckFridge);
