// How each chore is won through the pointer once its level is open in the house. The room tests
// and the whole-game playthrough share these, so a chore is played the same way everywhere.
#pragma once
#include <functional>
#include <vector>

#include "engine/testing/world.h"
#include "foundation/level_ids.h"

namespace chore_wins {

// Plays the open chore to its win (the end-of-level screen may still be opening); false when the
// chore did not take the moves it expects.
using Win = std::function<bool(engine::testing::World&)>;

bool Register(E_Level level, Win win);
const Win* Find(E_Level level);

// A room played from the house as a child does: `storedDone` are stored as done before the game
// starts (chores of the room that open elsewhere); each of `order` is opened from its spot, won
// with its registered win and left through the end-of-level screen; then the room's completion
// must run once and the house take taps again, with no error logged. Fails the running test.
void PlayRoomFromTheHouse(RoomId room, const std::vector<E_Level>& storedDone,
                          const std::vector<E_Level>& order);

}  // namespace chore_wins

// At namespace scope in the file that plays the chore: CHORE_WIN(mirror, PlayMirror);
#define CHORE_WIN(level, fn) \
  [[maybe_unused]] static const bool chore_win_##level = chore_wins::Register(E_Level::level, fn)
