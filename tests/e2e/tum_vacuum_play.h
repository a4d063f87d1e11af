// The rooftop vacuum in a child's hand, for the tests of the chores that use it: the finger
// that puts its first probe point over a place, and a stroke that sucks spots away in turn.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "house/toolkit/mud.h"

namespace tum_vacuum_play {

// The spots under a parent, in child order.
inline std::vector<Mud*> SpotsUnder(const engine::Transform* parent) {
  std::vector<Mud*> out;
  for (engine::Transform* c : parent->children()) out.push_back(c->GetComponent<Mud>());
  return out;
}

// Every spot under the parent reports to that receiver: its chore has readied it.
inline bool AllReportTo(const engine::Transform* parent, const IMud* to) {
  for (Mud* s : SpotsUnder(parent))
    if (!s || s->mud.get() != to) return false;
  return true;
}

// The vacuum sits where the finger is; its first probe point lies off that by its offset.
inline engine::vec3 FingerFor(const C_Tum_Vacuum* v, engine::vec3 at) {
  const engine::vec3 off = v->mh_rays.front()->position() - v->transform()->position();
  return {at.x - off.x, at.y - off.y, 0};
}

// Pressed, carried over each spot still shown and kept there until it has gone; lifted at the
// end unless keepDown. False (the finger lifted) when a spot outlasts perSpot seconds.
inline bool SuckAway(engine::testing::World& w, C_Tum_Vacuum* v, const std::vector<Mud*>& spots,
                     bool keepDown = false, float perSpot = 2) {
  w.Press(v->transform()->position());
  for (Mud* s : spots) {
    if (!s->gameObject()->activeSelf()) continue;
    w.MoveTo(FingerFor(v, s->transform()->position()), 6);
    if (!w.WaitUntil([s] { return !s->gameObject()->activeSelf(); }, perSpot)) {
      w.Release();
      return false;
    }
  }
  if (!keepDown) w.Release();
  return true;
}

}  // namespace tum_vacuum_play
