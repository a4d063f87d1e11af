// The layout checker's rule for the bird-cage chore: the two sceneries, enough start points for
// the trash, every piece linked to the chore, its can, its ghost and curves, and that a piece
// held over the can in view lands there while one let go over the cage does not; the spots and
// the sponge are checked by the toolkit's own rules.
#include <string>

#include "chores/bedroom_loft_rooftop/bird_cage_manager.h"
#include "chores/bedroom_loft_rooftop/tum_bird_cage_object_move.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"
#include "house/toolkit/mud.h"

using engine::GameObject;
using engine::vec3;

namespace {

void CheckBirdCage(GameObject* root, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_Tum_BirdCageManager>();
  if (m->allQuestObj.size() != 2 || !m->allQuestObj[0] || !m->allQuestObj[1])
    r.Add(at, "allQuestObj needs the two sceneries (trash, then the floor)");
  if (m->c_Tum_BirdCage.empty()) r.Add(at, "c_Tum_BirdCage has no trash");
  if (m->c_Tum_Trash_startTransform.size() < m->c_Tum_BirdCage.size())
    r.Add(at, "fewer start points than pieces of trash");
  if (!m->brush) r.Add(at, "C_Tum_BirdCageManager.brush is not set");
  if (!m->mudsTf || m->mudsTf->childCount() == 0) r.Add(at, "mudsTf has no dirt spots");
  if (m->mudsTf)
    for (int i = 0; i < m->mudsTf->childCount(); ++i)
      if (!m->mudsTf->GetChild(i)->gameObject()->GetComponent<Mud>())
        r.Add(m->mudsTf->GetChild(i)->gameObject(), "a child of mudsTf without a Mud");
  for (auto& p : m->c_Tum_BirdCage) {
    if (!p) continue;
    GameObject* g = p->gameObject();
    if (p->cageManager.get() != m) r.Add(g, "its cageManager is not the chore's");
    if (!p->c_target || !p->mh_ray || !p->mh_trashcan || !p->boxCollider)
      r.Add(g, "its target, probe point, can or box is not set");
    if (!p->ms_sprite || !p->mh_targetSpriteRenderer)
      r.Add(g, "its ghost picture or the ghost's renderer is not set");
    if (p->usedX.length() < 2 || p->usedY.length() < 3 || p->ac_returnX.length() < 2 ||
        p->ac_returnY.length() < 2 || p->ac_scaleStart.length() < 2)
      r.Add(g, "usedX and the return curves need 2 keys, usedY 3, ac_scaleStart 2");
    if (p->mh_trashcan && (!p->mh_trashcan->trashcan || !p->mh_trashcan->moveView))
      r.Add(p->mh_trashcan->gameObject(), "Tum_TrashView needs its can and its place in view");
    if (p->c_target && LayoutRules::CollidersNamed(root, p->targetName).empty())
      r.Add(g, "no collider is named " + p->targetName);
  }
  if (r.problems.size() != before) return;

  // Held, 2 nearer than at rest, over the can standing in view: it lands; over its own start
  // point (the cage), it does not.
  for (auto& p : m->c_Tum_BirdCage) {
    engine::Transform* can = p->mh_trashcan->trashcan->transform();
    const vec3 parked = can->position();
    can->SetPosition(p->mh_trashcan->moveView->position());
    const float heldZ = p->transform()->position().z - C_TumBirdCage_ObjectMove::kNearer;
    for (GameObject* c : LayoutRules::CollidersNamed(root, p->targetName))
      if (!LayoutRules::ProbeReaches(*p, c->transform()->position(), heldZ))
        r.Add(p->gameObject(), "held over the can at " +
                                   LayoutRules::Str(c->transform()->position()) +
                                   ", no probe ray meets " + p->targetName + " first");
    for (auto& s : m->c_Tum_Trash_startTransform)
      if (s && LayoutRules::ProbeReaches(*p, s->transform()->position(), heldZ))
        r.Add(p->gameObject(), "it lands in the can when let go over " + s->Path());
    can->SetPosition(parked);
  }
}

}  // namespace

LAYOUT_RULE(C_Tum_BirdCageManager, CheckBirdCage);
