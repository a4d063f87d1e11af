// The bedroom from the house: the bed, the wardrobe, the mirror and the floor each opened from
// its spot and won with its registered play, back in the house each time; the room's completion
// runs once.
#include <gtest/gtest.h>

#include "tests/e2e/chore_wins.h"

namespace {

TEST(RoomsFromTheHouse, TheBedroomIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::Bedroom, {}, {E_Level::bed, E_Level::cupboard, E_Level::mirror, E_Level::floor});
}

}  // namespace
