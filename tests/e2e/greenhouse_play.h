// The greenhouse's watering can under a child's finger, for the chores that end with it: the
// can is taken at its home and carried over each plant not yet watered; the finger stays down
// through each pour and the can comes back under it.
#pragma once
#include <functional>
#include <vector>

#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"

namespace greenhouse_play {

// Each plant's collider centre, where the can is carried.
inline engine::vec3 Over(BinhNuocTarget* t) {
  auto* box = t->GetComponent<engine::BoxCollider>();
  return t->transform()->TransformPoint(box ? box->center : engine::vec3(0));
}

inline bool WaterAll(engine::testing::World& w, BinhNuoc* can,
                     const std::vector<BinhNuocTarget*>& plants) {
  if (!w.WaitUntil([&] { return can->active; }, 3)) return false;
  w.Press(can->transform()->position());
  w.MoveTo(can->transform()->position() + engine::vec3(0.05f, 0.05f, 0), 2);
  for (int guard = 0; guard < 3 * static_cast<int>(plants.size()); ++guard) {
    BinhNuocTarget* next = nullptr;
    for (BinhNuocTarget* p : plants)
      if (!can->Watered(p)) next = next ? next : p;
    if (!next) break;
    w.MoveTo(Over(next), 10);
    // Poured (it may have met another plant on the way), then back under the finger.
    if (!w.WaitUntil([&] { return !can->active; }, 1)) continue;
    if (!w.WaitUntil([&] { return can->active; }, 5)) return false;
  }
  w.Release();
  for (BinhNuocTarget* p : plants)
    if (!can->Watered(p)) return false;
  return true;
}

}  // namespace greenhouse_play
