// The game room's chores under a child's hand: their drag items are ItemMoves, dropped over
// named colliders, and the chore left half done through the return button.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/testing/world.h"
#include "house/toolkit/item_move.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/house_play.h"

namespace game_room {

// The greenhouse's tool tidying reaches the shared helpers by these names.
template <class M>
M* Manager(E_Level level) {
  return house_play::OpenManager<M>(level);
}
inline engine::vec3 ColliderAt(engine::GameObject* root, const std::string& name) {
  return ChorePlay::ColliderAt(root, name);
}

// After the chore was left half done: its spot still dirty, nothing stored, its layout gone,
// nothing of it heard in the house, no error logged.
inline void ExpectLeftHalfDone(E_Level level) {
  EXPECT_TRUE(ChorePlay::LeftHalfDone(level));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Pressed where it lies, carried over `to`, let go; true once `done` holds.
inline bool DropUntil(engine::testing::World& w, ItemMove* item, engine::vec3 to,
                      const std::function<bool()>& done, float timeout = 2) {
  w.Press(item->transform()->position());
  w.MoveTo(to, 8);
  w.Release();
  return w.WaitUntil(done, timeout);
}

}  // namespace game_room
