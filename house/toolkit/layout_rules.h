// Layout rules: what the layout checker (tools/layout_checker) checks beyond what the loader
// sees, registered by each chore next to its own code:
//
//   // chores/<room>/c_my_rule.cpp
//   static void CheckMine(engine::GameObject* root, engine::GameObject* at, LayoutReport& r) {
//     auto* m = at->GetComponent<C_MyMananger>();
//     if (!m->mh_box) r.Add(at, "C_MyMananger.mh_box is not set");
//     for (auto& item : m->items)
//       if (!LayoutRules::ProbeReaches(*item, item->slot->position()))
//         r.Add(item->gameObject(), "dropped on its slot, no probe ray meets it first");
//   }
//   LAYOUT_RULE(C_MyMananger, CheckMine);
//
// A rule runs for every component of that type in a layout, on the live copy of the layout
// (awake, its manager not yet started). The rules of the shared toolkit pieces live in
// layout_rules.cpp.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/for_each.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class DragFlow;
class ScrubTool;
class SoapBubble;

// The problems of one file, one line each: "<file>: <object path>: <what is wrong>".
struct LayoutReport {
  std::string file;
  std::vector<std::string> problems;
  void Add(const engine::GameObject* at, const std::string& what);
  void Add(const std::string& objectPath, const std::string& what);
  void Add(const std::string& what);
};

class LayoutRules {
 public:
  using Rule =
      std::function<void(engine::GameObject* root, engine::GameObject* at, LayoutReport& r)>;
  // Returns true, for a static registration.
  static bool Add(const std::string& typeName, Rule rule);
  static const std::map<std::string, std::vector<Rule>>& All();

  // Helpers the rules share.
  // Every object of the tree with a box collider of that name.
  static std::vector<engine::GameObject*> CollidersNamed(engine::GameObject* root,
                                                         const std::string& name);
  static bool Inside(const engine::Transform* t, const engine::GameObject* root);
  // Held with its probe's first origin over goal (x, y) and let go there: whether the drop
  // probe matches. The item is put back where it was. With heldZ, it is held at that world
  // depth (its drag depth) rather than where it rests.
  static bool ProbeReaches(DragFlow& item, engine::vec3 goal,
                           std::optional<float> heldZ = std::nullopt);
  // The tool moved (in x and y) so its first probe point is over goal: what the ray from that
  // point meets first, tagged or not (null: nothing). The tool is put back.
  static engine::GameObject* StrokeMeets(ScrubTool& tool, engine::vec3 goal);
  // A soap sponge's bubbles: exactly `count` of them, each set, tagged "Buble", with a box
  // collider, its picture and renderer and a look to pick.
  static void CheckSoapBubbles(const engine::GameObject* sponge,
                               const std::vector<SoapBubble*>& bubbles, size_t count,
                               LayoutReport& r);
  // Their colliders on or off (off: as while the sponge soaps).
  static void SoapCollide(const std::vector<SoapBubble*>& bubbles, bool on);
  template <class Refs>
  static std::vector<SoapBubble*> Bubbles(const Refs& refs) {
    std::vector<SoapBubble*> out;
    for (auto& b : refs) out.push_back(b.get());
    return out;
  }
  static std::string Str(engine::vec3 v);  // "(x, y, z)", two decimals
  // Half the width of the portrait screen in world units (9:16 around the camera's 5 units).
  static constexpr float kHalfScreenWidth = 5 * 9.0f / 16;
};

#define LAYOUT_RULE(Type, fn) \
  static const bool ENGINE_PP_CAT(layout_rule_registered_, Type) = LayoutRules::Add(#Type, fn)
