// The dirt spots of a bathroom chore: every child of one parent carries a Mud. A child without
// one is passed over, so a decoration under the parent cannot break the chore; the layout
// checker refuses such a child, since the chore counts children.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "house/toolkit/mud.h"

namespace bathroom {

template <class F>
void ForEachMud(engine::Transform* parent, F&& fn) {
  if (!parent) return;
  for (engine::Transform* c : parent->children())
    if (Mud* m = c->gameObject()->GetComponent<Mud>()) fn(*m);
}

// What is wrong with the spots' parent for the layout checker, or "".
inline std::string SpotsProblem(const engine::Transform* parent, const char* field) {
  if (!parent) return std::string(field) + " (the dirt spots' parent) is not set";
  if (parent->childCount() == 0) return std::string(field) + " has no dirt spots";
  for (engine::Transform* c : parent->children())
    if (!c->gameObject()->GetComponent<Mud>())
      return c->gameObject()->Path() + " under " + field +
             " carries no Mud: the chore counts it and could never end";
  return {};
}

}  // namespace bathroom
