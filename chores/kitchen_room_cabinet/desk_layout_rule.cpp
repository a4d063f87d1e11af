// The layout checker's rule for the cabinet desk chore: start points for every thing, the
// links, the curves' key counts, each place two levels under a holder, and that a thing dropped
// on its own place lands while one dropped on another's does not.
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_table_cabinet_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_obj_mover.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Works in two passes: the first looks at the links and counts of each thing, the second tries the
// drops. It relies on at carrying the chore's manager.
void CheckDesk(GameObject*, GameObject* at, LayoutReport& r) {
  // Remembering the count separates this chore's problems from those the report already held.
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_TableCabinetMananger>();
  if (m->c_tableObj.empty()) r.Add(at, "C_TableCabinetMananger.c_tableObj lists no thing");
  if (m->mh_startTransform.size() < m->c_tableObj.size())
    r.Add(at, "fewer start points than things");
  std::vector<C_TableObjMover*> things;
  for (auto& ref : m->c_tableObj) {
    C_TableObjMover* t = ref.get();
    if (!t) {
      r.Add(at, "a thing of c_tableObj is not set");
      // An unset entry is reported and kept out of things, so the second pass works on real
      // objects only.
      continue;
    }
    GameObject* g = t->gameObject();
    things.push_back(t);
    if (t->c_tableCabinetMananger.get() != m) r.Add(g, "its manager is not the chore's");
    if (!t->boxCollider) r.Add(g, "a thing needs a BoxCollider (its size spans the probe)");
    if (!t->mh_targetSpriteRenderer || !t->ms_sprite)
      r.Add(g, "its place's renderer or picture is not set");
    if (!t->mh_ray || !LayoutRules::Inside(t->mh_ray.get(), g))
      r.Add(g, "mh_ray must be the thing or a child");
    if (t->usedX.length() != 2 || t->usedY.length() != 3 || t->ac_returnX.length() != 2 ||
        t->ac_returnY.length() != 2)
      r.Add(g, "usedX, ac_returnX and ac_returnY need 2 keys, usedY 3");
    if (!t->c_target) {
      r.Add(g, "C_TableObjMover.c_target is not set");
      // The remaining checks look at the place itself, so they are skipped when there is none.
      continue;
    }
    // The parent and the grandparent must both exist; a place directly under a root object is
    // reported.
    engine::Transform* up = t->c_target->transform()->parent();
    if (!up || !up->parent()) r.Add(g, "its place needs two objects above it (the holder bounces)");
    // One is required because slotOf takes the first match: none would leave it nothing to index,
    // and two would make the choice arbitrary.
    if (LayoutRules::CollidersNamed(t->c_target->gameObject(), t->targetName).size() != 1)
      r.Add(g, "under its place there must be exactly one collider named " + t->targetName);
  }
  // The drop tests use c_target and the single collider without checking again, so they run only
  // when the first pass added nothing.
  if (r.problems.size() != before) return;
  auto slotOf = [](C_TableObjMover* t) {
    return LayoutRules::CollidersNamed(t->c_target->gameObject(), t->targetName)[0]
        ->transform()
        ->position();
  };
  for (C_TableObjMover* t : things) {
    if (!LayoutRules::ProbeReaches(*t, slotOf(t)))
      r.Add(t->gameObject(), "dropped on its place, no probe ray meets the slot first");
    // Each ordered pair is tried, since A reaching B's place does not mean B reaches A's: three
    // things give three own drops and six foreign ones.
    for (C_TableObjMover* o : things)
      if (o != t && LayoutRules::ProbeReaches(*t, slotOf(o)))
        r.Add(t->gameObject(), "it also lands in the place of " + o->gameObject()->name);
  }
}

}  // namespace

LAYOUT_RULE(C_TableCabinetMananger, CheckDesk);
