// What the layout checker asks of a rooftop vacuum in any chore that uses it: its probe points,
// curves and dust pools, and that a spot under its first probe point is the one it wears.
#pragma once
#include <string>

#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"
#include "house/toolkit/mud.h"

inline void CheckTumVacuum(C_Tum_Vacuum* v, LayoutReport& r) {
  engine::GameObject* g = v->gameObject();
  if (v->mh_rays.empty() || !v->mh_rays.front())
    r.Add(g, "C_Tum_Vacuum.mh_rays has no probe point");
  if (v->ac_startGame.length() < 2 || v->ac_returnX.length() < 2 || v->ac_returnY.length() < 2)
    r.Add(g, "its slide and return curves need two keys or more");
  if (!v->mh_spriteRenderer || v->ms_sprite.empty())
    r.Add(g, "its flip-book renderer or frames are not set");
}

// Held with its first probe point over the spot: whether that spot is the one the stroke meets.
inline bool TumVacuumReaches(C_Tum_Vacuum& v, Mud& spot) {
  if (v.mh_rays.empty() || !v.mh_rays.front()) return false;
  engine::Transform* tf = v.transform();
  const engine::vec3 was = tf->position();
  const engine::vec3 ray = v.mh_rays.front()->position();
  const engine::vec3 at = spot.transform()->position();
  tf->SetPosition(was + engine::vec3(at.x - ray.x, at.y - ray.y, 0));
  engine::RaycastHit hit;
  const bool met = v.StrokeProbe().Cast(&hit) >= 0 && hit.gameObject == spot.gameObject();
  tf->SetPosition(was);
  return met;
}

// The dust pools a spot's dustId picks must be there.
inline void CheckTumSpotDust(C_Tum_Vacuum& v, Mud& spot, LayoutReport& r) {
  if ((spot.dustId == 1 && !v.dust1) || (spot.dustId == 2 && !v.dust2))
    r.Add(spot.gameObject(), "its dustId " + std::to_string(spot.dustId) +
                                 " picks a dust pool the vacuum does not have");
}
