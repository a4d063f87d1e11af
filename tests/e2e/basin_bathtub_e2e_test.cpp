// The basin and bathtub chores played through the pointer driver, as a child would: the things
// put away, the dirt scrubbed off, the plug pulled; the mistakes a child makes; leaving through
// the return button while the water runs out; and the pictures from the start to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/basin_manager.h"
#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "chores/bathroom_game_greenhouse/bathtub_manager.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "tests/e2e/bathroom_play.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;
using namespace bathroom_play;

namespace {

bool PlayBasin(World& w) {
  auto* m = house_play::OpenManager<BasinManager>(E_Level::basin);
  if (!m || !m->basinWish) return false;
  if (!PutAway(w, m->basinItems)) return false;
  if (!ScrubAll(w, *m->basinWish, m->mudsTf.get())) return false;
  return w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::basin); }, 2);
}

// The plug carried up out of its hole and let go.
void PullPlug(World& w, BathTubButton& plug, vec3 by = vec3(-0.6f, 0.8f, 0)) {
  const vec3 at = plug.transform()->position();
  w.Press(at);
  w.MoveTo(at + by, 8);
  w.Release();
}

bool PlayBathTub(World& w) {
  auto* m = house_play::OpenManager<BathTubManager>(E_Level::bathtub);
  if (!m || !m->brush || !m->bathTubButton) return false;
  if (!PutAway(w, m->items)) return false;
  if (!ScrubAll(w, *m->brush, m->mudsTf.get())) return false;
  BathTubButton& plug = *m->bathTubButton;
  if (!w.WaitUntil([&] { return plug.active; }, 3)) return false;
  PullPlug(w, plug);
  return w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::bathtub); }, 4);
}

CHORE_WIN(basin, PlayBasin);
CHORE_WIN(bathtub, PlayBathTub);

class BasinChore : public ::testing::TestWithParam<uint32_t> {};

// The brush waits parked until the last thing is on the shelf; after the last spot it goes
// back to its ready place and cannot be taken again.
TEST_P(BasinChore, PlaysToItsRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<BasinManager>("basin");
  ASSERT_NE(m, nullptr);
  Brush& brush = *m->basinWish;
  const vec3 parked = brush.transform()->localPosition();
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->basinItems); }, 3));
  const size_t n = m->basinItems.size();
  for (size_t i = 0; i < n; ++i) {
    EXPECT_FALSE(brush.active);
    EXPECT_EQ(brush.transform()->localPosition(), parked) << "the brush waits for the last thing";
    bathroom::ForEachMud(m->mudsTf.get(), [](Mud& s) {
      EXPECT_EQ(s.mud.get(), nullptr) << "no spot is started before the last thing is in";
    });
    ASSERT_TRUE(DragThing(w, *m->basinItems[i], PlaceOf(*m->basinItems[i])));
    EXPECT_EQ(m->count, int(n - i - 1));
  }
  EXPECT_EQ(m->countMud, m->mudsTf->childCount());
  bathroom::ForEachMud(m->mudsTf.get(), [&](Mud& s) { EXPECT_EQ(s.mud.get(), m); });
  ASSERT_TRUE(ScrubAll(w, brush, m->mudsTf.get()));
  EXPECT_EQ(m->countMud, 0);
  EXPECT_TRUE(m->isDoneMud);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::basin));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1.2f);
  EXPECT_EQ(brush.transform()->localPosition(), vec3(0)) << "back at its ready place";
  EXPECT_FALSE(brush.active);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A thing let go on another thing's place, one let go in mid-air, a press on a thing while it
// flies to its place: each flies back or is ignored; the chore is still won.
TEST_P(BasinChore, AChildsMistakesStillEndInAWin) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<BasinManager>("basin");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->basinItems); }, 3));
  ItemMove& first = *m->basinItems[0];
  ItemMove& second = *m->basinItems[1];
  const vec3 home = first.transform()->position();
  ASSERT_TRUE(DragThing(w, first, PlaceOf(second), false));
  EXPECT_EQ(first.transform()->position(), home);
  ASSERT_TRUE(DragThing(w, first, vec3(0, 3.4f, 0), false));
  EXPECT_EQ(first.transform()->position(), home);
  EXPECT_EQ(m->count, int(m->basinItems.size()));
  // Let go on its place, then pressed again in flight: the flight goes on.
  w.Press(first.transform()->position());
  w.MoveTo(PlaceOf(first), 8);
  w.Release();
  w.Frames(3);
  w.Press(first.transform()->position());
  w.MoveTo(vec3(-2, -3, 0), 6);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return m->count == int(m->basinItems.size()) - 1; }, 2));
  // Things let go on the sponge's way do not start it early.
  EXPECT_FALSE(m->basinWish->active);
  for (size_t i = 1; i < m->basinItems.size(); ++i)
    ASSERT_TRUE(DragThing(w, *m->basinItems[i], PlaceOf(*m->basinItems[i])));
  // The brush let go over the bare basin between spots.
  ASSERT_TRUE(w.WaitUntil([&] { return m->basinWish->active; }, 2));
  w.Press(m->basinWish->transform()->position());
  w.MoveTo(vec3(0, -3.5f, 0), 5);
  w.Release();
  ASSERT_TRUE(ScrubAll(w, *m->basinWish, m->mudsTf.get()));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::basin));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BasinChore, ::testing::Values(1u, 7u, 42u));

class BathTubChore : public ::testing::TestWithParam<uint32_t> {};

// The level ends 2.5 s after the water starts to run out (0.5 s wait, 1 s fade, 1 s), and the
// water loop stops then.
TEST_P(BathTubChore, PlaysToItsRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<BathTubManager>("bathtub");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  ASSERT_TRUE(PutAway(w, m->items));
  EXPECT_EQ(m->itemCnt, 0);
  BathTubButton& plug = *m->bathTubButton;
  EXPECT_FALSE(plug.active);
  ASSERT_TRUE(ScrubAll(w, *m->brush, m->mudsTf.get()));
  EXPECT_TRUE(m->isDoneMud);
  EXPECT_FALSE(plug.active) << "armed only once the brush is put away";
  ASSERT_TRUE(w.WaitUntil([&] { return plug.active; }, 2));
  EXPECT_EQ(m->brush->transform()->localPosition(), m->brush->startLocalPos);

  // A little pull does nothing; further, the water goes, once.
  const vec3 at = plug.transform()->position();
  w.Press(at);
  w.MoveTo(at + vec3(0.05f, 0, 0), 3);
  EXPECT_FALSE(plug.isWaterOut);
  w.MoveTo(at + vec3(-0.5f, 0.6f, 0), 3);
  EXPECT_TRUE(plug.isWaterOut);
  const float start = Time::time;
  EXPECT_TRUE(LoopPlaying() || !PlayerData::Sound());
  w.MoveTo(at + vec3(-1, 1.2f, 0), 10);
  w.Release();
  EXPECT_FALSE(plug.active);
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::bathtub); }, 4));
  EXPECT_NEAR(Time::time - start, 2.5, 0.05);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "bathtub_button"), 1);
  EXPECT_EQ(m->bathTubButton->watterSpriteRenderer->color.a, 0);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BathTubChore, ::testing::Values(1u, 7u, 42u));

// Left through the return button while the water runs out: nothing of the bath is heard in
// the house and the level is not won.
TEST(BathTubLeft, WhileTheWaterRunsOutTheLoopStops) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<BathTubManager>("bathtub");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PutAway(w, m->items));
  ASSERT_TRUE(ScrubAll(w, *m->brush, m->mudsTf.get()));
  ASSERT_TRUE(w.WaitUntil([&] { return m->bathTubButton->active; }, 2));
  PullPlug(w, *m->bathTubButton);
  ASSERT_TRUE(LoopPlaying());
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(LoopPlaying());
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  w.Advance(3);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::bathtub));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left mid-scrub with the brush rubbing: the rub stops with the finger, the chore goes quietly.
TEST(BasinLeft, MidScrubNothingIsHeardInTheHouse) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<BasinManager>("basin");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PutAway(w, m->basinItems));
  ASSERT_TRUE(w.WaitUntil([&] { return m->basinWish->active; }, 2));
  Mud& spot = *m->mudsTf->GetChild(0)->gameObject()->GetComponent<Mud>();
  w.Press(m->basinWish->transform()->position());
  w.MoveTo(spot.transform()->position(), 4);
  for (int i = 0; i < 6; ++i) w.MoveTo(spot.transform()->position() + vec3(i % 2 ? 0.2f : 0, 0, 0));
  EXPECT_TRUE(LoopPlaying());
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::basin));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The basin from its start to its end: the things on the basin, then on the shelf; a spot half
// scrubbed; every spot gone.
TEST(BasinPicture, TheSpotsTurnCleanWhereTheyLay) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<BasinManager>("basin");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->basinItems); }, 3));
  ASSERT_TRUE(play.Shot("basin_start.png"));
  const raster::Image start = Renderer::frame();
  std::vector<vec3> spots;
  for (Transform* c : m->mudsTf->children()) spots.push_back(c->position());
  // A thing held near its place: it is bigger in the hand and its ghost shows on the shelf.
  ItemMove& held = *m->basinItems[0];
  w.Press(held.transform()->position());
  w.MoveTo(PlaceOf(held) + vec3(0.4f, -0.9f, 0), 12);
  ASSERT_TRUE(play.Shot("basin_held.png"));
  EXPECT_TRUE(held.target->mh_target->activeSelf());
  w.MoveTo(PlaceOf(held), 2);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return m->count == int(m->basinItems.size()) - 1; }, 2));
  for (size_t i = 1; i < m->basinItems.size(); ++i)
    ASSERT_TRUE(DragThing(w, *m->basinItems[i], PlaceOf(*m->basinItems[i])));
  Mud& first = *m->mudsTf->GetChild(0)->gameObject()->GetComponent<Mud>();
  ASSERT_TRUE(w.WaitUntil([&] { return m->basinWish->active; }, 2));
  w.Press(m->basinWish->transform()->position());
  w.MoveTo(first.transform()->position() + vec3(0.3f, 0.3f, 0), 4);
  for (int i = 0; i < 12; ++i)
    w.MoveTo(first.transform()->position() + vec3(i % 2 ? 0.3f : 0.1f, 0.3f, 0));
  ASSERT_TRUE(play.Shot("basin_scrubbing.png"));
  w.Release();
  ASSERT_TRUE(ScrubAll(w, *m->basinWish, m->mudsTf.get()));
  w.Advance(1.5f);
  ASSERT_TRUE(play.Shot("basin_end.png"));
  const raster::Image& end = Renderer::frame();
  // Where each spot lay, the basin shows through, one even colour, not the spot's.
  for (vec3 s : spots) {
    const Color bare = ChorePlay::PixelAt(end, s);
    EXPECT_EQ(ChorePlay::Differing(end, s, bare, 0.1f), 0) << s.x << ", " << s.y;
    EXPECT_GT(ChorePlay::Differing(start, s, bare, 0.1f), 10) << s.x << ", " << s.y;
  }
}

// The bath: toys in the water, then on the shelf; the plug pulled, the water fading.
TEST(BathTubPicture, TheWaterGoesWhenThePlugIsPulled) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<BathTubManager>("bathtub");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->items); }, 3));
  ASSERT_TRUE(play.Shot("bathtub_start.png"));
  const vec3 water =
      m->bathTubButton->watterSpriteRenderer->transform()->position() + vec3(-1.05f, 0.15f, 0);
  const Color blue = ChorePlay::PixelAt(Renderer::frame(), water);
  ASSERT_TRUE(PutAway(w, m->items));
  ASSERT_TRUE(ScrubAll(w, *m->brush, m->mudsTf.get()));
  ASSERT_TRUE(w.WaitUntil([&] { return m->bathTubButton->active; }, 2));
  ASSERT_TRUE(play.Shot("bathtub_plug.png"));
  EXPECT_EQ(ChorePlay::Differing(Renderer::frame(), water, blue, 0.1f), 0);
  PullPlug(w, *m->bathTubButton);
  w.Advance(1);
  ASSERT_TRUE(play.Shot("bathtub_draining.png"));
  w.Advance(0.8f);
  ASSERT_TRUE(play.Shot("bathtub_end.png"));
  EXPECT_GT(ChorePlay::Differing(Renderer::frame(), water, blue, 0.1f), 10);
}

}  // namespace
