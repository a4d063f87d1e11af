// The loft from the house: its four chores opened from their spots and won through the
// pointer driver, back in the house through the end-of-level screen each time; the room's
// completion runs once.
#include <gtest/gtest.h>

#include "tests/e2e/chore_wins.h"

TEST(RoomsFromTheHouse, TheLoftIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::Loft, {}, {E_Level::cleaning, E_Level::shelf, E_Level::stairs, E_Level::tableLoft});
}
