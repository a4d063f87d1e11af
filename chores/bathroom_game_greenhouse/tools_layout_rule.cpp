// The layout checker's rule for the tool tidying: the hand and its hold point, a hand picture
// for every character, at least one tool, each with its target and a place to leave the hand
// for, and each tool's probe landing on its own place and on no other tool's.
#include <set>
#include <string>

#include "chores/bathroom_game_greenhouse/tools_tidying.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace {

// A transform counts as below itself, so a hold point that is the hand's own transform passes. The
// walk climbs the parents until it meets top or runs out; a null t gives false at once.
bool Below(const engine::Transform* t, const engine::Transform* top) {
  for (; t; t = t->parent())
    if (t == top) return true;
  return false;
}

// A null hand ends the check here because all the later tests read through it. The other problems
// are collected without stopping, so one run lists them together.
void CheckHand(Hand* hand, GameObject* at, LayoutReport& r) {
  if (!hand) {
    r.Add(at, "XepDungCuManager.hand is not set");
    return;
  }
  if (!hand->spriteRenderer) r.Add(hand->gameObject(), "Hand.spriteRenderer is not set");
  if (!hand->point)
    r.Add(hand->gameObject(), "Hand.point (where a tool is held) is not set");
  else if (!Below(hand->point.get(), hand->transform()))
    r.Add(hand->gameObject(), "Hand.point is not on the hand: the tool would not rise with it");
  // A set makes duplicates harmless: with two entries for Bear and none for Panda, a plain count
  // of six would look complete, while the lookup below still reports Panda.
  std::set<CharacterType> listed;
  for (const CharHand& h : hand->charHands) listed.insert(h.characterType);
  for (CharacterType c : {CharacterType::Bear, CharacterType::Bunny, CharacterType::Kitten,
                          CharacterType::Panda, CharacterType::Shiba, CharacterType::Rabbit})
    if (!listed.count(c))
      r.Add(hand->gameObject(),
            std::string("Hand.charHands has no picture for ") + std::string(engine::EnumName(c)));
}

// The object at must carry the XepDungCuManager, since m is used without a null test. A first pass
// tests each tool by itself; a second, run only if the first added nothing, tries the tools
// against each other's places.
void CheckTools(GameObject* root, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<XepDungCuManager>();
  const size_t before = r.problems.size();
  if (m->eLevel != E_Level::xepdungcu) r.Add(at, "XepDungCuManager.eLevel must be xepdungcu");
  CheckHand(m->hand.get(), at, r);
  if (m->items.empty()) r.Add(at, "XepDungCuManager.items needs one tool or more");
  std::set<std::string> places;
  for (auto& ref : m->items) {
    ItemMove* t = ref.get();
    if (!t) {
      r.Add(at, "a tool of XepDungCuManager.items is not set");
      continue;
    }
    GameObject* g = t->gameObject();
    if (!t->boxCollider) r.Add(g, "a tool needs a BoxCollider");
    if (!t->target) r.Add(g, "ItemMove.target (the blinking place) is not set");
    if (!t->newParent)
      r.Add(g, "ItemMove.newParent is not set: a placed tool would go down with the hand");
    else if (m->hand && Below(t->newParent.get(), m->hand->transform()))
      r.Add(g, "ItemMove.newParent is on the hand: a placed tool would go down with it");
    if (g->name == t->collideName)
      r.Add(g, "the tool is named as its place (" + t->collideName +
                   "): a drop over nothing would meet the tool itself");
    const size_t found = LayoutRules::CollidersNamed(root, t->collideName).size();
    if (found != 1)
      r.Add(g, "exactly one place collider must be named " + t->collideName + " (found " +
                   std::to_string(found) + ")");
    // insert reports whether the name was new, so this catches two tools sharing a place and also
    // one tool listed twice.
    if (!places.insert(t->collideName).second)
      r.Add(g, "another tool goes onto " + t->collideName + " too");
  }
  // Only problems added by this call count, as r may already hold others. The pairs below
  // dereference each tool and take element 0 of each name lookup, which holds only once the first
  // pass has proved one collider per name.
  if (r.problems.size() != before) return;
  // Each ordered pair is probed: three tools make nine probes, of which the three on a tool's own
  // place must land and the other six must not.
  for (auto& tool : m->items)
    for (auto& other : m->items) {
      GameObject* place = LayoutRules::CollidersNamed(root, other->collideName)[0];
      const bool lands = LayoutRules::ProbeReaches(*tool, place->transform()->position());
      if (tool == other && !lands)
        r.Add(tool->gameObject(), "dropped on " + place->Path() + " it does not land");
      if (tool != other && lands)
        r.Add(tool->gameObject(),
              "it lands on " + place->Path() + ", the place of " + other->gameObject()->name);
    }
}

}  // namespace

LAYOUT_RULE(XepDungCuManager, CheckTools);
