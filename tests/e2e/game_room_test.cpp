// The game room from the house: its four chores opened from their spots in the house's order,
// each won through the pointer driver; the room's completion runs once.
#include <gtest/gtest.h>

#include "tests/e2e/chore_wins.h"

TEST(RoomsFromTheHouse, TheGameRoomIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::GameRoom, {}, {E_Level::donleu, E_Level::xeptu, E_Level::donsan, E_Level::lapghep});
}
