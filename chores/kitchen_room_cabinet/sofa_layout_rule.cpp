// The layout checker's rule for the sofa chore: two boxes with their slide curves, every toy
// linked to its manager, start point and box, the curves' key counts, and that a toy dropped
// over its own box lands while one over the other box does not.
#include <string>

#include "chores/kitchen_room_cabinet/c_sofa_mananger.h"
#include "chores/kitchen_room_cabinet/c_toy_mover.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

void CheckSofa(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_SofaMananger>();
  if (m->mh_box.size() != 2 || m->ac_boxMove.size() != 2)
    r.Add(at, "the sofa needs two boxes and two slide curves");
  for (auto& b : m->mh_box)
    if (!b) r.Add(at, "a box of mh_box is not set");
  if (m->c_toyMover.empty()) r.Add(at, "C_SofaMananger.c_toyMover lists no toy");
  for (auto& ref : m->c_toyMover) {
    C_ToyMover* t = ref.get();
    if (!t) {
      r.Add(at, "a toy of c_toyMover is not set");
      continue;
    }
    GameObject* g = t->gameObject();
    if (t->c_sofaMananger.get() != m)
      r.Add(g, "C_ToyMover.c_sofaMananger is not the chore's manager");
    if (!t->mh_startParent || !t->mh_targetParent) r.Add(g, "its start point or box is not set");
    if (!t->boxCollider) r.Add(g, "a toy needs a BoxCollider (its size spans the probe)");
    if (t->ac_usedX.length() != 2 || t->ac_usedY.length() != 3 || t->ac_usedZ.length() != 4)
      r.Add(g, "ac_usedX needs 2 keys, ac_usedY 3, ac_usedZ 4");
    if (t->ac_returnX.length() != 2 || t->ac_returnY.length() != 2)
      r.Add(g, "the return curves need 2 keys");
    if (t->ac_usedScale.length() == 0 || t->ac_startScale.length() == 0)
      r.Add(g, "a scale curve has no keys");
    if (t->mh_targetParent &&
        LayoutRules::CollidersNamed(t->mh_targetParent.get(), t->nameTarget).size() != 1)
      r.Add(g, "its box must hold exactly one collider named " + t->nameTarget);
  }
  if (r.problems.size() != before) return;

  // The boxes where the slide-in leaves them, then each toy over each box.
  for (size_t i = 0; i < 2; ++i) {
    const vec3 l = m->mh_box[i]->localPosition();
    m->mh_box[i]->SetLocalPosition({m->ac_boxMove[i].Evaluate(1), l.y, l.z});
  }
  for (auto& ref : m->c_toyMover) {
    C_ToyMover* t = ref.get();
    // Held, as in play: at the drag depth.
    const vec3 rest = t->transform()->position();
    t->transform()->SetPosition({rest.x, rest.y, C_ToyMover::kDragZ});
    for (auto& box : m->mh_box) {
      const bool own = box.get() == t->mh_targetParent->transform();
      const vec3 over = box->position() + vec3(0, 1.1f, 0);  // the middle of the box's opening
      const bool lands = LayoutRules::ProbeReaches(*t, over);
      if (own && !lands)
        r.Add(t->gameObject(), "dropped over its box, no probe ray meets the box first");
      if (!own && lands) r.Add(t->gameObject(), "it also lands in the other box");
    }
    t->transform()->SetPosition(rest);
  }
}

}  // namespace

LAYOUT_RULE(C_SofaMananger, CheckSofa);
