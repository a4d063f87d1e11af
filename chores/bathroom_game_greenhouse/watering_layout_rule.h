// What the layout checker asks of a watering can and its plants, for the chores that use it.
#pragma once
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

namespace watering_rule {

// The can carried with its origin over goal: whether its probe meets a plant to water.
inline bool CanReaches(BinhNuoc& can, engine::vec3 goal) {
  // The probe is cast from where the can really stands, so the can is moved over the goal, tested
  // and moved back. Only x and y come from the goal; the can keeps its own depth.
  engine::Transform* t = can.transform();
  const engine::vec3 was = t->position();
  t->SetPosition(engine::vec3(goal.x, goal.y, was.z));
  const bool hit = can.DropProbe().Cast() >= 0;
  // Put back before returning, so the next plant and the layout itself see the can where it was.
  t->SetPosition(was);
  return hit;
}

inline void CheckCan(BinhNuoc* can, const std::vector<BinhNuocTarget*>& plants,
                     engine::GameObject* at, LayoutReport& r) {
  // Everything below reads through the can, so a missing one is reported on the chore's object and
  // ends the check.
  if (!can) {
    r.Add(at, "binhNuoc (the watering can) is not set");
    return;
  }
  engine::GameObject* g = can->gameObject();
  if (!can->anim || !can->anim->skeleton()) r.Add(g, "BinhNuoc.anim has no skeleton");
  // The skeleton is tested again for each name, so a missing skeleton gives one problem and not
  // two more about its animations.
  for (const char* name : {"1", "2"})
    if (can->anim && can->anim->skeleton() && !can->anim->skeleton()->data()->FindAnimation(name))
      r.Add(g, std::string("the can's skeleton has no animation \"") + name + "\"");
  if (!can->waterPs) r.Add(g, "BinhNuoc.waterPs (the spray) is not set");
  if (!can->boxCollider) r.Add(g, "the can needs a BoxCollider (its size spans the probe)");
  for (BinhNuocTarget* p : plants) {
    engine::GameObject* pg = p->gameObject();
    if (pg->name != can->collideName1 && pg->name != can->collideName2)
      r.Add(pg, "a plant to water must be named " + can->collideName1 + " or " + can->collideName2);
    if (!p->tuoiNuocPointTf) r.Add(pg, "BinhNuocTarget.tuoiNuocPointTf is not set");
    if (p->waterPsPoints.empty()) r.Add(pg, "the plant has no child named with \"fx_water\"");
    auto* box = pg->GetComponent<engine::BoxCollider>();
    // The reach test needs the box's centre; a plant without a box is skipped and the next one is
    // still checked.
    if (!box) {
      r.Add(pg, "a plant to water needs a BoxCollider");
      continue;
    }
    // The goal is the box's centre in world space, not the plant's origin, so a collider set off
    // to one side is tested where it lies.
    if (!CanReaches(*can, pg->transform()->TransformPoint(box->center)))
      r.Add(pg, "the can carried over it meets no plant to water first");
  }
}

}  // namespace watering_rule
