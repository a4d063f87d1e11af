// The layout checker's rule for the dishes chore: the counts the chore relies on (four dishes
// at the sink, 20 bubbles shared by the sponge and the manager, matching water frames, a splash
// that stops by itself), the tags, that the sponge over a dish at its washing place meets it
// first, that a clean dish held over the raised arm meets the arm, and the rack's slots,
// holders and drop colliders.
#include <algorithm>
#include <cmath>
#include <string>

#include "chores/kitchen_room_cabinet/c_dishes_mananger.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Checks the washing half. The arm, the sponge and the dishes are moved into their playing
// positions for the ray tests and put back afterwards, so the checked scene keeps its layout.
void CheckSink(GameObject* at, C_DishesMananger* m, LayoutReport& r) {
  C_WispMover* s = m->c_wispMover.get();
  if (!s || !m->c_krane || !m->mh_arm || !m->c_dishesPanel || !m->botNuocPs)
    r.Add(at, "c_wispMover, c_krane, mh_arm, c_dishesPanel and botNuocPs are needed");
  // Only the sponge and the arm are needed by everything below; another missing link is reported
  // above and the checks go on.
  if (!s || !m->mh_arm) return;
  // The dishes must match the count exactly, while the sponge below may own more bubbles than it
  // uses.
  if (int(m->c_dishes_0.size()) != C_DishesMananger::kDishes)
    r.Add(at, "the sink needs exactly 4 dishes in c_dishes_0, as the chore counts");
  if (int(s->c_buble.size()) < C_WispMover::kBubbles)
    r.Add(at, "the sponge needs at least 20 bubbles");
  // The sizes are compared first because std::equal walks the second list by the length of the
  // first. The links themselves are compared pair by pair, so the same bubbles in another order
  // also fail.
  if (s->c_buble.size() != m->c_buble.size() ||
      !std::equal(s->c_buble.begin(), s->c_buble.end(), m->c_buble.begin(),
                  [](auto& a, auto& b) { return a.get() == b.get(); }))
    r.Add(at, "c_buble must hold the sponge's bubbles, in the same order");
  // The second frame list may be longer but not shorter: 3 and 4 frames pass, 3 and 2 do not.
  if (m->ms_waterSprite_0.size() < 2 || m->ms_waterSprite_1.size() < m->ms_waterSprite_0.size() ||
      m->mh_waterSpriteRenderer.size() != 2)
    r.Add(at, "two water renderers with at least two frames, the second list as long");
  if (m->botNuocPs && m->botNuocPs->loop) r.Add(at, "the splash (botNuocPs) must not loop");
  if (m->mh_dishesLevel.size() != 2) r.Add(at, "mh_dishesLevel needs the sink and the rack half");
  if (!m->mh_arm->gameObject()->CompareTag("Arm")) r.Add(m->mh_arm->gameObject(), "tag it Arm");
  const vec3 armWas = m->mh_arm->localPosition();
  // The arm goes to the end of its curve, and its world position is read only after that; read
  // earlier, it would give the place of the lowered arm.
  m->mh_arm->SetLocalPosition({armWas.x, m->ac_armMuve.Evaluate(1), armWas.z});
  const vec3 armAt = m->mh_arm->position();
  for (auto& ref : m->c_dishes_0) {
    C_Dishes_0* d = ref.get();
    if (!d) continue;
    GameObject* g = d->gameObject();
    if (!g->CompareTag("Dishes")) r.Add(g, "a dish must be tagged Dishes");
    if (d->c_wispMover.get() != s || d->c_dishesMananger.get() != m)
      r.Add(g, "c_wispMover and c_dishesMananger must be the chore's");
    if (d->mh_mudSpriteRenderer.size() != 2) r.Add(g, "two dirt pictures are needed");
    const vec3 was = d->transform()->localPosition();
    // The ends of the return curves are local coordinates, while the sponge is placed in world
    // space, so the world position is read back after the move.
    d->transform()->SetLocalPosition(
        {d->ac_returnX.Evaluate(1), d->ac_returnY.Evaluate(1), 0});  // the washing place
    const vec3 place = d->transform()->position();
    const vec3 sWas = s->transform()->position();
    // The sponge takes the dish's x and y but keeps its own dragging depth, as the ray's start
    // decides what it meets first.
    s->transform()->SetPosition({place.x, place.y, s->settings().followZ});
    engine::RaycastHit hit;
    // Index 0 stands for the first probe ray. A hit by a later ray fails too, and so does a first
    // ray that meets something other than this dish.
    if (s->StrokeProbe().Cast(&hit) != 0 || hit.gameObject != g)
      r.Add(g, "the sponge over it at the sink: its first ray does not meet it first");
    // The sponge goes back before the arm test, so that the test and the next dish find it where
    // the layout has it.
    s->transform()->SetPosition(sWas);
    // The dish is set over the raised arm at the depth of its washing place, then looks up to 10
    // units along its own forward direction.
    d->transform()->SetPosition({armAt.x, armAt.y, place.z});
    if (!engine::Physics::Raycast(d->transform()->position(), d->transform()->forward(), 10,
                                  &hit) ||
        hit.gameObject != m->mh_arm->gameObject())
      r.Add(g, "held over the raised arm, its ray does not meet the arm");
    d->transform()->SetLocalPosition(was);
  }
  // The arm stays raised through the whole loop and is lowered once, after the last dish.
  m->mh_arm->SetLocalPosition(armWas);
}

// Checks the rack half: first the column of slots, then each dish's links, its drop collider, the
// room at its target and a trial drop.
void CheckRack(GameObject* root, C_DishesPanel* p, LayoutReport& r) {
  GameObject* at = p->gameObject();
  if (p->mh_point.size() != 4) r.Add(at, "the panel needs exactly 4 slots in mh_point");
  if (p->c_dishes.size() < 4) r.Add(at, "the panel needs at least 4 dishes");
  if (!p->chanTf) r.Add(at, "chanTf (the rack) is not set");
  // Each slot is compared with the first one, allowing 0.0001 for rounding. If the first is unset
  // there is nothing to compare with, and every slot is reported.
  for (auto& s : p->mh_point)
    if (!s || !p->mh_point[0] || std::abs(s->position().x - p->mh_point[0]->position().x) > 1e-4f)
      r.Add(at, "the slots must stand in one column: a dish slides only up and down");
  for (auto& ref : p->c_dishes) {
    C_Dishes_1* d = ref.get();
    if (!d) continue;
    GameObject* g = d->gameObject();
    if (!d->c_target || !d->mh_parent || !g->GetComponent<engine::BoxCollider>()) {
      r.Add(g, "c_target, mh_parent and a BoxCollider are needed");
      continue;
    }
    // The column test needs a first slot; without one the slot checks above have already reported
    // it.
    if (!p->mh_point.empty() && p->mh_point[0] &&
        std::abs(d->mh_parent->transform()->position().x - p->mh_point[0]->position().x) > 1e-4f)
      r.Add(g, "its holder must stand in the slots' column");
    auto drops = LayoutRules::CollidersNamed(root, d->nameTarget);
    if (drops.size() != 1) {
      r.Add(g, "exactly one collider must be named " + d->nameTarget);
      continue;
    }
    // Counts the dishes with the same target, this one included. Three dishes on a target with two
    // landing slots give 3 > 2, and the problem is noted once for each of the three.
    int sharing = 0;
    for (auto& o : p->c_dishes) sharing += o && o->c_target == d->c_target;
    if (int(d->c_target->pos.size()) < sharing) r.Add(g, "its target has too few landing slots");
    const vec3 was = g->transform()->position();
    // Only the depth changes to that of a held dish, since the drop is probed from there and not
    // from the resting depth.
    g->transform()->SetPosition({was.x, was.y, C_Dishes_1::kHeldZ});
    if (!LayoutRules::ProbeReaches(*d, drops[0]->transform()->position()))
      r.Add(g, "dropped on the rack, no probe ray meets " + d->nameTarget + " first");
    g->transform()->SetPosition(was);
  }
}

void CheckDishes(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_DishesMananger>();
  CheckSink(at, m, r);
  // A missing panel was already reported by CheckSink, so the rack is just skipped.
  if (m->c_dishesPanel) {
    if (m->c_dishesPanel->c_dishesMananger.get() != m)
      r.Add(m->c_dishesPanel->gameObject(), "c_dishesMananger is not the chore's manager");
    // The rack half is hidden until the fade: shown while it is checked, as in play.
    GameObject* half = m->mh_dishesLevel.size() == 2 ? m->mh_dishesLevel[1].get() : nullptr;
    // The half's own active flag is remembered, so one that was already shown stays shown. Without
    // exactly two halves there is nothing to switch, and the rack is checked as it stands.
    const bool shown = half && half->activeSelf();
    if (half) half->SetActive(true);
    CheckRack(root, m->c_dishesPanel.get(), r);
    if (half) half->SetActive(shown);
  }
}

}  // namespace

LAYOUT_RULE(C_DishesMananger, CheckDishes);
