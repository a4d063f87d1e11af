// The greenhouse from the house: its four chores opened from their spots, won through the
// pointer driver, back in the house through the end-of-level screen; the room's completion
// runs once.
#include <gtest/gtest.h>

#include "tests/e2e/chore_wins.h"

TEST(RoomsFromTheHouse, TheGreenhouseIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::NhaKinh, {},
      {E_Level::haiqua, E_Level::chauhoa, E_Level::xepdungcu, E_Level::thuhoach});
}
