// The layout checker's rule for the stairs repair: every list the chore reads by position is
// long enough (and the steps and marks exactly three and six), each tool button sits at a
// position its stage switches on, the tags and the staircase three levels above each mark, the
// curves' keys, and that every probe meets its target first: the plank over each step, the nail
// box, the hammer and the screwdriver over each mark, the camera's 10-unit ray on each tool at
// home and on the rubbing pad over each mark.
#include <set>
#include <string>

#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"
#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "chores/bedroom_loft_rooftop/stairs_plank_nail.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec2;
using engine::vec3;

namespace {

// The nearest collider under a screen point as the game's camera sees it (at z -10, near plane
// 0.3, when the checker has no camera of its own), within the tools' reach.
GameObject* SeenAt(vec3 at) {
  float nearZ = -10 + 0.3f;
  if (engine::Camera* cam = engine::Camera::main())
    nearZ = cam->transform()->position().z + cam->nearClipPlane;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast({at.x, at.y, nearZ}, {0, 0, 1}, StairsTool::kReach, &hit))
    return nullptr;
  return hit.gameObject;
}

// The probe of a tool moved so its first origin lies over goal, cast, the tool put back.
template <class Probe>
GameObject* DropsOn(engine::Transform* tool, vec3 goal, Probe probe) {
  const vec3 was = tool->position();
  const RayProbe p0 = probe();
  if (p0.origins.empty()) return nullptr;
  const vec3 off = p0.origins[0] - was;
  tool->SetPosition({goal.x - off.x, goal.y - off.y, was.z});
  engine::RaycastHit hit;
  const bool met = probe().Cast(&hit) >= 0;
  tool->SetPosition(was);
  return met ? hit.gameObject : nullptr;
}

bool Keys(const engine::AnimationCurve& c, int n) { return c.length() >= n; }

void CheckButtons(C_StairsMananger* m, LayoutReport& r) {
  // Which ids the positions switched on in each stage may carry.
  const std::set<int> allowed[C_StairsMananger::kButtons] = {{0}, {1, 2}, {1, 2}, {3}, {4}};
  std::set<int> given;
  for (size_t i = 0; i < m->c_instrumentSelection.size(); ++i) {
    C_InstrumentSelection* b = m->c_instrumentSelection[i].get();
    if (!b) continue;
    GameObject* g = b->gameObject();
    if (i >= size_t(C_StairsMananger::kButtons)) {
      r.Add(g, "a tool button at position " + std::to_string(i) + " is never switched on");
      continue;
    }
    if (!allowed[i].count(b->_idInstrument))
      r.Add(g, "tool id " + std::to_string(b->_idInstrument) + " at position " + std::to_string(i) +
                   " is never switched on in its stage");
    given.insert(b->_idInstrument);
    if (b->c_stairsMananger.get() != m) r.Add(g, "its manager is not the chore's");
    if (!b->mh_spriteRenderer || !g->GetComponent<engine::BoxCollider>() || !Keys(b->ac_scale, 2))
      r.Add(g, "a button needs its picture, a collider and ac_scale with 2 keys");
  }
  for (int id = 0; id < C_StairsMananger::kButtons; ++id)
    if (!given.count(id))
      r.Add(m->gameObject(), "no tool button hands out tool " + std::to_string(id));
}

void CheckStairs(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_StairsMananger>();
  if (std::string missing = m->Missing(); !missing.empty()) {
    r.Add(at, missing);
    return;
  }
  const size_t before = r.problems.size();
  CheckButtons(m, r);
  C_StepInstrument* plank = m->c_stepInstrument.get();
  C_Nail* nail = m->c_nail.get();
  C_Hammer* hammer = m->c_hammer.get();
  C_Screwdriver* driver = m->c_screwdriver.get();
  if (plank->c_stepTarget.size() != size_t(C_StairsMananger::kSteps))
    r.Add(plank->gameObject(), "the staircase needs exactly 3 steps");
  if (nail->c_markTarget.size() != size_t(C_StairsMananger::kMarks))
    r.Add(nail->gameObject(), "the staircase needs exactly 6 marks");
  if (!Keys(m->ac_panel_0_move, 2) || !Keys(m->ac_panel_1_move, 2))
    r.Add(at, "the panels' curves need 2 keys");
  for (StairsCarry* c : {static_cast<StairsCarry*>(plank), static_cast<StairsCarry*>(nail)})
    if (!Keys(c->ac_returnX, 2) || !Keys(c->ac_returnY, 2) || !c->boxCollider ||
        c->c_stairsMananger.get() != m)
      r.Add(c->gameObject(), "its flight curves need 2 keys, its box and its manager");
  if (!plank->mh_stairs || !nail->mh_ray || !nail->mh_nail || !nail->mh_SpriteRenderer)
    r.Add(plank->gameObject(), "the plank's picture or the nail box's tip or picture is not set");
  if (!hammer->mh_ray || !hammer->mh_molotok || !hammer->mh_molotokSpriteRenderer ||
      !hammer->boxCollider || !hammer->mh_usedSpriteRendere || !hammer->strikePs ||
      hammer->c_screwdriver.get() != driver || driver->c_hammer.get() != hammer)
    r.Add(hammer->gameObject(),
          "the hammer's head, flash, box, picture, effect or partner is not set");
  if (!Keys(driver->ac_usedX, 2) || !Keys(driver->ac_usedY, 2) || !driver->mh_usedSpriteRendere)
    r.Add(driver->gameObject(), "the screwdriver's picture or flight curves (2 keys) are not set");
  for (StairsTool* t : {static_cast<StairsTool*>(hammer), static_cast<StairsTool*>(driver)})
    if (!Keys(t->ac_returnX, 2) || !Keys(t->ac_returnY, 2) || t->c_stairsMananger.get() != m)
      r.Add(t->gameObject(), "its way home needs 2 keys and its manager");
  engine::Transform* stairs = nullptr;
  for (auto& s : plank->c_stepTarget) {
    GameObject* g = s->gameObject();
    if (!g->CompareTag(C_StepTarget::kTag) || !g->GetComponent<engine::BoxCollider>() ||
        !s->mh_spriteRenderer)
      r.Add(g, "a step needs the tag StepTarget, a collider and its renderer");
    if (!stairs) stairs = StairsUp(s->transform(), 2);
    if (StairsUp(s->transform(), 2) != stairs || !stairs)
      r.Add(g, "the staircase is not two levels above every step");
  }
  for (auto& k : nail->c_markTarget) {
    GameObject* g = k->gameObject();
    if (!g->CompareTag(C_MarkTarget::kTag) || !k->mb_collider || !k->mh_spriteRenderer ||
        !k->mh_arrows || k->c_hammer.get() != hammer || k->c_screwdriver.get() != driver)
      r.Add(g, "a mark needs the tag MarkTarget, a collider, its renderer, arrows and both tools");
    if (StairsUp(k->transform(), 3) != stairs)
      r.Add(g, "the staircase is not three levels above every mark");
  }
  if (r.problems.size() != before) return;

  // The reach, each target alone switched on as in play.
  for (auto& s : plank->c_stepTarget) s->Diactiv();
  for (auto& k : nail->c_markTarget) k->Diactiv();
  for (auto& s : plank->c_stepTarget) {
    s->Activ();
    if (DropsOn(plank->transform(), s->transform()->position(),
                [&] { return plank->DropProbe(); }) != s->gameObject())
      r.Add(s->gameObject(), "a plank let go over it: no probe ray meets it first");
    s->Diactiv();
  }
  for (auto& k : nail->c_markTarget) {
    k->Activ();
    const vec3 p = k->transform()->position();
    if (DropsOn(nail->transform(), p, [&] { return nail->DropProbe(); }) != k->gameObject())
      r.Add(k->gameObject(), "a nail let go over it: no probe ray meets it first");
    k->ActivBolt();
    k->_idBolt = 0;
    if (DropsOn(hammer->transform(), p, [&] { return hammer->StrikeProbe(); }) != k->gameObject())
      r.Add(k->gameObject(), "the hammer over its nail: no probe ray meets it first");
    k->_idBolt = 1;
    if (DropsOn(driver->transform(), p, [&] { return driver->TurnProbe(); }) != k->gameObject())
      r.Add(k->gameObject(), "the screwdriver over its screw: no probe ray meets it first");
    GameObject* seen = SeenAt(p);
    if (!seen || !seen->CompareTag(C_Screwdriver::kTurnTag))
      r.Add(k->gameObject(),
            "a finger rubbing over it does not meet a \"Dishes\" collider first "
            "within the camera's 10 units");
    k->Diactiv();
  }
  // The tools at home on the tool tray, slid in.
  engine::Transform* panel = m->mh_panel_1.get();
  const vec3 was = panel->localPosition();
  panel->SetLocalPosition({m->ac_panel_1_move.Evaluate(1), was.y, was.z});
  for (StairsTool* t : {static_cast<StairsTool*>(hammer), static_cast<StairsTool*>(driver)}) {
    engine::Transform* tf = t->transform();
    const vec3 home = tf->localPosition();
    tf->SetLocalPosition({t->ac_returnX.Evaluate(1), t->ac_returnY.Evaluate(1), home.z});
    if (SeenAt(tf->position()) != t->gameObject())
      r.Add(t->gameObject(),
            "at home it is not the nearest thing under the finger within the "
            "camera's 10 units");
    tf->SetLocalPosition(home);
  }
  panel->SetLocalPosition(was);
}

}  // namespace

LAYOUT_RULE(C_StairsMananger, CheckStairs);
