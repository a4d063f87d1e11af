// The rooftop room's chores left from the house: through the return button, half done.
#pragma once
#include "engine/testing/world.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/house_play.h"

namespace rooftop {

// Left through the return button half done: back in the house with the spot still dirty, the
// level not won and gone from the pool, and no chore sound left playing.
inline bool LeftHalfDone(engine::testing::World& w, E_Level level) {
  return ChorePlay::LeaveThroughTheReturnButton(w) && ChorePlay::LeftHalfDone(level);
}

}  // namespace rooftop
