// The layout checker's rule for the rooftop tea corner: the sceneries, the counts of points
// (chairs, tea things), the basket and the arm, every spot within the vacuum's reach, and that
// every chair, cloth and tea thing held over its goal lands there and on no other goal.
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/tea_table_manager.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum_rule.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"
#include "house/toolkit/mud.h"

using engine::GameObject;
using engine::vec3;

namespace {

using Movers = std::vector<engine::Ref<C_Tum_TableTea_ObjectMove>>;

// Each mover of the group lands on its own goal, and on none of the others' goals.
void CheckGroup(GameObject* root, C_Tum_CleanTableTeaManager* m, const Movers& group,
                LayoutReport& r) {
  for (auto& mv : group) {
    GameObject* g = mv->gameObject();
    if (mv->c_Tum_CleanTableTeaManager.get() != static_cast<ITumCount*>(m))
      r.Add(g, "its manager is not the chore's");
    if (!mv->c_target || mv->targetName.empty()) {
      r.Add(g, "its target or targetName is not set");
      continue;
    }
    if (mv->usedX.length() < 2 || mv->usedY.length() != 3 || mv->ac_returnX.length() < 2 ||
        mv->ac_returnY.length() < 2)
      r.Add(g, "usedX and the return curves need 2 keys, usedY 3");
    if (LayoutRules::CollidersNamed(root, mv->targetName).empty())
      r.Add(g, "no collider is named " + mv->targetName);
    if (!LayoutRules::ProbeReaches(*mv, mv->c_target->transform()->position()))
      r.Add(g, "held over its goal, no probe ray meets " + mv->targetName + " first");
    for (auto& o : group)
      if (o != mv && o->c_target &&
          LayoutRules::ProbeReaches(*mv, o->c_target->transform()->position()))
        r.Add(g, "it also lands on the goal of " + o->gameObject()->name);
  }
}

void CheckTea(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_Tum_CleanTableTeaManager>();
  if (m->allQuest.size() != 2 || !m->allQuest[0] || !m->allQuest[1])
    r.Add(at, "allQuest needs its two sceneries");
  if (!m->gioban || !m->mh_arm || !m->tagetKhanSach || !m->mudsTf || !m->vacuum || !m->moveTea ||
      !m->khaydung)
    r.Add(at, "the basket, arm, clean cloth's place, spots, vacuum, tea group or tray is not set");
  if (m->c_Tum_khantraiban.size() != 2 || m->c_Tum_Khan_startTransform.size() != 2)
    r.Add(at, "two cloths and their two start points are needed");
  if (m->c_Tum_ghe.empty() || m->c_Tum_ghe_startTransform.size() < m->c_Tum_ghe.size())
    r.Add(at, "fewer chair points than chairs");
  if (m->c_Tum_Tea.empty() || m->c_Tum_Tea_startTransform.size() != m->c_Tum_Tea.size())
    r.Add(at, "one start point for every tea thing");
  for (auto& p : m->c_Tum_ghe_startTransform)
    if (p && m->c_Tum_ghe_startTransform[0] &&
        p->transform()->parent() != m->c_Tum_ghe_startTransform[0]->transform()->parent())
      r.Add(p.get(), "the chair points must share one parent");
  if (r.problems.size()) return;

  CheckTumVacuum(m->vacuum.get(), r);
  for (engine::Transform* c : m->mudsTf->children()) {
    Mud* spot = c->GetComponent<Mud>();
    if (!spot || !c->gameObject()->CompareTag("Mud")) {
      r.Add(c->gameObject(), "a child of mudsTf is not a spot tagged Mud");
      continue;
    }
    CheckTumSpotDust(*m->vacuum, *spot, r);
    if (!TumVacuumReaches(*m->vacuum, *spot))
      r.Add(c->gameObject(), "the vacuum held over it does not meet it first");
  }

  CheckGroup(root, m, m->c_Tum_ghe, r);
  // The dirty cloth with the basket in, the clean one with its place shown, as in play.
  engine::Transform* basket = m->gioban->transform();
  const vec3 was = basket->localPosition();
  basket->SetLocalPosition({C_Tum_CleanTableTeaManager::kBasketIn, was.y, was.z});
  CheckGroup(root, m, {m->c_Tum_khantraiban[0]}, r);
  basket->SetLocalPosition(was);
  const bool shown = m->tagetKhanSach->activeSelf();
  m->tagetKhanSach->SetActive(true);
  CheckGroup(root, m, {m->c_Tum_khantraiban[1]}, r);
  m->tagetKhanSach->SetActive(shown);
  // The tea things in the close-up scenery, off in the layout.
  GameObject* close = m->allQuest[1].get();
  const bool on = close->activeSelf();
  close->SetActive(true);
  CheckGroup(root, m, m->c_Tum_Tea, r);
  for (auto& t : m->c_Tum_Tea)
    if (!t->newParent || t->newParent->IsChildOf(m->khaydung.get()))
      r.Add(t->gameObject(), "it needs a newParent off the tray, or the tray takes it away");
  close->SetActive(on);
}

}  // namespace

LAYOUT_RULE(C_Tum_CleanTableTeaManager, CheckTea);
