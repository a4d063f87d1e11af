// The layout checker's rule for the shelf chore: at least four things and four show slots (the
// opening draw reads four of each), every thing linked to its manager, home and place with the
// curves' key counts, its home at the column's x (a slide moves y only), and that a thing held
// over its own place lands there while one held over another thing's place does not.
#include <string>

#include "chores/bedroom_loft_rooftop/shelf_mananger.h"
#include "chores/bedroom_loft_rooftop/shelf_obj_muver.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

bool LandsOver(C_ShelfObjMuver* m, engine::vec3 at) {
  return LayoutRules::ProbeReaches(*m, at, C_ShelfObjMuver::kDragZ);
}

void CheckShelf(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_ShelfMananger>();
  if (std::string missing = m->Missing(); !missing.empty()) {
    r.Add(at, missing);
    return;
  }
  const size_t before = r.problems.size();
  for (auto& o : m->c_shelfObjMuver) {
    GameObject* g = o->gameObject();
    if (o->c_shelfMananger.get() != m) r.Add(g, "its manager is not the chore's");
    if (!o->c_target || !o->mh_parent || !o->boxCollider || !o->mh_targetSpriteRenderer)
      r.Add(g, "its place, home, box or ghost is not set");
    if (o->ac_startX.length() < 2 || o->ac_returnX.length() < 2 || o->ac_returnY.length() < 2 ||
        o->usedX.length() < 2 || o->usedY.length() < 3)
      r.Add(g, "ac_startX, the return curves and usedX need 2 keys, usedY 3");
    if (o->mh_parent)
      for (int i = 0; i < C_ShelfMananger::kOnShow; ++i)
        if (std::abs(o->mh_parent->transform()->position().x - m->mh_point[i]->position().x) >
            0.01f)
          r.Add(g, "its home is not at the x of show slot " + std::to_string(i) +
                       " (a slide moves y only)");
    if (o->c_target &&
        LayoutRules::CollidersNamed(o->c_target->gameObject(), o->nameTarget).size() != 1)
      r.Add(g, "its place must hold exactly one collider named " + o->nameTarget);
  }
  if (r.problems.size() != before) return;
  m->StartGame();  // every thing at home, as in play
  for (auto& o : m->c_shelfObjMuver) {
    if (!LandsOver(o.get(), o->c_target->transform()->position()))
      r.Add(o->gameObject(), "held over its place, no probe ray meets it first");
    for (auto& p : m->c_shelfObjMuver)
      if (p != o && LandsOver(o.get(), p->c_target->transform()->position()))
        r.Add(o->gameObject(), "it also lands on the place of " + p->gameObject()->name);
  }
}

}  // namespace

LAYOUT_RULE(C_ShelfMananger, CheckShelf);
