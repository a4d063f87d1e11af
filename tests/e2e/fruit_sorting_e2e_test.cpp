// Fruit sorting played through the pointer driver, as a child would: each fruit onto the
// receptacle that takes it, to the recorded win; and a game with the mistakes a child makes,
// where a fruit let go anywhere else falls and still counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <set>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/fruit_sorting.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/greenhouse_play.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// The collider that takes the fruit, under its target.
vec3 Receptacle(HaiQuaItem* f) {
  Transform* c = f->target->transform()->Find(f->collideName);
  return c ? c->position() : vec3(NAN);
}

bool Ready(HaiQuaManager* m) {
  return std::all_of(m->items.begin(), m->items.end(),
                     [](const Ref<HaiQuaItem>& f) { return f->active; });
}

// Each fruit still on the table onto the receptacle that takes it, until every one is handled.
bool SortAll(World& w, HaiQuaManager* m) {
  for (int guard = 0; guard < 30 && m->itemCnt > 0; ++guard) {
    HaiQuaItem* f = nullptr;
    w.WaitUntil(
        [&] {
          for (auto& c : m->items)
            if (c->active) return (f = c.get()) != nullptr;
          return m->itemCnt == 0;
        },
        2);
    if (!f) break;
    w.Press(f->transform()->position());
    w.MoveTo(Receptacle(f), 8);
    w.Release();
    if (!w.WaitUntil([&] { return !f->active; }, 1)) return false;
  }
  return w.WaitUntil([&] { return m->itemCnt == 0; }, 2);
}

bool PlayFruits(World& w) {
  Level* l = house_play::OpenLevel(E_Level::haiqua);
  return l && SortAll(w, dynamic_cast<HaiQuaManager*>(l->mananger.get()));
}
CHORE_WIN(haiqua, PlayFruits);

class FruitSorting : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FruitSorting, PlaysToItsRecordedWin) {
  World w(ChorePlay::Portrait(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<HaiQuaManager>("haiqua");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return Ready(m); }, 2));
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(SortAll(w, m));
  // Each landed inside its own receptacle, no two on one spot, out of reach.
  std::set<std::pair<int, int>> spots;
  for (auto& f : m->items) {
    const vec3 p = f->transform()->position();
    EXPECT_LT(std::abs(p.x - Receptacle(f.get()).x), 0.9f) << f->gameObject()->name;
    EXPECT_TRUE(spots.insert({int(std::lround(p.x * 100)), int(std::lround(p.y * 100))}).second);
    EXPECT_FALSE(f->boxCollider->enabled);
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::haiqua));
  EXPECT_TRUE(m->isDoneGame);
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A tap, a drop on the wrong receptacle, a second finger on a flying fruit: each falls (or
// flies on) and counts; the chore is won all the same.
TEST_P(FruitSorting, AMissFallsAndCountsAndTheChoreIsStillWon) {
  World w(ChorePlay::Portrait(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<HaiQuaManager>("haiqua");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return Ready(m); }, 2));
  HaiQuaItem* tapped = m->items[0].get();
  play.Tap(tapped->transform()->position());
  const auto* sound = C_SaundMananger::mc_this.get();
  EXPECT_TRUE(sound->mh_LevelsSaundClick_0->clip->name == "Saund/OtherSaund/WrongItem" ||
              sound->mh_LevelsSaundClick_1->clip->name == "Saund/OtherSaund/WrongItem");
  ASSERT_TRUE(w.WaitUntil([&] { return m->itemCnt == 5; }, 1));
  EXPECT_NEAR(tapped->transform()->position().y, -5, 1e-3f);
  EXPECT_FALSE(tapped->active);
  // Onto a receptacle that does not take it.
  HaiQuaItem* wrong = m->items[1].get();
  HaiQuaItem* other = nullptr;
  for (auto& f : m->items)
    if (f->collideName != wrong->collideName) other = f.get();
  play.Drag(wrong->transform()->position(), Receptacle(other));
  ASSERT_TRUE(w.WaitUntil([&] { return m->itemCnt == 4; }, 1));
  EXPECT_LT(wrong->transform()->position().y, -4.9f);
  // A press on a fruit in flight takes nothing.
  HaiQuaItem* flying = m->items[2].get();
  play.Drag(flying->transform()->position(), Receptacle(flying));
  w.Frames(3);
  play.Press(flying->transform()->position());
  EXPECT_FALSE(flying->isDown);
  play.Release();
  ASSERT_TRUE(SortAll(w, m));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::haiqua));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FruitSorting, ::testing::Values(1u, 7u, 42u, 2024u));

TEST(FruitSortingFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(ChorePlay::Portrait(6));
  ASSERT_NE(ChorePlay::OpenFromTheHouse<HaiQuaManager>(w, RoomId::NhaKinh, E_Level::haiqua),
            nullptr);
  ASSERT_TRUE(PlayFruits(w));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::haiqua)->_clean);
  EXPECT_EQ(house_play::OpenLevel(E_Level::haiqua), nullptr);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(FruitSortingLeft, HalfSortedTheHouseIsQuiet) {
  World w(ChorePlay::Portrait(4));
  auto* m = ChorePlay::OpenFromTheHouse<HaiQuaManager>(w, RoomId::NhaKinh, E_Level::haiqua);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return Ready(m); }, 2));
  HaiQuaItem* f = m->items[0].get();
  w.Press(f->transform()->position());
  w.MoveTo(Receptacle(f), 8);
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  w.Advance(6);  // past any hint the chore would have shown
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::haiqua));
  EXPECT_EQ(house_play::OpenLevel(E_Level::haiqua), nullptr);
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

TEST(FruitSortingPicture, FruitsInTheirBaskets) {
  World w(ChorePlay::Portrait(3));
  ChorePlay play(w);
  auto* m = play.Open<HaiQuaManager>("haiqua");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return Ready(m); }, 2));
  ASSERT_TRUE(play.Shot("fruits_start.png"));
  const raster::Image start = Renderer::frame();
  HaiQuaItem* f = m->items[2].get();  // a rotten one, held over the bin
  play.Press(f->transform()->position());
  play.Carry(Receptacle(f) + vec3(0.2f, 0.3f, 0), 12);
  ASSERT_TRUE(play.Shot("fruits_held.png"));
  play.Release();
  ASSERT_TRUE(SortAll(w, m));
  w.Advance(1.5f);
  ASSERT_TRUE(play.Shot("fruits_end.png"));
  // Where each fruit stood on the table, the table shows again.
  const raster::Image& end = Renderer::frame();
  const Color table = ChorePlay::PixelAt(end, vec3(0, 0.65f, 0));
  for (auto& fr : m->items) {
    const vec3 home = fr->transform()->parent() ? fr->firstParent->position() : vec3(0);
    EXPECT_GT(ChorePlay::Differing(start, home, table, 0.2f), 10) << fr->gameObject()->name;
    EXPECT_EQ(ChorePlay::Differing(end, home, table, 0.2f), 0) << fr->gameObject()->name;
  }
}

}  // namespace
