// The layout checker's rule for the loft-cleaning chore: the counts the code reads by position
// (four counted patches among six, five webs under the webs' parent, six and five entries in
// the tools' lists), that the extra patches start hidden (they would be counted), the links,
// curves and probe points, that everything lies on a portrait phone screen, and that each tool
// held over each of its dirt meets that dirt first.
#include <set>
#include <string>

#include "chores/bedroom_loft_rooftop/c_broom.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_mananger.h"
#include "chores/bedroom_loft_rooftop/c_sponge_cleaning.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Half the world a 540 x 960 screen shows (orthographic size 5), less a margin for a finger.
constexpr float kHalfWidth = 2.81f - 0.25f;
// Half the height is the orthographic size, 5, and half the width is 5 x 540 / 960 = 2.81. After
// the margins a point passes up to 2.56 across and 4.7 up or down.
constexpr float kHalfHeight = 5 - 0.3f;

// Tests one point measured from the world's origin and ignores z; the size of the object around
// that point is not considered.
bool OnScreen(vec3 p) { return std::abs(p.x) <= kHalfWidth && std::abs(p.y) <= kHalfHeight; }

// The tool with its first probe point over the dirt: does its stroke meet that dirt?
bool Reaches(ScrubTool& tool, GameObject* dirt) {
  // Works by really moving the tool, casting, and putting it back, so each path after the move has
  // to restore rest.
  engine::Transform* t = tool.transform();
  const vec3 rest = t->position();
  const RayProbe before = tool.StrokeProbe();
  // Without this return, origins[0] below would read from an empty list.
  if (before.origins.empty()) return false;
  const vec3 goal = dirt->transform()->position(), o = before.origins[0];
  // Shifts the tool by the gap between probe and dirt, keeping its depth. With the tool at x 1,
  // its probe at 1.5 and the dirt at 0, the tool goes to -0.5 and the probe lands on 0.
  t->SetPosition({rest.x + goal.x - o.x, rest.y + goal.y - o.y, rest.z});
  engine::RaycastHit hit;
  // The probe is asked for again because the one in before still holds the origins of the resting
  // place. A hit on some other object counts as not reaching the dirt.
  const bool met = tool.StrokeProbe().Cast(&hit) >= 0 && hit.gameObject == dirt;
  t->SetPosition(rest);
  return met;
}

// Checks what broom and sponge have in common; the caller passes the probe points and curves of
// the tool in question.
void CheckTool(ScrubTool* tool, const std::vector<engine::Ref<engine::Transform>>& rays,
               const engine::AnimationCurve& slide, const engine::AnimationCurve& backX,
               const engine::AnimationCurve& backY, LayoutReport& r) {
  GameObject* g = tool->gameObject();
  if (rays.empty()) r.Add(g, "it has no probe points (mh_rays)");
  for (auto& ray : rays)
    if (!ray || !ray->IsChildOf(tool->transform()))
      r.Add(g, "a probe point is not set or not on the tool");
  // The curves are evaluated only once they are known to have keys. Their value at t = 1 is where
  // a return ends, which is the place tested against the screen.
  if (slide.length() < 2 || backX.length() < 2 || backY.length() < 2)
    r.Add(g, "ac_startGame and the return curves need 2 keys or more");
  else if (!OnScreen({backX.Evaluate(1), backY.Evaluate(1), 0}))
    r.Add(g, "its ready place " + LayoutRules::Str({backX.Evaluate(1), backY.Evaluate(1), 0}) +
                 " is off a portrait screen");
}

void CheckCleaning(GameObject*, GameObject* at, LayoutReport& r) {
  // The report may already hold problems from elsewhere, so the early returns below compare with
  // this count instead of testing for an empty list.
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_CleaningMananger>();
  C_Broom* broom = m->c_broom.get();
  C_SpongeCleaning* sponge = m->c_spongeCleaning.get();
  if (!broom || !sponge) r.Add(at, "C_CleaningMananger.c_broom or c_spongeCleaning is not set");
  if (!m->bongesTf || m->bongesTf->childCount() != C_CleaningMananger::kWebs)
    r.Add(at, "bongesTf must hold exactly 5 webs: the chore counts 4 patches and 5 webs");
  if (static_cast<int>(m->mh_mud.size()) != C_Broom::kPatches)
    r.Add(at, "C_CleaningMananger.mh_mud has " + std::to_string(m->mh_mud.size()) +
                  " patches; it needs exactly 6 (the first 4 counted)");
  // The rest dereferences both tools and indexes mh_mud up to 5, so it runs only when the links
  // and sizes above are right.
  if (r.problems.size() != before) return;

  for (int i = 0; i < C_Broom::kPatches; ++i) {
    GameObject* p = m->mh_mud[i].get();
    if (!p) {
      r.Add(at, "mh_mud[" + std::to_string(i) + "] is not set");
      continue;
    }
    auto* patch = p->GetComponent<C_MudCleaning>();
    // Indices 0 to 3 are counted patches and get the full check; 4 and 5 need only be set and
    // start hidden.
    const bool counted = i < C_CleaningMananger::kPatches;
    if (!counted && p->activeSelf())
      r.Add(p, "only the first 4 patches are counted: this one must start hidden");
    if (!counted) continue;
    if (!patch || patch->c_cleaningMananger.get() != m || !patch->mh_spriteRenderer)
      r.Add(p, "a counted patch needs its C_MudCleaning with the chore and its picture");
    if (!p->CompareTag("Mud")) r.Add(p, "a patch must be tagged \"Mud\"");
    if (!OnScreen(p->transform()->position())) r.Add(p, "it lies off a portrait screen");
  }

  CheckTool(broom, broom->mh_rays, broom->ac_startGame, broom->ac_returnX, broom->ac_returnY, r);
  // The sizes are tested before the entries are indexed. Only the first four links are compared
  // with the chore's own patches, in the same order, since the other two are not counted.
  if (static_cast<int>(broom->c_mudCleaning.size()) != C_Broom::kPatches ||
      static_cast<int>(broom->mh_mud.size()) != C_Broom::kPatches)
    r.Add(broom->gameObject(), "the broom's c_mudCleaning and mh_mud need exactly 6 entries");
  else
    for (int i = 0; i < C_CleaningMananger::kPatches; ++i)
      if (!broom->c_mudCleaning[i] || broom->c_mudCleaning[i]->gameObject() != m->mh_mud[i].get())
        r.Add(broom->gameObject(), "c_mudCleaning[" + std::to_string(i) +
                                       "] is not the chore's counted patch of that place");
  if (!broom->mh_dust || broom->ms_dustSprite.empty())
    r.Add(broom->gameObject(), "the broom's dust overlay or its frames are not set");

  CheckTool(sponge, sponge->mh_rays, sponge->ac_startGame, sponge->ac_returnX, sponge->ac_returnY,
            r);
  if (static_cast<int>(sponge->c_spiderweb.size()) != C_SpongeCleaning::kWebs ||
      static_cast<int>(sponge->mh_spiderweb.size()) != C_SpongeCleaning::kWebs) {
    r.Add(sponge->gameObject(), "the sponge's c_spiderweb and mh_spiderweb need exactly 5 webs");
  } else {
    // Five different webs, each directly under a parent with exactly five children, must be all of
    // its children. A repeated entry would mean that some web is missing from the sponge's list.
    std::set<const GameObject*> seen;
    for (int i = 0; i < C_SpongeCleaning::kWebs; ++i) {
      C_Spiderweb* web = sponge->c_spiderweb[i].get();
      GameObject* pulsed = sponge->mh_spiderweb[i].get();
      if (!web || !pulsed) {
        r.Add(sponge->gameObject(), "web " + std::to_string(i) + " is not set");
        continue;
      }
      GameObject* g = web->gameObject();
      if (!seen.insert(g).second) r.Add(g, "the sponge lists this web twice");
      if (g->transform()->parent() != m->bongesTf.get()) r.Add(g, "a web must be under bongesTf");
      if (!g->CompareTag("Spiderweb")) r.Add(g, "a web must be tagged \"Spiderweb\"");
      // The pulse comparison comes last in this chain because it needs a picture that is set.
      if (web->c_cleaningMananger.get() != m || !web->mh_spiderweb)
        r.Add(g, "its chore or its picture (mh_spiderweb) is not set");
      else if (web->mh_spiderweb.get() == pulsed->transform())
        r.Add(g,
              "the picture that shrinks must not be the object the pulse scales: a press "
              "would grow it back");
      // The limit itself is refused as well, and the negated form also reports a NaN.
      if (!(web->_startScale > C_Spiderweb::kGone)) r.Add(g, "_startScale must be above 0.2");
      if (!OnScreen(g->transform()->position())) r.Add(g, "it lies off a portrait screen");
    }
  }
  // Reaches dereferences its dirt and moves the tools, so the casts wait until every link has
  // passed.
  if (r.problems.size() != before) return;

  // Hidden patches are left out here: only the four counted ones have to be met by the broom.
  for (int i = 0; i < C_CleaningMananger::kPatches; ++i)
    if (!Reaches(*broom, m->mh_mud[i].get()))
      r.Add(m->mh_mud[i].get(), "the broom over it: no probe ray meets it first");
  for (auto& web : sponge->c_spiderweb)
    if (!Reaches(*sponge, web->gameObject()))
      r.Add(web->gameObject(), "the sponge over it: no probe ray meets it first");
}

}  // namespace

LAYOUT_RULE(C_CleaningMananger, CheckCleaning);
