// The layout checker's rule for the shoes chore: the names the shoes match on, the counts and
// links the manager relies on, the curves' key counts, and that every shoe dropped on its own
// slot lands while one dropped on another's does not.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::Transform;
using engine::vec3;

namespace {

bool CurveKeys(const engine::AnimationCurve& c, int n) { return c.length() == n; }

// Works in two passes. The first looks only at links, counts and names; the second deals the shoes
// with the manager's own StartGame and probes drops. The second pass follows pointers without
// testing them, so it runs only when the first has added nothing to the report.
void CheckShoes(GameObject*, GameObject* at, LayoutReport& r) {
  // Compared again before the reach checks, so problems already in the report when this rule
  // starts do not stop it from probing.
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_ShoesMananger>();
  if (m->eLevel != E_Level::shoes) r.Add(at, "C_ShoesMananger.eLevel must be shoes");
  if (!m->tugiayTf) r.Add(at, "C_ShoesMananger.tugiayTf (the cabinet) is not set");
  if (m->c_shoesMover.empty()) r.Add(at, "C_ShoesMananger.c_shoesMover lists no shoe");
  // Spare start points are accepted: with 5 shoes, 4 points are reported while 5 or 6 pass.
  if (m->mh_startTransform.size() < m->c_shoesMover.size())
    r.Add(at, "fewer start points (" + std::to_string(m->mh_startTransform.size()) +
                  ") than shoes (" + std::to_string(m->c_shoesMover.size()) + ")");
  if (m->_targetPos.size() < m->mh_targetTransform.size())
    r.Add(at, "fewer _targetPos entries (" + std::to_string(m->_targetPos.size()) +
                  ") than cabinet places (" + std::to_string(m->mh_targetTransform.size()) + ")");
  for (auto& p : m->mh_startTransform)
    if (!p) r.Add(at, "a start point is not set");
  for (auto& p : m->mh_targetTransform)
    if (!p) r.Add(at, "a cabinet place is not set");
  std::set<std::string> names;
  std::vector<C_ShoesMover*> shoes;
  for (auto& ref : m->c_shoesMover) {
    C_ShoesMover* s = ref.get();
    if (!s) {
      r.Add(at, "a shoe of c_shoesMover is not set");
      continue;
    }
    GameObject* g = s->gameObject();
    shoes.push_back(s);
    // insert returns false in second when the name is already there, so the later of two equal
    // shoes is reported. Uniqueness matters because the slot of a shoe is looked up by the shoe's
    // own name.
    if (!names.insert(g->name).second) r.Add(g, "two shoes share the name " + g->name);
    if (s->c_shoesMananger.get() != m)
      r.Add(g, "C_ShoesMover.c_shoesMananger is not the chore's manager");
    if (!s->boxCollider) r.Add(g, "a shoe needs a BoxCollider (its size spans the probe)");
    if (!g->GetComponent<engine::SpriteRenderer>()) r.Add(g, "a shoe needs a SpriteRenderer");
    if (!s->mh_ray || !LayoutRules::Inside(s->mh_ray.get(), g))
      r.Add(g, "C_ShoesMover.mh_ray must be the shoe or one of its children");
    if (!CurveKeys(s->usedX, 2)) r.Add(g, "usedX needs 2 keys (both are rewritten)");
    if (!CurveKeys(s->usedY, 3)) r.Add(g, "usedY needs 3 keys (start, apex, goal)");
    if (!CurveKeys(s->ac_returnX, 2)) r.Add(g, "ac_returnX needs 2 keys");
    if (!CurveKeys(s->ac_returnY, 2)) r.Add(g, "ac_returnY needs 2 keys");
    if (s->ac_scaleStart.length() == 0) r.Add(g, "ac_scaleStart has no keys");
    if (!s->c_target) {
      r.Add(g, "C_ShoesMover.c_target is not set");
      continue;
    }
    // One place that holds the target is enough. Unset places are skipped here because they were
    // reported above.
    bool onPlace = false;
    for (auto& p : m->mh_targetTransform)
      onPlace = onPlace || (p && s->c_target->transform()->IsChildOf(p.get()));
    if (!onPlace)
      r.Add(
          g,
          "its target is not under one of the cabinet places, so it would not follow the shuffle");
    // Counts the colliders below the target that bear the shoe's name, leaving out the shoe
    // itself: a slot plus the shoe gives 1 and passes, while no slot gives 0 and two slots give 2,
    // both reported.
    int slots = 0;
    for (GameObject* c : LayoutRules::CollidersNamed(s->c_target->gameObject(), g->name))
      slots += c != g;
    if (slots != 1)
      r.Add(g, "under its target there must be exactly one collider named " + g->name + " (found " +
                   std::to_string(slots) + ")");
  }
  // From here on c_target, mh_ray and the slot lookup are used unchecked, which only holds if
  // everything above passed.
  if (r.problems.size() != before) return;

  // Reach: dealt as in play, each shoe carried over its own slot and over the others'. The
  // deal moves the shoes, so problems name them by their paths in the file.
  std::map<const C_ShoesMover*, std::string> path;
  // Must be filled before StartGame, since the lookups by pointer later need the path as it was
  // before the deal.
  for (C_ShoesMover* s : shoes) path[s] = s->gameObject()->Path();
  // The deal is not undone at the end of the rule, so later steps here see the scene as StartGame
  // leaves it.
  m->StartGame();
  auto slotOf = [](C_ShoesMover* s) {
    return LayoutRules::CollidersNamed(s->c_target->gameObject(), s->gameObject()->name)[0]
        ->transform()
        ->position();
  };
  // Held at its own scale, as after the grab.
  auto dropAt = [](C_ShoesMover* s, vec3 p) {
    // The scale is changed only for the length of the probe and put back before returning, so one
    // trial drop does not alter the next. firstScale stands for the held size.
    Transform* t = s->transform();
    const vec3 scale = t->localScale();
    t->SetLocalScale(s->firstScale);
    const bool hit = LayoutRules::ProbeReaches(*s, p);
    t->SetLocalScale(scale);
    return hit;
  };
  // Tries every pair of shoe and slot: with 3 shoes that is 3 drops on their own slots, which must
  // land, and 6 on others' slots, which must not. The text in when only goes into the message.
  auto probeAll = [&](const char* when) {
    for (C_ShoesMover* s : shoes) {
      if (!dropAt(s, slotOf(s)))
        r.Add(path[s],
              std::string("dropped on its slot ") + when + ", no probe ray meets the slot first");
      for (C_ShoesMover* o : shoes)
        if (o != s && dropAt(s, slotOf(o)))
          r.Add(path[s], "it also lands in the place of " + o->gameObject()->name);
    }
  };
  probeAll("with every shoe on the floor");
  // Every shoe but the one tested sits in its place, as after the other landings.
  for (C_ShoesMover* s : shoes) {
    // Keeps the world positions of the shoes moved for this one test. For shoes A, B and C,
    // testing A puts B and C on the mh_target of their targets, probes A, then sends both back
    // before B is tested.
    std::vector<std::pair<C_ShoesMover*, vec3>> moved;
    for (C_ShoesMover* o : shoes) {
      if (o == s) continue;
      moved.push_back({o, o->transform()->position()});
      o->transform()->SetPosition(o->c_target->mh_target->transform()->position());
    }
    // Only the own slot is tried in this arrangement; it shows whether shoes already put away come
    // between the probe and the slot.
    if (!dropAt(s, slotOf(s)))
      r.Add(path[s],
            "dropped on its slot with the other shoes in their places, no probe ray "
            "meets the slot first");
    for (auto& [o, p] : moved) o->transform()->SetPosition(p);
  }
}

}  // namespace

LAYOUT_RULE(C_ShoesMananger, CheckShoes);
