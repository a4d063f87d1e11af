// The level controller and the house in the real game scene: what each state switches on,
// the start room, the scroll guard, the removal of a won spot and the free gift's latch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/player_data.h"
#include "house/c_done_room.h"
#include "house/c_player.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/house_links.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;

namespace {

void StartIn(const std::string& firstRoom) {
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = firstRoom;
}

int LinesStartingWith(const std::string& prefix) {
  int n = 0;
  for (const auto& line : Log::Captured())
    if (line.text.rfind(prefix, 0) == 0) ++n;
  return n;
}

class GiftBoxProbe : public Behaviour, public IGiftBox {
 public:
  int given = 0;
  void ReceiveGift() override { ++given; }
};

}  // namespace

// Each state of the controller and what entering it switches on; the music track it asks for
// (-1: it leaves the music alone) and the rotation of the level track.
TEST(LevelStates, WhatEachStateSwitchesOn) {
  struct Row {
    E_Level state;
    bool house, buttons, chore;
    int music;
  };
  const Row rows[] = {
      {E_Level::start, true, false, false, -1},     {E_Level::shoes, false, false, true, 1},
      {E_Level::hause, true, true, false, 0},       {E_Level::returnHause, true, true, false, 0},
      {E_Level::hauseStart, true, true, false, -1}, {E_Level::hauseDone, true, false, false, 0},
  };
  World w;
  StartIn("Room");
  ASSERT_TRUE(house_play::BootHouse(w));
  C_GameMananger* gm = house_play::Controller();
  for (const Row& r : rows) {
    SCOPED_TRACE(ToString(r.state));
    gm->OffLevels();
    gm->e_level = r.state;
    gm->_idSaund = 1;
    C_SaundMananger::mc_this->_idBgSaund = -1;
    gm->OnLevels();
    EXPECT_EQ(gm->mh_hauseLevel->activeSelf(), r.house);
    EXPECT_EQ(gm->mh_buttonHause->activeSelf(), r.buttons);
    Level* l = house_play::OpenLevel(E_Level::shoes);
    EXPECT_EQ(l != nullptr && l->gameObject()->activeSelf(), r.chore);
    EXPECT_FALSE(gm->mh_startLevel->activeSelf());
    EXPECT_EQ(C_SaundMananger::mc_this->_idBgSaund, r.music);
    EXPECT_EQ(gm->_idSaund, 2);
    gm->levelPool->DoneLevel(E_Level::shoes);
  }
}

// The room to begin in: the stored last room, else the configured first room, else index 1;
// a fallback is stored as the last room.
TEST(StartRoom, StoredThenConfiguredThenTheFirst) {
  struct Case {
    const char* stored;
    const char* configured;
    int index;
    const char* storedAfter;
  };
  const Case cases[] = {
      {"", "Bedroom", 4, "Bedroom"},
      {"Attic", "Bedroom", 4, "Bedroom"},
      {"Attic", "Nowhere", 1, "Kitchen"},
      {"loft", "Bedroom", 5, "loft"},
      {"", "", 1, "Kitchen"},
  };
  World w;
  StartIn("Room");
  ASSERT_TRUE(house_play::BootHouse(w));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.configured);
    PlayerData::SetLastPlayRoomID(c.stored);
    DataManager::GameConfig()->FTUE_Room = c.configured;
    RoomManager::instance->ResolveStartRoom();
    EXPECT_EQ(RoomManager::instance->startPlayRoomIndex, c.index);
    EXPECT_EQ(PlayerData::LastPlayRoomID(), c.storedAfter);
  }
}

// One scroll at a time: a room tap during a scroll is refused, the room completion's move
// takes over, and a scroll cut off by a change of state leaves the menu usable.
TEST(RoomScroll, OneAtATimeAndNeverLockedAfterAChangeOfState) {
  World w;
  StartIn("Room");
  ASSERT_TRUE(house_play::BootHouse(w));
  C_ButtonHause* b = C_ButtonHause::mc_this.get();
  b->ToRoom(static_cast<int>(RoomId::GameRoom));
  w.Advance(0.3f);
  b->ToRoom(static_cast<int>(RoomId::Bedroom));
  EXPECT_EQ(b->roomIndexBtn, 7) << "a tap during a scroll is refused";
  b->f_DoneLevel(1);
  w.Advance(0.85f);  // past the end the first scroll would have had
  EXPECT_FALSE(b->m_muveRoom);
  EXPECT_TRUE(b->IsScrolling());
  w.Advance(0.35f);
  EXPECT_TRUE(b->m_muveRoom);
  EXPECT_FALSE(b->IsScrolling());
  EXPECT_FLOAT_EQ(b->mh_room->localPosition().y, RoomManager::instance->GetPosFromRoomIndex(1));
  EXPECT_EQ(PlayerData::LastPlayRoomID(), "Kitchen");

  b->ToRoom(static_cast<int>(RoomId::Tum));
  w.Advance(0.3f);
  C_GameMananger* gm = house_play::Controller();
  gm->OffLevels();  // the scroll dies with the menu's object
  EXPECT_FALSE(b->m_muveRoom);
  gm->e_level = E_Level::returnHause;
  gm->OnLevels();
  EXPECT_TRUE(b->m_muveRoom);
}

// A removal completes the room only when it really took the room's last spot.
TEST(SpotRemoval, ARoomCompletesOnceForItsLastSpot) {
  World w;
  StartIn("Room");
  DevLevel::LoadPlayerData();
  for (E_Level l : {E_Level::tv, E_Level::window, E_Level::sofa}) PlayerData::DoneLevel(l);
  ASSERT_TRUE(house_play::BootHouse(w));
  C_HauseMananger* hm = C_HauseMananger::mc_this.get();
  C_Level* shoes = house_play::Spot(E_Level::shoes);
  PlayerData::DoneLevel(E_Level::shoes);
  hm->RemuveList(static_cast<int>(RoomId::Room), shoes, static_cast<int>(E_Level::shoes));
  w.Frames(1);
  hm->RemuveList(static_cast<int>(RoomId::Room), shoes, static_cast<int>(E_Level::shoes));
  ASSERT_TRUE(w.WaitUntil([] { return C_DoneRoom::mc_this->m_doneWorkRoom; }, 15));
  w.Advance(1);
  EXPECT_EQ(LinesStartingWith("doneeeeeee 2:"), 1);
  EXPECT_EQ(PlayerData::DoneRoomCnt(), 1);
  EXPECT_EQ(C_DoneRoom::mc_this->doneRoomCnt, 1);
}

// The free gift is handed out once per house entry, whether the controller or the end of a
// scroll finds it due.
TEST(FreeGift, OncePerHouseEntry) {
  World w;
  StartIn("Room");
  PlayerData::SetMiniGameCount(3);
  ASSERT_TRUE(DevLevel::LoadGameScene(true));
  auto* box = GameObject::Find("Gift")->AddComponent<GiftBoxProbe>();
  for (auto& [id, room] : RoomManager::instance->roomMap) room->gift = box;
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 15));
  EXPECT_EQ(box->given, 1);
  ASSERT_TRUE(house_play::GoToRoom(w, RoomId::Kitchen));
  ASSERT_TRUE(house_play::GoToRoom(w, RoomId::Room));
  EXPECT_EQ(box->given, 1);
  C_GameMananger::f_ChoiseLevel(static_cast<int>(E_Level::returnHause));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 5));
  EXPECT_EQ(box->given, 2) << "a new house entry may give it again";
}

// The tutorial chore opens straight from the boot, without a return button; its win leads to
// the house's start slide, not to the house after a win, and the cover goes without a fade.
TEST(Tutorial, OpensAtBootAndItsWinStartsTheHouse) {
  World w;
  StartIn("Room");
  DataManager::GameConfig()->SetFTUE_Level("shoes");
  ASSERT_TRUE(DevLevel::LoadGameScene(true));
  ASSERT_TRUE(w.WaitUntil([] { return house_play::OpenLevel(E_Level::shoes) != nullptr; }, 2));
  C_GameMananger* gm = house_play::Controller();
  EXPECT_EQ(gm->e_level, E_Level::start);
  EXPECT_TRUE(gm->isInFTUE_Level);
  EXPECT_TRUE(PlayerData::FTUE_PLAY());
  EXPECT_FALSE(C_Preloader::IsShown());
  w.Advance(1);
  EXPECT_FALSE(C_ReturnButton::mc_thic->btnReturn->gameObject()->activeSelf());

  C_GameMananger::f_ReturnWinLevel(static_cast<int>(RoomId::Room), nullptr,
                                   static_cast<int>(E_Level::shoes));
  ASSERT_TRUE(w.WaitUntil([&] { return !gm->isInFTUE_Level; }, 2));
  EXPECT_FALSE(C_Preloader::IsShown()) << "the cover goes at once";
  EXPECT_EQ(gm->e_level, E_Level::start);
  EXPECT_EQ(house_play::OpenLevel(E_Level::shoes), nullptr);
  EXPECT_FALSE(Log::Contains("GameManager PlayerData.WinGameCoun:"));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 15));
  EXPECT_EQ(gm->e_level, E_Level::hauseStart);
}

// A tap on a room's character opens the spot it points at; while it points at nothing, the
// tap does nothing.
TEST(Character, ATapOpensThePointedSpot) {
  World w;
  StartIn("Room");
  ASSERT_TRUE(house_play::BootHouse(w));
  C_Player* character = RoomManager::instance->GetRoom("Room")->player.get();
  C_Level* pointed = C_HauseMananger::mc_this->l_dirtyRoom[0].get();
  ASSERT_EQ(character->_id, pointed->_idLevel);
  const vec3 at = character->transform()->TransformPoint(vec3(0, 1, 0));
  character->_id = 0;
  w.Tap(at);
  w.Frames(2);
  EXPECT_TRUE(house_play::Interactive()) << "pointing at nothing, the tap does nothing";
  character->_id = pointed->_idLevel;
  w.Tap(at);
  w.Frames(2);
  EXPECT_EQ(house_play::Controller()->e_level, pointed->e_level);
  EXPECT_TRUE(pointed->clicked);
}
