// The layout checker's rule for the floor chore: the items and the objects whose places are
// dealt are the same, in the same order; tags, links, the vacuum's probes, overlay, dust and
// curves; and on every place an item may take, the vacuum's first probe meets a floor item
// first with the finger on the screen.
#include <cmath>
#include <string>

#include "chores/bedroom_loft_rooftop/c_floor_mananger.h"
#include "chores/bedroom_loft_rooftop/c_floor_tools.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

void CheckFloor(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_FloorMananger>();
  C_Vacuum* vacuum = m->c_vacuum.get();
  if (!vacuum) r.Add(at, "C_FloorMananger.c_vacuum (the vacuum) is not set");
  if (m->c_trashFloor.empty()) r.Add(at, "C_FloorMananger.c_trashFloor lists no floor item");
  if (m->mh_mud.size() != m->c_trashFloor.size())
    r.Add(at, "mh_mud must name the objects of the " + std::to_string(m->c_trashFloor.size()) +
                  " floor items, not " + std::to_string(m->mh_mud.size()));
  for (size_t i = 0; i < m->c_trashFloor.size(); ++i) {
    C_TrashFloor* t = m->c_trashFloor[i].get();
    if (!t) {
      r.Add(at, "a floor item of c_trashFloor is not set");
      continue;
    }
    GameObject* g = t->gameObject();
    if (i < m->mh_mud.size() && m->mh_mud[i].get() != g)
      r.Add(g, "mh_mud[" + std::to_string(i) + "] is not this item's object");
    if (!g->CompareTag("Mud") && !g->CompareTag("TrashPaper"))
      r.Add(g, "a floor item must be tagged \"Mud\" or \"TrashPaper\"");
    if (!g->GetComponent<engine::BoxCollider>()) r.Add(g, "a floor item needs a BoxCollider");
    if (!t->mh_spriteRenderer) r.Add(g, "mh_spriteRenderer (its picture) is not set");
    if (t->c_floorMananger.get() != m) r.Add(g, "c_floorMananger is not the chore's manager");
    if (g->CompareTag("TrashPaper") && t->ac_rotete.length() == 0)
      r.Add(g, "a paper's ac_rotete has no keys");
  }
  if (!vacuum) return;
  if (vacuum->mh_rays.empty()) r.Add(vacuum->gameObject(), "the vacuum lists no probe point");
  for (auto& p : vacuum->mh_rays)
    if (!p || !LayoutRules::Inside(p.get(), vacuum->gameObject()))
      r.Add(vacuum->gameObject(), "every mh_rays point must be the vacuum or one of its children");
  if (!vacuum->mh_spriteRenderer || vacuum->ms_sprite.empty())
    r.Add(vacuum->gameObject(), "the suction overlay needs its renderer and frames");
  if (!vacuum->dust1 || !vacuum->dust2) r.Add(vacuum->gameObject(), "dust1 and dust2 must be set");
  for (auto* c : {&vacuum->ac_startGame, &vacuum->ac_returnX, &vacuum->ac_returnY})
    if (c->length() < 2)
      r.Add(vacuum->gameObject(), "a slide or return curve needs 2 keys or more");
  if (!r.problems.empty()) return;

  // Every place is some item's own: the vacuum's first probe over it meets a floor item first,
  // and the finger holding the vacuum there is on the screen.
  const vec3 probeOffset = vacuum->mh_rays[0]->position() - vacuum->transform()->position();
  for (auto& g : m->mh_mud) {
    const vec3 p = g->transform()->position();
    GameObject* met = LayoutRules::StrokeMeets(*vacuum, p);
    if (!met || !met->GetComponent<C_TrashFloor>())
      r.Add(g.get(), "over the place at " + LayoutRules::Str(p) +
                         ", the vacuum's first probe meets no floor item first");
    const vec3 finger = p - probeOffset;
    if (std::abs(finger.x) > LayoutRules::kHalfScreenWidth - 0.3f || std::abs(finger.y) > 4.7f)
      r.Add(g.get(), "the finger holding the vacuum over it, at " + LayoutRules::Str(finger) +
                         ", is off the screen");
  }
}

}  // namespace

LAYOUT_RULE(C_FloorMananger, CheckFloor);
