// The layout checker's rule for the loft-table chore: the lid with its two pictures (shut,
// open) and its curve, the arm with its holder and curve, at least one tool, each linked to the
// chore with its target, start holder, probe point and curve key counts, and that each tool
// held over the compartment named after it lands there (the lid open, as in play) while held
// over another tool's compartment it does not.
#include <algorithm>
#include <set>
#include <string>

#include "chores/bedroom_loft_rooftop/c_instrument_mover.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_cap.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_mananger.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

void CheckCap(C_TableLoftMananger* m, C_Cap* cap, LayoutReport& r) {
  GameObject* g = cap->gameObject();
  if (cap->c_tableLoftMananger.get() != m) r.Add(g, "C_Cap.c_tableLoftMananger is not the chore's");
  if (static_cast<int>(cap->ms_capSprite.size()) != C_Cap::kPictures)
    r.Add(g, "C_Cap.ms_capSprite has " + std::to_string(cap->ms_capSprite.size()) +
                 " pictures; it needs exactly 2 (shut, open)");
  if (!cap->mh_capSpriteRenderer) r.Add(g, "C_Cap.mh_capSpriteRenderer is not set");
  if (!cap->mh_arrowParent) r.Add(g, "C_Cap.mh_arrowParent is not set");
  if (cap->ac_moveCap.length() < 2) r.Add(g, "C_Cap.ac_moveCap needs 2 keys or more");
  if (!cap->GetComponent<engine::BoxCollider>())
    r.Add(g, "the lid needs a box collider of its own");
}

void CheckTool(C_TableLoftMananger* m, C_InstrumentMover* t, LayoutReport& r) {
  GameObject* g = t->gameObject();
  if (t->c_tableLoftMananger.get() != m) r.Add(g, "its manager is not the chore's");
  if (!t->c_target || !t->mh_parentStart || !t->mh_ray || !t->boxCollider)
    r.Add(g, "its target, start holder, probe point or box is not set");
  if (t->usedX.length() != 2 || t->usedY.length() != 3 || t->ac_returnX.length() != 2 ||
      t->ac_returnY.length() != 2)
    r.Add(g, "usedX and the return curves need 2 keys, usedY 3");
}

void CheckTableLoft(GameObject* root, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_TableLoftMananger>();
  if (!m->c_cap) r.Add(at, "C_TableLoftMananger.c_cap (the lid) is not set");
  if (m->c_cap) CheckCap(m, m->c_cap.get(), r);
  if (!m->mh_hand || !m->mh_instrumentParent || m->ac_handMove.length() < 2)
    r.Add(at, "the arm, its holder or its curve is not set");
  else if (!m->mh_instrumentParent->transform()->IsChildOf(m->mh_hand.get()))
    r.Add(at, "mh_instrumentParent is not on the arm (mh_hand): the tools would not ride up");
  if (m->c_instrument.empty()) r.Add(at, "C_TableLoftMananger.c_instrument needs one tool or more");
  std::set<std::string> names;
  for (auto& t : m->c_instrument) {
    if (!t) {
      r.Add(at, "an entry of c_instrument is not set");
      continue;
    }
    CheckTool(m, t.get(), r);
    if (!names.insert(t->gameObject()->name).second)
      r.Add(t->gameObject(), "two tools share the name " + t->gameObject()->name);
  }
  if (r.problems.size() != before) return;

  // The tools are dragged with the lid open: its collider is off then.
  auto* lid = m->c_cap->GetComponent<engine::BoxCollider>();
  const bool lidOn = lid->enabled;
  lid->enabled = false;
  for (auto& t : m->c_instrument) {
    const std::string& name = t->gameObject()->name;
    auto places = LayoutRules::CollidersNamed(root, name);
    places.erase(std::remove(places.begin(), places.end(), t->gameObject()), places.end());
    if (places.empty()) r.Add(t->gameObject(), "no compartment collider is named " + name);
    for (GameObject* p : places)
      if (!LayoutRules::ProbeReaches(*t, p->transform()->position(), C_InstrumentMover::kDragZ))
        r.Add(t->gameObject(), "held over " + p->Path() + ", no probe ray meets it first");
    for (auto& o : m->c_instrument) {
      if (o == t) continue;
      for (GameObject* p : LayoutRules::CollidersNamed(root, o->gameObject()->name))
        if (p != o->gameObject() &&
            LayoutRules::ProbeReaches(*t, p->transform()->position(), C_InstrumentMover::kDragZ))
          r.Add(t->gameObject(), "it also lands in " + p->Path());
    }
  }
  lid->enabled = lidOn;
}

}  // namespace

LAYOUT_RULE(C_TableLoftMananger, CheckTableLoft);
