// The rooftop room from the house: its four chores opened from their spots in the house's
// order, each won with its registered win; the room's completion runs once.
#include <gtest/gtest.h>

#include "tests/e2e/chore_wins.h"

TEST(RoomsFromTheHouse, TheRooftopRoomIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::Tum, {},
      {E_Level::TumBirdCage, E_Level::TumTableTea, E_Level::TumWashPillow, E_Level::TumTrash});
}
