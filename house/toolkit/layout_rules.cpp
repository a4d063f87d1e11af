/*
 * Keeps the registry of layout rules, gives the rules shared probing helpers and registers those
 * for C_Target, ItemMove, Brush, Mud and Mud_local. The LAYOUT_RULE lines at the end fill the
 * registry during static initialisation; it is then read through All, and a rule gets the layout's
 * root, the object at hand and the report to write to. The probe helpers and the brush rule test
 * reach by moving the live object, casting and setting it back, so nothing else may move it
 * meanwhile.
 */
#include "house/toolkit/layout_rules.h"

#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/item_move.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/mud.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/soap_bubble.h"

using engine::GameObject;
using engine::Transform;
using engine::vec3;

void LayoutReport::Add(const GameObject* at, const std::string& what) {
  problems.push_back(file + ": " + (at ? at->Path() : std::string("?")) + ": " + what);
}
void LayoutReport::Add(const std::string& path, const std::string& what) {
  problems.push_back(file + ": " + path + ": " + what);
}
void LayoutReport::Add(const std::string& what) { problems.push_back(file + ": " + what); }

namespace {
std::map<std::string, std::vector<LayoutRules::Rule>>& Rules() {
  // Made on first use, so a LAYOUT_RULE in another source file can register before this file's
  // statics are set up. It is never deleted, which keeps the references handed out valid through
  // program exit.
  static auto* r = new std::map<std::string, std::vector<LayoutRules::Rule>>();
  return *r;
}
}  // namespace

bool LayoutRules::Add(const std::string& typeName, Rule rule) {
  Rules()[typeName].push_back(std::move(rule));
  return true;
}

const std::map<std::string, std::vector<LayoutRules::Rule>>& LayoutRules::All() { return Rules(); }

std::vector<GameObject*> LayoutRules::CollidersNamed(GameObject* root, const std::string& name) {
  std::vector<GameObject*> out;
  root->Walk(true, [&](const GameObject* g) {
    if (g->name == name && g->GetComponent<engine::BoxCollider>())
      out.push_back(const_cast<GameObject*>(g));
    return true;
  });
  return out;
}

bool LayoutRules::Inside(const Transform* t, const GameObject* root) {
  return t && t->IsChildOf(root->transform());
}

bool LayoutRules::ProbeReaches(DragFlow& item, vec3 goal, std::optional<float> heldZ) {
  Transform* t = item.transform();
  const vec3 rest = t->position();
  if (heldZ) t->SetPosition({rest.x, rest.y, *heldZ});
  const vec3 home = t->position();
  const RayProbe before = item.DropProbe();
  if (before.origins.empty()) return false;
  const vec3 o = before.origins[0];
  // Shifts the item by the gap between the probe's first origin and the goal, since that origin
  // need not sit at the pivot. With home.x 3, o.x 3.5 and goal.x 10 the item goes to 9.5 and the
  // origin to 10.
  t->SetPosition({home.x + goal.x - o.x, home.y + goal.y - o.y, home.z});
  // The probe is built anew because the first one still holds the origins from before the move. A
  // match from a later origin counts as well as one from the first.
  const bool hit = item.DropProbe().Cast() >= 0;
  t->SetPosition(rest);
  return hit;
}

GameObject* LayoutRules::StrokeMeets(ScrubTool& tool, vec3 goal) {
  Transform* tf = tool.transform();
  const vec3 was = tf->position();
  RayProbe p = tool.StrokeProbe();
  if (p.origins.empty()) return nullptr;
  tf->SetPosition(was + vec3(goal.x - p.origins[0].x, goal.y - p.origins[0].y, 0));
  p = tool.StrokeProbe();
  p.match = [](const engine::RaycastHit&) { return true; };  // the nearest, whatever it is
  engine::RaycastHit hit;
  // Index 0 is the first origin. Cast goes on to later origins when that ray meets nothing, so a
  // higher index means the wanted point met nothing and the answer is null.
  const bool met = p.Cast(&hit) == 0;
  tf->SetPosition(was);
  return met ? hit.gameObject : nullptr;
}

void LayoutRules::CheckSoapBubbles(const GameObject* sponge,
                                   const std::vector<SoapBubble*>& bubbles, size_t count,
                                   LayoutReport& r) {
  if (bubbles.size() != count)
    r.Add(sponge, "the sponge needs exactly " + std::to_string(count) + " bubbles, not " +
                      std::to_string(bubbles.size()));
  for (SoapBubble* b : bubbles) {
    if (!b) {
      // An unset entry has no object of its own to name, so the sponge is reported instead and the
      // loop goes on.
      r.Add(sponge, "a bubble of c_buble is not set");
      continue;
    }
    GameObject* g = b->gameObject();
    if (!g->CompareTag("Buble")) r.Add(g, "a bubble must be tagged \"Buble\"");
    if (!g->GetComponent<engine::BoxCollider>()) r.Add(g, "a bubble needs a BoxCollider");
    if (!b->mh_buble || !b->mh_spriteRenderer) r.Add(g, "a bubble needs its picture and renderer");
    if (b->ms_sprite.empty()) r.Add(g, "ms_sprite lists no look");
  }
}

void LayoutRules::SoapCollide(const std::vector<SoapBubble*>& bubbles, bool on) {
  for (SoapBubble* b : bubbles)
    if (b)
      if (auto* box = b->GetComponent<engine::BoxCollider>()) box->enabled = on;
}

std::string LayoutRules::Str(vec3 v) {
  char b[96];
  // Text longer than the buffer is cut off, not written past its end. (1, 2.5, 0) gives "(1.00,
  // 2.50, 0.00)".
  std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return b;
}

// --- the shared toolkit pieces -------------------------------------------------------------

namespace {

void CheckTarget(GameObject*, GameObject* at, LayoutReport& r) {
  auto* t = at->GetComponent<C_Target>();
  if (!t->mh_target) r.Add(at, "C_Target.mh_target is not set");
  if (!t->mh_spriteRenderer) r.Add(at, "C_Target.mh_spriteRenderer is not set");
  if (t->pos.empty()) r.Add(at, "C_Target.pos needs at least one landing slot");
}

void CheckItemMove(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* item = at->GetComponent<ItemMove>();
  if (!item->boxCollider)
    r.Add(at, "ItemMove needs a BoxCollider on its object (its size spans the probe)");
  if (!item->target) r.Add(at, "ItemMove.target is not set: a drop can never land");
  if (item->collideName.empty()) {
    r.Add(at, "ItemMove.collideName is empty");
    return;
  }
  auto goals = LayoutRules::CollidersNamed(root, item->collideName);
  if (goals.empty()) {
    r.Add(at, "no collider is named \"" + item->collideName + "\" (ItemMove.collideName)");
    return;
  }
  // Held over its goal and let go: the probe runs from 2 units in front of the item.
  for (GameObject* g : goals) {
    vec3 c = g->transform()->position();
    if (!LayoutRules::ProbeReaches(*item, c))
      r.Add(at, "its probe does not reach \"" + item->collideName + "\" at " + LayoutRules::Str(c) +
                    ": another collider is met first (the goal must be the nearest within 2 "
                    "units in front of the item)");
  }
}

void CheckBrush(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* brush = at->GetComponent<Brush>();
  if (!brush->rayTf && brush->rayTfs.empty()) r.Add(at, "Brush needs rayTf or rayTfs");
  if (!brush->boxCollider && brush->rayTfs.empty()) r.Add(at, "Brush.boxCollider is not set");
  // With no ray point there is no probe to test; this return comes before the brush is moved.
  if (!brush->rayTf && brush->rayTfs.empty()) return;
  const vec3 home = at->transform()->localPosition();
  at->transform()->SetLocalPosition(vec3(0));  // its ready place
  // Taken in world space while the brush sits at its parent's origin, because the loop places the
  // brush by world position and keeps this z.
  const vec3 ready = at->transform()->position();
  std::vector<Mud*> spots;
  root->Walk(true, [&](const GameObject* g) {
    for (Mud* m : g->GetComponents<Mud>()) spots.push_back(m);
    return true;
  });
  for (Mud* m : spots) {
    if (!m->gameObject()->activeInHierarchy()) continue;
    vec3 c = m->transform()->position();
    const RayProbe p = brush->StrokeProbe();
    // Leaves the loop but not the function, so the brush still goes back to home below.
    if (p.origins.empty()) break;
    vec3 o = p.origins[0];
    // Puts the first ray point over the spot: with c.x 4, ready.x 1 and o.x 1.5 the brush goes to
    // 3.5 and the point to 4. The sum relies on StrokeProbe having run with the brush at ready,
    // hence the reset after each spot.
    at->transform()->SetPosition({c.x + ready.x - o.x, c.y + ready.y - o.y, ready.z});
    if (brush->Probe() != m)
      r.Add(at, "its probe from behind does not reach the spot " + m->gameObject()->Path() +
                    ": something else is the first collider coming from behind");
    at->transform()->SetPosition(ready);
  }
  at->transform()->SetLocalPosition(home);
}

void CheckMud(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<Mud>();
  if (!at->CompareTag("Mud"))
    r.Add(at, "a dirt spot must carry the tag \"Mud\" (the brush looks for it)");
  if (!at->GetComponent<engine::BoxCollider>()) r.Add(at, "a dirt spot needs a BoxCollider");
  if (!m->spriteRenderer) r.Add(at, "Mud.spriteRenderer is not set: the spot would never clear");
}

}  // namespace

LAYOUT_RULE(C_Target, CheckTarget);
LAYOUT_RULE(ItemMove, CheckItemMove);
LAYOUT_RULE(Brush, CheckBrush);
LAYOUT_RULE(Mud, CheckMud);
// Rules are filed under the type's name as text, so the derived Mud_local needs its own entry;
// CheckMud can serve it because it is a Mud.
LAYOUT_RULE(Mud_local, CheckMud);
