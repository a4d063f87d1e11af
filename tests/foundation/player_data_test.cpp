// Progress in stored preferences: keys, flush rules, the room list.
#include "foundation/player_data.h"

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/testing/world.h"

using engine::Prefs;

// Pins what the getters answer when nothing is stored, then how stored numbers are read as flags.
// The two level checks differ: IsDoneLevel wants exactly 1, while IsDoneAllLevel takes any
// non-zero value.
TEST(PlayerData, FreshInstallAndKeys) {
  engine::testing::World w;
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::dishes));
  EXPECT_FALSE(PlayerData::IsDoneAllLevel());
  EXPECT_TRUE(PlayerData::Sound());
  EXPECT_TRUE(PlayerData::Music());
  EXPECT_TRUE(PlayerData::IsFirstChooseCharacter());
  EXPECT_EQ(PlayerData::StarAmount(), 0);
  EXPECT_TRUE(PlayerData::DoneRoomIds().empty());
  EXPECT_EQ(PlayerData::LastPlayRoomID(), "");

  PlayerData::DoneLevel(E_Level::tableKithen);
  EXPECT_EQ(Prefs::GetInt("done_level_tableKithen"), 1);
  // Overwrites the 1 stored for tableKithen as well, so after the loop levels 1 to 36 hold 2.
  for (int v = 1; v <= 36; ++v) Prefs::SetInt(PlayerData::DoneLevelKey(v), 2);
  EXPECT_TRUE(PlayerData::IsDoneAllLevel()) << "any non-zero flag counts here";
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::dishes)) << "but only 1 counts here";
  Prefs::SetInt("isRated", 3);
  EXPECT_TRUE(PlayerData::IsRated());
  PlayerData::ClearAllDoneLevels();
  // Clearing writes zeros and does not delete keys. It also reaches past the 36 levels set above,
  // so a key for 40 now exists. The fallback of 9 on the next line would come back if that key
  // were gone.
  EXPECT_TRUE(Prefs::HasKey("done_level_40"));
  EXPECT_EQ(Prefs::GetInt("done_level_TumTrash", 9), 0);
}

TEST(PlayerData, OnlyTheNamedKeysFlush) {
  engine::testing::World w;
  // Saves are counted from here, so writes made while the world was set up do not matter.
  int saves = w.prefs().saves;
  PlayerData::SetStarAmount(5);
  PlayerData::SetMiniGameCount(2);
  EXPECT_EQ(w.prefs().saves, saves);
  PlayerData::SetGiftId(1);
  EXPECT_EQ(w.prefs().saves, saves + 1);
  PlayerData::SetIsRated(true);
  PlayerData::SetFTUE_PLAY(true);
  EXPECT_EQ(w.prefs().saves, saves + 3);
}

TEST(PlayerData, RoomLists) {
  struct Case {
    const char* stored;
    std::vector<RoomId> want;
  };
  // Names match without regard to case, and numbers are accepted as room values, so "3" gives
  // Bedroom. An empty piece, an unknown name or a number out of range becomes Kitchen and is not
  // dropped: "Kitchen,,Room" yields three rooms.
  const Case cases[] = {
      {"Kitchen,Room", {RoomId::Kitchen, RoomId::Room}},
      {"kitchen", {RoomId::Kitchen}},
      {"Kitchen,,Room", {RoomId::Kitchen, RoomId::Kitchen, RoomId::Room}},
      {"3,NhaKinh", {RoomId::Bedroom, RoomId::NhaKinh}},
      {"42,-1,Attic", {RoomId::Kitchen, RoomId::Kitchen, RoomId::Kitchen}},  // never out of range
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::testing::World w;
    Prefs::SetString("DoneRooms", c.stored);
    EXPECT_EQ(PlayerData::DoneRoomIds(), c.want);
  }

  engine::testing::World w;
  Prefs::SetString("DoneRooms", "Kitchen");
  // Even without an earlier read in this run, the stored rooms are kept.
  PlayerData::AddDoneRoom(RoomId::Room);
  // Adding does not look for duplicates, so the second call appends Room again.
  PlayerData::AddDoneRoom(RoomId::Room);
  EXPECT_EQ(Prefs::GetString("DoneRooms"), "Kitchen,Room,Room");

  Prefs::SetString("DoneRooms", "Kitchen,Room,Bedroom");
  // The result is ignored; the call reads the list from the string just set before the removal
  // works on it.
  PlayerData::DoneRoomIds();
  EXPECT_EQ(PlayerData::RemoveDoneRoomIds(RoomId::Room),
            (std::vector<RoomId>{RoomId::Kitchen, RoomId::Bedroom}));
  EXPECT_EQ(Prefs::GetString("DoneRooms"), "Room");
  Prefs::SetString("DoneRooms", "Kitchen");
  PlayerData::DoneRoomIds();
  // Removing a room that is not in the list returns the list as it was.
  EXPECT_EQ(PlayerData::RemoveDoneRoomIds(RoomId::Room), std::vector<RoomId>{RoomId::Kitchen});
}

TEST(PlayerData, Restarts) {
  engine::testing::World w;
  for (int v = 1; v <= 36; ++v) PlayerData::DoneLevel(static_cast<E_Level>(v));
  PlayerData::SetSound(false);
  PlayerData::SetMusic(false);
  PlayerData::DoneGame();
  PlayerData::SetLastPlayRoomID("Loft");
  // Sound is off at this point, so finding it still off shows that the opening restart leaves it
  // alone while the finished-game flag is cleared. The full restart below turns both switches on
  // again and also resets the levels and the last room.
  PlayerData::RestartGameOnOpen();
  EXPECT_FALSE(PlayerData::Sound()) << "opening keeps the switches";
  EXPECT_FALSE(PlayerData::IsDoneGame());
  PlayerData::RestartGame();
  for (int v = 1; v <= 36; ++v) EXPECT_FALSE(PlayerData::IsDoneLevel(static_cast<E_Level>(v)));
  EXPECT_TRUE(PlayerData::Sound());
  EXPECT_TRUE(PlayerData::Music());
  EXPECT_EQ(PlayerData::LastPlayRoomID(), "");
  EXPECT_EQ(PlayerData::DoneRoomCnt(), 0);
}
