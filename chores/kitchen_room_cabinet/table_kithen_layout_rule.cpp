// The layout checker's rule for the kitchen-table chore: the pieces, their places and names,
// the start points, the four stains and the rag; that each piece dropped on its own place on
// the salver lands and on a neighbour's does not; that the rag's first ray meets each stain.
#include <string>

#include "chores/kitchen_room_cabinet/c_table_kithen_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_kithen_tools.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Checks the stains, then tests each piece as it comes to it, and leaves the rag for last because
// that test hides the pieces and needs the links of every stain and piece to be set.
void CheckTable(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_TableKithenMananger>();
  if (m->c_mud.size() != 4 || m->mh_mud.size() != 4)
    r.Add(at, "the kitchen table needs exactly 4 stains in c_mud and mh_mud");
  if (m->mh_point.size() < m->c_dishes.size()) r.Add(at, "fewer start points than pieces");
  if (!m->mh_salver || !m->khayTf) r.Add(at, "mh_salver and khayTf must be set");
  if (m->ac_salverMover.length() < 2) r.Add(at, "ac_salverMover needs 2 keys or more");
  C_RegKithen* rag = m->c_regKithen.get();
  if (!rag) r.Add(at, "c_regKithen (the rag) is not set");
  // Stops at the shorter list, so unequal lengths, already reported above, cannot lead to an index
  // past the end.
  for (size_t i = 0; i < m->c_mud.size() && i < m->mh_mud.size(); ++i) {
    C_MudKithen* s = m->c_mud[i].get();
    // Both lists are read by the same index, so entry i of c_mud must sit on the very object at
    // entry i of mh_mud.
    if (!s || s->gameObject() != m->mh_mud[i].get()) {
      r.Add(at, "c_mud and mh_mud must list the same stains in the same order");
      continue;
    }
    if (!s->gameObject()->CompareTag("Mud")) r.Add(s->gameObject(), "a stain must be tagged Mud");
    if (s->c_tableKithenMananger.get() != m)
      r.Add(s->gameObject(), "c_tableKithenMananger is not the chore's manager");
    if (!s->mh_SpriteRenderer) r.Add(s->gameObject(), "a stain needs its renderer");
  }
  for (auto& ref : m->c_dishes) {
    C_Dishes_3* d = ref.get();
    if (!d) {
      r.Add(at, "a piece of c_dishes is not set");
      continue;
    }
    GameObject* g = d->gameObject();
    if (d->c_tableKithenMananger.get() != m) r.Add(g, "the piece's manager link is not the chore");
    if (!d->c_target || !d->mh_parent) r.Add(g, "c_target and mh_parent must be set");
    if (!d->boxCollider) r.Add(g, "a piece needs a BoxCollider (its size spans the probe)");
    if (d->usedX.length() != 2 || d->usedY.length() != 3 || d->ac_returnX.length() != 2 ||
        d->ac_returnY.length() != 2)
      r.Add(g, "usedX and the return curves need 2 keys, usedY 3");
    // Both gaps were reported just above; going on would probe with a piece that has no box to
    // span its rays.
    if (!d->c_target || !d->boxCollider) continue;
    // Looked up by _name under the whole root, not under c_target, so the name has to be unique
    // across the chore's objects.
    auto slots = LayoutRules::CollidersNamed(root, d->_name);
    if (slots.size() != 1) {
      r.Add(g, "exactly one collider must be named " + d->_name);
      continue;
    }
    // Held, a piece is at z -2.
    const vec3 lying = g->transform()->position();
    // The piece keeps its x and y and goes back to its lying position after the probes, before the
    // next piece is tried.
    g->transform()->SetPosition({lying.x, lying.y, C_Dishes_3::kHeldZ});
    if (!LayoutRules::ProbeReaches(*d, slots[0]->transform()->position()))
      r.Add(g, "dropped on its place, no probe ray meets " + d->_name + " first");
    // Pieces are told apart by pointer, not by _name. Two pieces with one name would find the same
    // slot, and each would be reported as landing on the other's place.
    for (auto& other : m->c_dishes)
      if (other && other.get() != d)
        for (auto* s : LayoutRules::CollidersNamed(root, other->_name))
          if (LayoutRules::ProbeReaches(*d, s->transform()->position()))
            r.Add(g, "it also lands on the place of " + other->gameObject()->name);
    g->transform()->SetPosition(lying);
  }
  // The stain loop uses the pieces, stains and rag without null tests, so it waits for a report
  // with no problems at all.
  if (!rag || !r.problems.empty()) return;
  // The pieces gone, as when the rag works: its first ray over each stain meets it first.
  for (auto& ref : m->c_dishes) ref->gameObject()->SetActive(false);
  // Asks for the probe twice: once to learn where the first ray starts, then again after moving
  // the rag so that this start lies over the stain. With the rag at x 1, its ray at x 1.5 and a
  // stain at x 4, the shift is 2.5 and the rag goes to x 3.5, its ray to x 4.
  for (auto& s : m->c_mud) {
    engine::Transform* tf = rag->transform();
    const vec3 was = tf->position();
    RayProbe p = rag->StrokeProbe();
    // Without a ray there is nothing to aim. The rag has not been moved yet, so leaving here needs
    // no restoring.
    if (p.origins.empty()) break;
    const vec3 goal = s->transform()->position();
    tf->SetPosition(was + vec3(goal.x - p.origins[0].x, goal.y - p.origins[0].y, 0));
    p = rag->StrokeProbe();
    engine::RaycastHit hit;
    // Accepts every hit, so the cast yields whatever lies in front; a match limited to stains
    // would look past the object that blocks the rag.
    p.match = [](const engine::RaycastHit&) { return true; };
    if (p.Cast(&hit) != 0 || hit.gameObject != s->gameObject())
      r.Add(s->gameObject(), "the rag's first ray over it meets something else first");
    tf->SetPosition(was);
  }
  // The break in the loop above also leads here, so the pieces do not stay hidden.
  for (auto& ref : m->c_dishes) ref->gameObject()->SetActive(true);
}

}  // namespace

LAYOUT_RULE(C_TableKithenMananger, CheckTable);
