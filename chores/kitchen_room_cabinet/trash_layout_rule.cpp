// The layout checker's rule for the wastepaper chore: places for every scrap, the links, the
// curves' key counts, a collider tagged "Trashcan" in the bin, and that a scrap held over the
// bin's opening (with the box slid in) lands while one held elsewhere does not.
#include <string>

#include "chores/kitchen_room_cabinet/c_trash_mananger.h"
#include "chores/kitchen_room_cabinet/c_trash_mover.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Checks the links first, then slides the box to its end position and tries every scrap at two
// points, one over the bin and one well away from it.
void CheckTrash(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_TrashMananger>();
  if (!m->mh_box || !m->thungRacTf) r.Add(at, "the box or the bin is not set");
  if (m->ac_boxMove.length() < 2) r.Add(at, "ac_boxMove needs 2 keys at least");
  if (m->c_trashMover.empty()) r.Add(at, "C_TrashMananger.c_trashMover lists no scrap");
  if (m->mh_pointStart.size() < m->c_trashMover.size()) r.Add(at, "fewer places than scraps");
  // Stays null if no collider has the tag, which is reported and ends the rule before mouth is
  // used. If several have it, the last one visited counts.
  GameObject* mouth = nullptr;
  if (m->thungRacTf)
    for (auto* c : m->thungRacTf->gameObject()->GetComponentsInChildren<engine::BoxCollider>(true))
      if (c->gameObject()->tag == "Trashcan") mouth = c->gameObject();
  if (!mouth) r.Add(at, "the bin holds no collider tagged Trashcan");
  for (auto& ref : m->c_trashMover) {
    C_TrashMover* s = ref.get();
    if (!s) {
      r.Add(at, "a scrap of c_trashMover is not set");
      continue;
    }
    GameObject* g = s->gameObject();
    if (s->c_trashMananger.get() != m) r.Add(g, "its manager is not the chore's");
    if (!s->boxCollider || !s->shadowTf || !s->mh_trashcan)
      r.Add(g, "a scrap needs its box, shadow and mh_trashcan");
    if (s->ac_usedX.length() != 2 || s->ac_usedY.length() != 3 || s->ac_usedZ.length() != 4)
      r.Add(g, "ac_usedX needs 2 keys, ac_usedY 3, ac_usedZ 4");
    if (s->ac_returnX.length() < 2 || s->ac_returnY.length() < 2)
      r.Add(g, "the return curves need 2 keys");
  }
  if (r.problems.size() != before) return;
  const vec3 l = m->mh_box->localPosition();
  // Moves the box along x to the curve's value at 1 and leaves y and z alone. This comes before
  // the opening is read, so a mouth that moves with the box is measured where it ends up.
  m->mh_box->SetLocalPosition({m->ac_boxMove.Evaluate(1), l.y, l.z});
  const auto* c = mouth->GetComponent<engine::BoxCollider>();
  // The aim is the middle of the collider, not the object's origin: an object at (2, -3, 0) with
  // centre (0, 1, 0) gives (2, -2, 0).
  const vec3 opening = mouth->transform()->position() + c->center;
  for (auto& ref : m->c_trashMover) {
    C_TrashMover* s = ref.get();
    const vec3 rest = s->transform()->position();
    // Only the depth changes, to that of a dragged scrap; rest brings it back after both probes.
    s->transform()->SetPosition({rest.x, rest.y, C_TrashMover::kDragZ});
    if (!LayoutRules::ProbeReaches(*s, opening))
      r.Add(s->gameObject(), "held over the bin, no probe ray meets its mouth first");
    // The far point mirrors x and lies 4 higher: an opening at (2, -2) gives (-2, 2). The rise
    // keeps it apart from the bin even when the opening is at x 0, where mirroring does nothing.
    if (LayoutRules::ProbeReaches(*s, {-opening.x, opening.y + 4, opening.z}))
      r.Add(s->gameObject(), "it lands in the bin from far away");
    s->transform()->SetPosition(rest);
  }
}

}  // namespace

LAYOUT_RULE(C_TrashMananger, CheckTrash);
