// The layout checker's rule for the wardrobe chore: the bar with its curve and two hang slots,
// at least as many garments as display slots, each garment linked to its manager, holder and
// the target of its kind, and that a garment held over its goal (the bar in place, or its own
// shelf place) lands while one held over another garment's shelf place does not.
#include <string>

#include "chores/bedroom_loft_rooftop/c_clothes_mover.h"
#include "chores/bedroom_loft_rooftop/c_clothes_target.h"
#include "chores/bedroom_loft_rooftop/c_cupboard_mananger.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

bool LandsOver(C_ClothesMover* g, vec3 at) {
  return LayoutRules::ProbeReaches(*g, at, C_ClothesMover::kDragZ);  // held, as in play
}

void CheckWardrobe(GameObject* root, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_CupboardMananger>();
  C_ClothesTarget* h = m->c_clothesTarget.get();
  if (!m->mh_target || m->ac_muveTarget.length() < 2) r.Add(at, "the bar or its curve is not set");
  if (!h) r.Add(at, "C_CupboardMananger.c_clothesTarget is not set");
  if (h && (h->backupTfs.size() != 2 || h->hangTfs.size() != 2 || h->pos.empty() ||
            h->posTargetY.size() < 2 || !h->mh_target || !h->mh_parent))
    r.Add(h->gameObject(),
          "the hanger needs two follow and hang points, its steps, two heights, its highlight "
          "and holder");
  if (m->mh_point.empty() || m->c_clotherMover.size() < m->mh_point.size())
    r.Add(at, "fewer garments than display slots");
  for (auto& g : m->c_clotherMover) {
    if (!g) continue;
    GameObject* o = g->gameObject();
    if (g->c_cupboardMananger.get() != m) r.Add(o, "its manager is not the chore's");
    if (!g->mh_parent || !g->boxCollider || !g->mh_ray)
      r.Add(o, "its holder, box or probe point is not set");
    if (g->Hangs() ? g->c_clothesTarget.get() != h : !g->c_target)
      r.Add(o, g->Hangs() ? "a hanger garment needs the chore's hanger"
                          : "a shelf garment needs its place");
    if (g->usedX.length() < 2 || g->usedY.length() != 3 || g->ac_startX.length() < 2 ||
        g->ac_returnX.length() < 2 || g->ac_returnY.length() < 2)
      r.Add(o, "usedX and the slide and return curves need 2 keys, usedY 3");
  }
  if (r.problems.size() != before) return;

  const vec3 l = m->mh_target->localPosition();
  m->mh_target->SetLocalPosition({m->ac_muveTarget.Evaluate(1), l.y, l.z});
  for (auto& g : m->c_clotherMover) {
    if (LayoutRules::CollidersNamed(root, g->nameTarget).empty()) {
      r.Add(g->gameObject(), "no collider is named " + g->nameTarget);
      continue;
    }
    if (g->Hangs()) {
      for (const vec3& step : h->pos) {
        const vec3 p = h->transform()->TransformPoint({step.x, h->posTargetY[g->idPos], 0});
        if (!LandsOver(g.get(), p))
          r.Add(g->gameObject(), "held over the bar at " + LayoutRules::Str(p) +
                                     ", no probe ray meets " + g->nameTarget + " first");
      }
      continue;
    }
    if (!LandsOver(g.get(), g->c_target->transform()->position()))
      r.Add(g->gameObject(), "held over its place, no probe ray meets it first");
    for (auto& o : m->c_clotherMover)
      if (o != g && !o->Hangs() && LandsOver(g.get(), o->c_target->transform()->position()))
        r.Add(g->gameObject(), "it also lands in the place of " + o->gameObject()->name);
  }
  m->mh_target->SetLocalPosition(l);
}

}  // namespace

LAYOUT_RULE(C_CupboardMananger, CheckWardrobe);
