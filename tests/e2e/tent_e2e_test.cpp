// The tent chore played through the pointer driver: two bags unpack their toys one after the
// other, every toy is dragged onto its place in the tent.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/tent_item.h"
#include "chores/bathroom_game_greenhouse/tent_manager.h"
#include "engine/render/renderer.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/game_room_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;
using game_room::DropUntil;

namespace {

using Batch = std::vector<Ref<DonLeuItem>>;

vec3 PlaceOf(DonLeuManager* m, const DonLeuItem* t) {
  return ChorePlay::ColliderAt(m->gameObject(), t->collideName);
}
int Left(const DonLeuManager* m) { return m->itemCnt + m->itemCnt2; }

// Each toy of the batch onto its place; false when one does not land.
bool PlaceBatch(World& w, DonLeuManager* m, const Batch& batch) {
  if (!w.WaitUntil([&] { return ChorePlay::AllActive(batch); }, 5)) return false;
  for (auto& t : batch) {
    const int before = Left(m);
    if (!DropUntil(w, t.get(), PlaceOf(m, t.get()), [&] { return Left(m) < before; })) return false;
  }
  return true;
}

bool PlayTent(World& w) {
  auto* m = house_play::OpenManager<DonLeuManager>(E_Level::donleu);
  return m && PlaceBatch(w, m, m->donLeuItems) && PlaceBatch(w, m, m->donLeuItems2);
}

CHORE_WIN(donleu, PlayTent);

class TentChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TentChore, BothBagsUnpackedAndEveryToyInItsPlace) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<DonLeuManager>("donleu");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  ASSERT_TRUE(play.WaitAllActive(m->donLeuItems));
  for (auto& t : m->donLeuItems2) EXPECT_FALSE(t->gameObject()->activeSelf());
  // Each toy of the first batch stands on its own floor point.
  for (auto& t : m->donLeuItems)
    EXPECT_NEAR(glm::distance(t->transform()->position(), t->endPoint->position()), 0, 1e-3f);
  ASSERT_TRUE(PlaceBatch(w, m, m->donLeuItems));
  for (auto& t : m->donLeuItems) {
    // Where its place's ghost stood, its shadow gone.
    const vec3 ghost = t->target->mh_target->transform()->position();
    EXPECT_NEAR(t->transform()->position().x, ghost.x, 1e-4f);
    EXPECT_NEAR(t->transform()->position().y, ghost.y, 1e-4f);
    EXPECT_FALSE(t->shadown->gameObject()->activeInHierarchy());
  }
  EXPECT_EQ(m->itemCnt, 0);
  ASSERT_TRUE(PlaceBatch(w, m, m->donLeuItems2));
  EXPECT_EQ(m->itemCnt2, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::donleu));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  std::vector<std::string> names;
  for (auto* b : {&m->donLeuItems, &m->donLeuItems2})
    for (auto& t : *b) names.push_back(t->itemName);
  EXPECT_EQ(posted, names);
  play.Wait(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Dropped in mid-air, on another toy's place, and a second toy grabbed while the first flies:
// the misses go home with their shadows back, nothing is counted twice, the chore is won.
TEST_P(TentChore, MistakesGoHomeAndTheChoreIsStillWon) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<DonLeuManager>("donleu");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(play.WaitAllActive(m->donLeuItems));
  DonLeuItem* a = m->donLeuItems[0].get();
  DonLeuItem* b = m->donLeuItems[1].get();
  const vec3 home = a->transform()->position();
  const vec3 shadowScale = a->shadown->localScale();
  play.Press(home);
  play.Carry(vec3(0, 3.2f, 0), 30);  // held over the tent's roof for half a second
  EXPECT_FALSE(a->shadown->gameObject()->activeSelf());
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return a->active; }, 1.5f));
  EXPECT_NEAR(glm::distance(a->transform()->position(), home), 0, 1e-4f);
  play.Wait(0.25f);
  EXPECT_TRUE(a->shadown->gameObject()->activeSelf());
  EXPECT_NEAR(a->shadown->localScale().x, shadowScale.x, 1e-4f);

  play.Drag(home, PlaceOf(m, b));  // b's place
  ASSERT_TRUE(play.WaitFor([&] { return a->active; }, 1.5f));
  EXPECT_EQ(m->itemCnt, 3);

  play.Drag(home, PlaceOf(m, a));
  play.Drag(b->transform()->position(), PlaceOf(m, b));  // while a still flies
  ASSERT_TRUE(play.WaitFor([&] { return m->itemCnt == 1; }, 2));
  play.Wait(1);
  EXPECT_EQ(m->itemCnt, 1);
  ASSERT_TRUE(PlaceBatch(w, m, {m->donLeuItems[2]}));
  ASSERT_TRUE(PlaceBatch(w, m, m->donLeuItems2));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::donleu));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TentChore, ::testing::Values(1u, 7u, 2024u));

// When the toys can be taken: 0.5 s after their pop-out starts, which is 0.5 s after the chore
// opens for the first bag and 0.15 s after the second bag starts in (1.3 s after the last toy of
// the first batch has landed).
TEST(TentTimes, ToysAreTakenOnlyOnceOnTheFloor) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<DonLeuManager>("donleu");
  ASSERT_NE(m, nullptr);
  struct Case {
    float at;
    bool active;
  };
  float now = 0;
  for (Case c : {Case{0.95f, false}, Case{1.05f, true}}) {
    play.Wait(c.at - now);
    now = c.at;
    EXPECT_EQ(ChorePlay::AllActive(m->donLeuItems), c.active) << c.at;
  }
  EXPECT_NEAR(m->bag1->localPosition().x, m->startXbag1, 1e-4f);
  ASSERT_TRUE(PlaceBatch(w, m, m->donLeuItems));
  now = 0;
  for (Case c : {Case{1.2f, false}, Case{1.85f, false}, Case{2.05f, true}}) {
    play.Wait(c.at - now);
    now = c.at;
    EXPECT_EQ(ChorePlay::AllActive(m->donLeuItems2), c.active) << c.at;
    if (c.at == 1.2f) {
      EXPECT_GT(m->bag1->position().x, 4);  // bag 1 gone, bag 2 not yet in
    }
  }
  EXPECT_NEAR(m->bag2->localPosition().x, m->startXbag2, 1e-4f);
}

TEST(TentFromTheHouse, LeftHalfDoneTheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  auto* m = ChorePlay::OpenFromTheHouse<DonLeuManager>(w, RoomId::GameRoom, E_Level::donleu);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->donLeuItems); }, 3));
  const int before = Left(m);
  ASSERT_TRUE(DropUntil(w, m->donLeuItems[0].get(), PlaceOf(m, m->donLeuItems[0].get()),
                        [&] { return Left(m) < before; }));
  // One toy let go over nothing: it glides home as the child leaves.
  DonLeuItem* t = m->donLeuItems[1].get();
  w.Press(t->transform()->position());
  w.MoveTo(vec3(0, 3.2f, 0), 6);
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  game_room::ExpectLeftHalfDone(E_Level::donleu);
}

TEST(TentPicture, ToysOnTheFloorThenInTheTent) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<DonLeuManager>("donleu");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(play.WaitAllActive(m->donLeuItems));
  ASSERT_TRUE(play.Shot("tent_start.png"));
  const raster::Image start = Renderer::frame();
  DonLeuItem* held = m->donLeuItems[0].get();
  play.Press(held->transform()->position());
  play.Carry(PlaceOf(m, held) + vec3(0.2f, -0.2f, 0), 30);
  ASSERT_TRUE(play.Shot("tent_held.png"));
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return m->itemCnt == 2; }, 2));
  ASSERT_TRUE(PlaceBatch(w, m, {m->donLeuItems[1], m->donLeuItems[2]}));
  ASSERT_TRUE(play.WaitAllActive(m->donLeuItems2, 4));
  ASSERT_TRUE(play.Shot("tent_second_bag.png"));
  ASSERT_TRUE(PlaceBatch(w, m, m->donLeuItems2));
  play.Wait(1.5f);
  ASSERT_TRUE(play.Shot("tent_end.png"));
  const raster::Image& end = Renderer::frame();
  // Every place shows its toy now, not only its faint mark.
  for (auto* b : {&m->donLeuItems, &m->donLeuItems2})
    for (auto& t : *b) {
      const vec3 at = t->target->mh_target->transform()->position();
      EXPECT_GT(ChorePlay::Differing(end, at, ChorePlay::PixelAt(start, at), 0.2f), 10)
          << t->gameObject()->name;
    }
  // The floor points are bare.
  const vec3 floor = m->donLeuItems[0]->endPoint->position();
  EXPECT_GT(ChorePlay::Differing(start, floor, ChorePlay::PixelAt(end, floor), 0.2f), 10);
}

}  // namespace
