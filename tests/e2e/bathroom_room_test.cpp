// The bathroom from the house: its four chores opened from their spots in the house's order,
// each won with its registered win and left through the end-of-level screen; the room's
// completion runs once.
#include <gtest/gtest.h>

#include "tests/e2e/chore_wins.h"

TEST(RoomsFromTheHouse, TheBathroomIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::Bathroom, {},
      {E_Level::basin, E_Level::toilet, E_Level::bathtub, E_Level::washingmachine});
}
