// The house played through the pointer driver: the start in the configured room, room
// buttons, a chore opened from its spot and won or left, room completion, and the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/player_data.h"
#include "house/c_done_room.h"
#include "house/c_player.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/house_links.h"
#include "house/toolkit/c_target.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

WorldOptions Portrait() {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

std::string ShotPath(const World& w, const std::string& name) {
  const char* dir = std::getenv("TIDY_SCREENSHOT_DIR");
  return (dir && *dir ? std::string(dir) : w.dataDir()) + "/" + name;
}

void StartIn(const std::string& firstRoom) {
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = firstRoom;
}

}  // namespace

TEST(HousePicture, ThreeRoomsAScrollAndCleanSpots) {
  World w(Portrait());
  StartIn("Kitchen");
  PlayerData::DoneLevel(E_Level::tv);
  PlayerData::DoneLevel(E_Level::sofa);
  ASSERT_TRUE(house_play::BootHouse(w));
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_kitchen.png")));
  ASSERT_TRUE(house_play::GoToRoom(w, RoomId::Room));
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_room_two_clean.png")));
  // The mat under a spot: pale blue once its chore is won, grimy brown while it waits.
  const raster::Image& room = Renderer::frame();
  auto mat = [&](E_Level l) {
    return ChorePlay::PixelAt(room,
                              house_play::Spot(l)->transform()->position() + vec3(0, -0.6f, 0));
  };
  for (E_Level l : {E_Level::tv, E_Level::sofa}) EXPECT_GT(mat(l).b, 0.9f) << ToString(l);
  for (E_Level l : {E_Level::window, E_Level::shoes}) EXPECT_LT(mat(l).b, 0.6f) << ToString(l);
  C_ButtonHause::mc_this->ToRoom(static_cast<int>(RoomId::GameRoom));
  w.Advance(0.5f);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_scroll.png")));
  w.Advance(1);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_gameroom.png")));
}

namespace {

// The shoes chore as a child plays it: each shoe carried to its compartment.
struct Shoes {
  World& w;
  C_ShoesMananger* m = nullptr;
  explicit Shoes(World& world) : w(world) {
    Level* l = house_play::OpenLevel(E_Level::shoes);
    m = l ? dynamic_cast<C_ShoesMananger*>(l->mananger.get()) : nullptr;
  }
  bool Ready() {
    return m && w.WaitUntil(
                    [&] {
                      for (auto& s : m->c_shoesMover)
                        if (!s->_activ) return false;
                      return true;
                    },
                    3);
  }
  static vec3 SlotOf(const C_ShoesMover* s) {
    Transform* slot = s->c_target->transform()->Find(s->gameObject()->name);
    return slot ? slot->position() : vec3(NAN);
  }
  void Place(C_ShoesMover* s) {
    w.Press(s->transform()->position());
    w.MoveTo(SlotOf(s), 8);
    w.Release();
    w.WaitUntil([&] { return !s->_activ && s->transform()->parent() == s->c_target->transform(); },
                1.5f);
  }
};

int ErrorLines() { return Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception); }

}  // namespace

// Living room first: the start, a room button, the shoes opened from their spot, won, and the
// house again with the spot clean and the character pointing at the next dirty spot.
TEST(HouseFlow, TheShoesFromTheirSpotBackToACleanSpot) {
  World w(Portrait());
  StartIn("Bedroom");
  ASSERT_TRUE(house_play::BootHouse(w));
  house_play::UseReturningEndScreen();
  EXPECT_EQ(C_ButtonHause::mc_this->roomIndexBtn,
            RoomManager::instance->GetRoom("Bedroom")->roomIndex);
  EXPECT_EQ(PlayerData::LastPlayRoomID(), "Bedroom");
  EXPECT_FLOAT_EQ(C_ButtonHause::mc_this->mh_room->localPosition().y,
                  RoomManager::instance->GetPosFromRoomIndex(4));

  ASSERT_TRUE(house_play::GoToRoom(w, RoomId::Room));
  EXPECT_FLOAT_EQ(C_ButtonHause::mc_this->mh_room->localPosition().y,
                  RoomManager::instance->GetPosFromRoomIndex(2));
  EXPECT_EQ(PlayerData::LastPlayRoomID(), "Room");

  C_Level* spot = house_play::Spot(E_Level::shoes);
  w.Tap(spot->transform()->position());
  w.Frames(2);
  EXPECT_TRUE(C_Preloader::IsShown()) << "the cover comes up over the house";
  ASSERT_TRUE(w.WaitUntil([] { return house_play::Controller()->IsInChore(); }, 4));
  EXPECT_FALSE(house_play::Controller()->mh_hauseLevel->activeSelf());

  Shoes shoes(w);
  ASSERT_TRUE(shoes.Ready());
  const size_t inChore = Resources::cachedCount();
  for (auto& s : shoes.m->c_shoesMover) shoes.Place(s.get());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  // The return button is on its way out: a press now must not leave the won chore.
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 15));

  EXPECT_EQ(house_play::Controller()->e_level, E_Level::hause);
  EXPECT_TRUE(spot->_clean);
  EXPECT_FALSE(spot->mh_level[0]->activeSelf());
  EXPECT_TRUE(spot->mh_level[1]->activeSelf());
  auto& dirty = C_HauseMananger::mc_this->l_dirtyRoom;
  ASSERT_EQ(dirty.size(), 3u);
  for (auto& s : dirty) EXPECT_NE(s.get(), spot);
  C_Player* character = RoomManager::instance->GetRoom("Room")->player.get();
  EXPECT_EQ(character->_id, dirty[0]->_idLevel);
  EXPECT_TRUE(dirty[0]->hightLightPs->gameObject()->activeSelf());
  EXPECT_EQ(house_play::OpenLevel(E_Level::shoes), nullptr);
  EXPECT_LT(Resources::cachedCount(), inChore) << "what only the chore used is unloaded";
}

// Left half done with the return button: the spot stays dirty, nothing of the chore is heard
// in the house, and the layout is gone.
TEST(HouseFlow, LeavingHalfDoneKeepsTheSpotDirtyAndTheHouseQuiet) {
  World w(Portrait());
  StartIn("Room");
  ASSERT_TRUE(house_play::BootHouse(w));
  ASSERT_TRUE(house_play::OpenFromSpot(w, E_Level::shoes));
  Shoes shoes(w);
  ASSERT_TRUE(shoes.Ready());
  shoes.Place(shoes.m->c_shoesMover[0].get());
  ASSERT_TRUE(w.WaitUntil([] { return C_ReturnButton::mc_thic->_activ; }, 2));
  C_SaundMananger::f_SaundLevelLong(5, 1);  // a work loop the chore left running
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 6));

  EXPECT_EQ(house_play::Controller()->e_level, E_Level::returnHause);
  C_Level* spot = house_play::Spot(E_Level::shoes);
  EXPECT_FALSE(spot->_clean);
  EXPECT_FALSE(spot->clicked);
  EXPECT_TRUE(spot->mh_level[0]->activeSelf());
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(C_HauseMananger::mc_this->l_dirtyRoom.size(), 4u);
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_EQ(house_play::OpenLevel(E_Level::shoes), nullptr);
  EXPECT_EQ(FindObjectOfType<C_ShoesMananger>(true), nullptr);

  // The spot opens again, on a fresh layout.
  ASSERT_TRUE(house_play::OpenFromSpot(w, E_Level::shoes));
  Shoes again(w);
  ASSERT_TRUE(again.Ready());
  for (auto& s : again.m->c_shoesMover)
    EXPECT_NE(s->transform()->parent(), s->c_target->transform());
}

// The room's other three spots stored as done: winning the fourth completes the room once,
// moves to the nearest unfinished room and stores it as the last room.
TEST(HouseFlow, TheRoomsLastSpotCompletesTheRoomOnce) {
  World w(Portrait());
  StartIn("Room");
  DevLevel::LoadPlayerData();
  for (E_Level l : {E_Level::tv, E_Level::window, E_Level::sofa}) PlayerData::DoneLevel(l);
  ASSERT_TRUE(house_play::BootHouse(w));
  house_play::UseReturningEndScreen();
  EXPECT_EQ(C_HauseMananger::mc_this->l_dirtyRoom.size(), 1u);
  ASSERT_TRUE(house_play::OpenFromSpot(w, E_Level::shoes));
  Shoes shoes(w);
  ASSERT_TRUE(shoes.Ready());
  for (auto& s : shoes.m->c_shoesMover) shoes.Place(s.get());
  ASSERT_TRUE(w.WaitUntil([] { return !C_DoneRoom::mc_this->m_doneWorkRoom; }, 15));
  EXPECT_FALSE(RoomManager::instance->GetRoom("Kitchen")->player->gameObject()->activeSelf())
      << "only the finished room's character celebrates";
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 20));

  int completions = 0;
  for (const auto& line : Log::Captured())
    if (line.text.rfind("doneeeeeee 2:", 0) == 0) ++completions;
  EXPECT_EQ(completions, 1);
  const std::vector<RoomId>& done = PlayerData::DoneRoomIds();
  EXPECT_EQ(std::count(done.begin(), done.end(), RoomId::Room), 1);
  EXPECT_EQ(PlayerData::DoneRoomCnt(), 1);
  // Kitchen and cabinet are equally near; the lower room wins.
  EXPECT_EQ(PlayerData::LastPlayRoomID(), "Kitchen");
  EXPECT_EQ(C_ButtonHause::mc_this->roomIndexBtn, 1);
  EXPECT_FLOAT_EQ(C_ButtonHause::mc_this->mh_room->localPosition().y,
                  RoomManager::instance->GetPosFromRoomIndex(1));
  EXPECT_FALSE(RoomManager::instance->GetRoom("Room")->player->gameObject()->activeSelf());
  EXPECT_TRUE(RoomManager::instance->GetRoom("Kitchen")->player->gameObject()->activeSelf());
}

// A spot whose chore is not built yet (no pair in the pool, or a pair whose layout is
// missing) logs one error, and the child is back in the house under no cover.
TEST(HouseFlow, AChoreThatIsNotBuiltLeavesTheChildInTheHouse) {
  struct Case {
    const char* what;
    const char* prefab;  // null: no pair at all
    const char* error;
  };
  for (const Case& c : {Case{"no pair", nullptr, "no layout is listed for tv"},
                        Case{"missing layout", "Levels/NotThere",
                             "Levels/NotThereNULL plese add to Resources Folder"}}) {
    SCOPED_TRACE(c.what);
    World w(Portrait());
    StartIn("Room");
    ASSERT_TRUE(house_play::BootHouse(w));
    auto& pairs = house_play::Controller()->levelPool->levelPairs;
    std::erase_if(pairs, [](const LevelPair& p) { return p.eLevel == E_Level::tv; });
    if (c.prefab) pairs.push_back({c.prefab, E_Level::tv});
    const int before = ErrorLines();
    C_Level* spot = house_play::Spot(E_Level::tv);
    w.Tap(spot->transform()->position());
    ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 5));
    EXPECT_EQ(ErrorLines() - before, 1);
    EXPECT_TRUE(Log::Contains(c.error));
    EXPECT_EQ(house_play::Controller()->e_level, E_Level::returnHause);
    EXPECT_TRUE(house_play::Controller()->mh_hauseLevel->activeSelf());
    EXPECT_FALSE(spot->clicked);
    // and the spot can be tried again
    w.Tap(spot->transform()->position());
    w.Frames(2);
    EXPECT_TRUE(C_Preloader::IsShown());
  }
}
