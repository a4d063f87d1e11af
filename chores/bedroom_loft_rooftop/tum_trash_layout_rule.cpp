// The layout checker's rule for the rooftop trash chore: one start point per piece, every piece
// linked to the chore, its bin, its shadow and curves, and that a piece held over its own bin
// lands there while one held over another bin does not.
#include <string>

#include "chores/bedroom_loft_rooftop/tum_trash_manager.h"
#include "chores/bedroom_loft_rooftop/tum_trash_obj_move.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

void CheckTumTrash(GameObject* root, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_TumTrashManager>();
  if (m->c_tableObj.empty()) r.Add(at, "c_tableObj has no trash");
  if (m->mh_startTransform.size() != m->c_tableObj.size())
    r.Add(at, "mh_startTransform needs one start point per piece, in the same order");
  for (auto& p : m->c_tableObj) {
    if (!p) continue;
    GameObject* g = p->gameObject();
    if (p->c_tableCabinetMananger.get() != m)
      r.Add(g, "its c_tableCabinetMananger is not the chore's");
    if (!p->c_target || !p->c_target->mh_target || !p->mh_ray || !p->boxCollider)
      r.Add(g, "its bin's target and highlight, its probe point or its box is not set");
    if (!p->bongTf) r.Add(g, "it has no child named \"bong\" (its shadow)");
    if (p->usedX.length() < 2 || p->usedY.length() < 3 || p->ac_returnX.length() < 2 ||
        p->ac_returnY.length() < 2 || p->ac_scaleStart.length() < 2)
      r.Add(g, "usedX and the return curves need 2 keys, usedY 3, ac_scaleStart 2");
    if (LayoutRules::CollidersNamed(root, p->targetName).empty())
      r.Add(g, "no collider is named " + p->targetName);
  }
  if (r.problems.size() != before) return;
  for (auto& p : m->c_tableObj)
    for (auto& o : m->c_tableObj)
      for (GameObject* c : LayoutRules::CollidersNamed(root, o->targetName)) {
        const bool lands = LayoutRules::ProbeReaches(*p, c->transform()->position());
        if (o->targetName == p->targetName && !lands)
          r.Add(p->gameObject(),
                "held over its bin " + c->Path() + ", no probe ray meets it first");
        if (o->targetName != p->targetName && lands)
          r.Add(p->gameObject(), "it lands when held over " + c->Path());
      }
}

}  // namespace

LAYOUT_RULE(C_TumTrashManager, CheckTumTrash);
