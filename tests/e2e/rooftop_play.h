// The rooftop room's chores under a child's hand, from the house: the room's chore opened from
// its spot and its manager found, and the way out through the return button (shared with the
// game room's helpers).
#pragma once
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/game_room_play.h"
#include "tests/e2e/house_play.h"

namespace rooftop {

// The open chore's manager, of its own type; null when another chore is open.
template <class M>
M* Manager(E_Level level) {
  return game_room::Manager<M>(level);
}

// The house booted in the rooftop room, the chore opened from its spot; its manager, or null.
template <class M>
M* OpenFromTheHouse(engine::testing::World& w, E_Level level) {
  DevLevel::LoadPlayerData();
  PlayerData::SetLastPlayRoomID(ToString(RoomId::Tum));
  if (!house_play::BootHouse(w)) return nullptr;
  house_play::UseReturningEndScreen();
  if (!house_play::OpenFromSpot(w, level)) return nullptr;
  return Manager<M>(level);
}

// Left through the return button half done: back in the house with the spot still dirty, the
// level not won and gone from the pool, and no chore sound left playing.
inline bool LeftHalfDone(engine::testing::World& w, E_Level level) {
  return game_room::LeaveThroughReturnButton(w) && !house_play::Spot(level)->_clean &&
         !PlayerData::IsDoneLevel(level) && house_play::OpenLevel(level) == nullptr &&
         !game_room::AnyChoreVoicePlaying();
}

}  // namespace rooftop
