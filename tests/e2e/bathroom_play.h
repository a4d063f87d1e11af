// The bathroom chores under a child's hand: things dragged to their places, dirt scrubbed away
// with the brush, the chore left through the return button; what the tests of the four chores
// and their wins share.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "house/c_saund_mananger.h"
#include "house/level.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/item_move.h"
#include "house/toolkit/mud.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/house_play.h"

namespace bathroom_play {

// Where a thing is let go to land: its place's collider.
inline engine::vec3 PlaceOf(const ItemMove& item) {
  return item.target ? item.target->transform()->position() : engine::vec3(0);
}

// Carried from where it lies to `to` and let go; true once it has landed on its place (the
// report made) or, for a miss, is back and takes the finger again.
inline bool DragThing(engine::testing::World& w, ItemMove& item, engine::vec3 to,
                      bool lands = true) {
  const bool ready = w.WaitUntil([&] { return item.active; }, 3);
  if (!ready) return false;
  w.Press(item.transform()->position());
  w.MoveTo(to, 8);
  w.Release();
  if (!lands) return w.WaitUntil([&] { return item.active; }, 2);
  const engine::vec3 goal = item.target->mh_target->transform()->position();
  return w.WaitUntil(
      [&] {
        const engine::vec3 p = item.transform()->position();
        return !item.active && std::abs(p.x - goal.x) < 1e-3f && std::abs(p.y - goal.y) < 1e-3f &&
               !item.target->mh_target->activeSelf();
      },
      2);
}

// Every thing onto its own place, in order.
inline bool PutAway(engine::testing::World& w, const std::vector<engine::Ref<ItemMove>>& items) {
  if (!w.WaitUntil([&] { return ChorePlay::AllActive(items); }, 3)) return false;
  for (auto& i : items) {
    if (!DragThing(w, *i, PlaceOf(*i))) return false;
    w.Advance(0.45f);  // its squash is over
  }
  return true;
}

// The brush taken from where it waits and rubbed to and fro over the spot until it is gone;
// the finger lifted. False when the brush never became usable or the spot stayed.
inline bool ScrubAway(engine::testing::World& w, Brush& brush, Mud& spot, int maxStrokes = 80) {
  if (!w.WaitUntil([&] { return brush.active; }, 3)) return false;
  const engine::vec3 at = spot.transform()->position();
  w.Press(brush.transform()->position());
  w.MoveTo(at, 4);
  for (int i = 0; i < maxStrokes && spot.gameObject()->activeSelf(); ++i)
    w.MoveTo(at + engine::vec3(i % 2 ? 0.15f : -0.15f, 0, 0), 1);
  w.Release();
  return !spot.gameObject()->activeSelf();
}

// Every spot under the parent, in child order; the brush back at its ready place between.
inline bool ScrubAll(engine::testing::World& w, Brush& brush, engine::Transform* spots) {
  if (!spots) return false;
  for (engine::Transform* c : spots->children()) {
    Mud* m = c->gameObject()->GetComponent<Mud>();
    if (!m || !c->gameObject()->activeSelf()) continue;
    if (!ScrubAway(w, brush, *m)) return false;
  }
  return true;
}

inline bool LoopPlaying() {
  C_SaundMananger* s = C_SaundMananger::mc_this.get();
  return s && s->mh_LevelsSaundLong_0 && s->mh_LevelsSaundLong_0->isPlaying();
}

}  // namespace bathroom_play
