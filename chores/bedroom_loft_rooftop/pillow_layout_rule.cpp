// The layout checker's rule for the rooftop pillow chore: the sceneries, the row and its slots,
// every dirty pillow's spots (returning to their place on the pillow, sized as the chore sizes
// them and within the vacuum's reach once their pillow is in the middle), the hand with its
// holder and curve, and that every clean pillow lands on its own place and on no other.
#include <string>

#include "chores/bedroom_loft_rooftop/pillow_wash.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum_rule.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"
#include "house/toolkit/mud.h"

using engine::GameObject;
using engine::vec3;

namespace {

void CheckSpots(C_TumWashPillowManager* m, C_TumPillowObject* p, LayoutReport& r) {
  GameObject* g = p->gameObject();
  if (!p->mudsTf || p->mudsTf->children().empty()) {
    r.Add(g, "C_TumPillowObject.mudsTf has no spots");
    return;
  }
  if (!p->spriteRendererComplete || !p->spriteRendererOld)
    r.Add(g, "its clean or dirty picture is not set");
  engine::Transform* slot = g->transform()->parent();
  engine::Transform* row = m->pillowtarget ? m->pillowtarget->transform() : nullptr;
  if (!slot || slot->parent() != row) {
    r.Add(g, "it is not the child of a slot of the row");
    return;
  }
  // The row as the chore puts it, with this pillow in the middle.
  const vec3 rowWas = row->localPosition();
  row->SetLocalPosition({-slot->localPosition().x, rowWas.y, rowWas.z});
  for (engine::Transform* c : p->mudsTf->children()) {
    GameObject* s = c->gameObject();
    auto* spot = s->GetComponent<Mud>();
    auto* pic = s->GetComponent<engine::SpriteRenderer>();
    auto* box = s->GetComponent<engine::BoxCollider>();
    if (!dynamic_cast<Mud_local*>(spot)) {
      r.Add(s, "a spot of a moving pillow must be a Mud_local (it returns to its place there)");
      continue;
    }
    if (!pic || !pic->sprite || !box || spot->spriteRenderer.get() != pic ||
        !s->CompareTag("Mud")) {
      r.Add(s, "a spot needs its picture (as Mud.spriteRenderer), a box and the tag Mud");
      continue;
    }
    if (m->vacuum) CheckTumSpotDust(*m->vacuum, *spot, r);
    const vec3 was = box->size;
    box->size = vec3(pic->sprite->size * C_TumPillowObject::kColliderGrow, 0.2f);
    if (m->vacuum && !TumVacuumReaches(*m->vacuum, *spot))
      r.Add(s, "with its pillow in the middle, the vacuum held over it does not meet it first");
    box->size = was;
  }
  row->SetLocalPosition(rowWas);
}

void CheckPillows(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_TumWashPillowManager>();
  if (!m->quest1 || !m->quest2 || !m->pillowtarget || !m->vacuum)
    r.Add(at, "quest1, quest2, pillowtarget or vacuum is not set");
  if (!m->mh_hand || !m->mh_instrumentParent || m->ac_handMove.length() < 2 ||
      m->ac_work.length() != 2)
    r.Add(at, "the hand, its holder, ac_handMove (2 keys or more) or ac_work (2 keys) is off");
  if (m->allPillow.empty() || m->c_tableObj.empty()) r.Add(at, "no dirty or no clean pillows");
  if (r.problems.size()) return;
  CheckTumVacuum(m->vacuum.get(), r);
  for (auto& p : m->allPillow)
    if (p) CheckSpots(m, p.get(), r);
  // Step two's scenery, off in the layout, on as the chore shows it.
  const bool shown = m->quest2->activeSelf();
  m->quest2->SetActive(true);
  for (auto& c : m->c_tableObj) {
    GameObject* g = c->gameObject();
    if (c->c_TumWashPillowManager.get() != m) r.Add(g, "its manager is not the chore's");
    if (!c->c_target || !c->mh_parentStart || !c->mh_ray || !c->boxCollider ||
        c->targetName.empty()) {
      r.Add(g, "its target, start point, probe point, box or targetName is not set");
      continue;
    }
    if (c->usedX.length() < 2 || c->usedY.length() != 3 || c->ac_returnX.length() < 2 ||
        c->ac_returnY.length() < 2)
      r.Add(g, "usedX and the return curves need 2 keys, usedY 3");
    if (LayoutRules::CollidersNamed(at, c->targetName).empty())
      r.Add(g, "no collider is named " + c->targetName);
    const float z = C_TumPillowMoveObject::kDragZ;
    if (!LayoutRules::ProbeReaches(*c, c->c_target->transform()->position(), z))
      r.Add(g, "held over its place, no probe ray meets " + c->targetName + " first");
    for (auto& o : m->c_tableObj)
      if (o != c && o->c_target &&
          LayoutRules::ProbeReaches(*c, o->c_target->transform()->position(), z))
        r.Add(g, "it also lands in the place of " + o->gameObject()->name);
  }
  m->quest2->SetActive(shown);
}

}  // namespace

LAYOUT_RULE(C_TumWashPillowManager, CheckPillows);
