// The layout checker's rule for the bed-making chore: the blanket's four stages, the basket
// and its curve, every thing and pillow linked to its manager and home with the curves' key
// counts, and that a thing held over the basket and a pillow over its place land, while a
// pillow over the other pillow's place does not.
#include <string>

#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"
#include "chores/bedroom_loft_rooftop/c_bed_obj_muver.h"
#include "chores/bedroom_loft_rooftop/c_blanket.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

bool LandsOver(C_BedObjMuver* m, vec3 at) {
  return LayoutRules::ProbeReaches(*m, at, C_BedObjMuver::kDragZ);  // held, as in play
}

void CheckBed(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_BedMananger>();
  C_Blanket* b = m->c_blanket.get();
  if (!b) r.Add(at, "C_BedMananger.c_blanket is not set");
  if (b && (b->ms_sprite.size() < 4 || b->_pos.size() < 4 || !b->mh_SpriteRenderer))
    r.Add(b->gameObject(), "the blanket needs its renderer and four pictures and positions");
  if (!m->mh_basket || m->ac_basketMove.length() < 2)
    r.Add(at, "the basket or its curve is not set");
  auto checkMover = [&](C_BedObjMuver* mv) {
    GameObject* g = mv->gameObject();
    if (mv->c_bedMananger.get() != m) r.Add(g, "its manager is not the chore's");
    if (!mv->mh_parent || !mv->boxCollider || !mv->mh_ray)
      r.Add(g, "its home, box or probe point is not set");
    if (mv->ac_usedX.length() < 2 || mv->ac_usedY.length() != 3 || mv->ac_returnX.length() < 2 ||
        mv->ac_returnY.length() < 2)
      r.Add(g, "ac_usedX and the return curves need 2 keys, ac_usedY 3");
    if (!mv->c_target && !mv->mh_trashcan)
      r.Add(g, "without a target it needs mh_trashcan for the arrow");
  };
  for (auto& t : m->c_bedObjMuver)
    if (t) checkMover(t.get());
  for (auto& p : m->goiObjs)
    if (p) checkMover(p.get());
  if (r.problems.size() != before) return;

  const vec3 l = m->mh_basket->localPosition();
  m->mh_basket->SetLocalPosition({m->ac_basketMove.Evaluate(1), l.y, l.z});
  for (auto& t : m->c_bedObjMuver) {
    auto cols = LayoutRules::CollidersNamed(m->mh_basket->gameObject(), t->nameTarget);
    if (cols.empty() || !LandsOver(t.get(), m->mh_basket->position() + vec3(0, 1, 0)))
      r.Add(t->gameObject(),
            "held over the basket, no probe ray meets " + t->nameTarget + " first");
  }
  for (auto& p : m->goiObjs) {
    if (!p->c_target) continue;
    if (!LandsOver(p.get(), p->c_target->transform()->position()))
      r.Add(p->gameObject(), "held over its place, no probe ray meets it first");
    for (auto& o : m->goiObjs)
      if (o != p && o->c_target && LandsOver(p.get(), o->c_target->transform()->position()))
        r.Add(p->gameObject(), "it also lands in the place of " + o->gameObject()->name);
  }
}

}  // namespace

LAYOUT_RULE(C_BedMananger, CheckBed);
