// The tool tidying played through the pointer driver: the character's hand brings one garden
// tool at a time and each is dragged from the hand onto its place on the rack, to the recorded
// win; a second game full of the mistakes a child makes; the chore from its spot in the house.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <set>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/tools_tidying.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/game_room_play.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// The tool the hand holds up, once it can be taken; null while the hand moves or is empty.
ItemMove* OnTheHand(XepDungCuManager* m) {
  for (auto& t : m->items)
    if (t->active && t->transform()->parent() == m->hand->point.get()) return t.get();
  return nullptr;
}

vec3 PlaceOf(XepDungCuManager* m, const ItemMove* t) {
  return game_room::ColliderAt(m->gameObject(), t->collideName);
}

// A one-shot of that clip sounds on one of the two level voices.
bool Heard(const std::string& clip) {
  auto* s = C_SaundMananger::mc_this.get();
  for (auto* v : {&s->mh_LevelsSaundClick_0, &s->mh_LevelsSaundClick_1})
    if (*v && (*v)->isPlaying() && (*v)->clip && (*v)->clip->name == clip) return true;
  return false;
}

bool Placed(const ItemMove* t) { return t->transform()->parent() == t->newParent.get(); }

// The blink of a tool's place is off: hidden and no longer running.
bool HighlightOff(const ItemMove* t) {
  return !t->target->mh_target->activeSelf() && !t->target->IsRoutineRunning("IEActiv");
}

// Each tool the hand still has to bring, onto its place; the tools in the order they came.
bool PlaceAll(World& w, XepDungCuManager* m, std::vector<std::string>* order = nullptr) {
  const auto n = std::count_if(m->items.begin(), m->items.end(),
                               [](const Ref<ItemMove>& t) { return !Placed(t.get()); });
  for (auto k = n; k > 0; --k) {
    if (!w.WaitUntil([&] { return OnTheHand(m) != nullptr; }, 3)) return false;
    ItemMove* t = OnTheHand(m);
    if (order) order->push_back(t->gameObject()->name);
    w.Press(t->transform()->position());
    w.MoveTo(PlaceOf(m, t), 8);
    w.Release();
    if (!Placed(t)) return false;
  }
  return w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::xepdungcu); }, 3);
}

bool PlayToolTidying(World& w) {
  auto* m = game_room::Manager<XepDungCuManager>(E_Level::xepdungcu);
  return m && PlaceAll(w, m);
}
CHORE_WIN(xepdungcu, PlayToolTidying);

WorldOptions Seeded(uint32_t seed) {
  WorldOptions o = ChorePlay::Portrait();
  o.seed = seed;
  return o;
}

// Below the rack, beside the hand: no place there.
const vec3 kMidAir(-1.6f, -1.0f, 0);

class ToolTidying : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ToolTidying, EveryToolOnceOntoItsPlaceAndTheHandStaysUp) {
  World w(Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<XepDungCuManager>("xepdungcu");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  const int before = PlayerData::MiniGameCount();
  std::vector<std::string> order;
  ASSERT_TRUE(PlaceAll(w, m, &order));
  std::set<std::string> each(order.begin(), order.end());
  EXPECT_EQ(each.size(), m->items.size());
  EXPECT_EQ(order.size(), m->items.size());
  EXPECT_EQ(posted.size(), m->items.size());
  EXPECT_TRUE(m->itemList.empty());
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1.5f);
  // The hand is still raised, empty; every tool rests where its place's picture blinked.
  EXPECT_EQ(m->hand->transform()->localPosition(), vec3(0));
  for (auto& t : m->items) {
    SCOPED_TRACE(t->gameObject()->name);
    EXPECT_TRUE(Placed(t.get()));
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(HighlightOff(t.get()));
    const vec3 ghost = t->target->mh_target->transform()->position();
    EXPECT_NEAR(glm::distance(t->transform()->position(), ghost), 0, 1e-3f);
  }
  EXPECT_FALSE(C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A tool on another tool's place, let go in mid-air, a tap without a move, a second finger on
// a tool in flight, a press on the next tool while the hand is still bringing it: each tool
// comes back to the raised hand and stays in play, no place is left blinking, and the chore is
// still won.
TEST_P(ToolTidying, MistakesComeBackToTheHandAndTheChoreIsStillWon) {
  World w(Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<XepDungCuManager>("xepdungcu");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return OnTheHand(m) != nullptr; }, 3));
  ItemMove* t = OnTheHand(m);
  const vec3 held = m->hand->point->position();
  ItemMove* other = m->items[0].get() == t ? m->items[1].get() : m->items[0].get();
  auto backOnTheHand = [&] {
    return w.WaitUntil([&] { return OnTheHand(m) == t; }, 2) &&
           glm::distance(t->transform()->position(), held) < 1e-3f &&
           t->transform()->localScale() == t->firstScale;
  };
  struct Miss {
    const char* what;
    vec3 to;
  };
  for (const Miss& miss : {Miss{"another tool's place", PlaceOf(m, other)},
                           Miss{"mid-air", kMidAir}, Miss{"a tap where it is", held}}) {
    SCOPED_TRACE(miss.what);
    play.Press(t->transform()->position());
    EXPECT_TRUE(t->target->mh_target->activeSelf());  // its place blinks while it is held
    EXPECT_TRUE(Heard("Saund/OtherSaund/TakeItems"));
    play.Carry(miss.to, 8);
    play.Release();
    EXPECT_TRUE(Heard("Saund/OtherSaund/ReturnItem"));
    EXPECT_TRUE(HighlightOff(t));
    EXPECT_TRUE(backOnTheHand());
    EXPECT_TRUE(HighlightOff(t));
    EXPECT_EQ(m->itemList.size(), m->items.size() - 1);
    EXPECT_EQ(m->hand->transform()->localPosition(), vec3(0));
  }

  // Placed; a second finger on it in flight changes nothing.
  play.Drag(t->transform()->position(), PlaceOf(m, t));
  ASSERT_TRUE(Placed(t));
  w.Frames(5);
  play.Tap(t->transform()->position());
  EXPECT_FALSE(t->isDown);
  EXPECT_TRUE(HighlightOff(t));
  ASSERT_TRUE(w.WaitUntil([] { return Heard("Saund/OtherSaund/Magic_7"); }, 1));  // landed

  // The next tool pressed while the hand is still bringing it up, the finger kept down: it is
  // taken the moment it can be, and carried to its place.
  const int left = static_cast<int>(m->itemList.size());
  ItemMove* next = nullptr;
  ASSERT_TRUE(w.WaitUntil(
      [&] {
        for (auto& i : m->items)
          if (i->transform()->parent() == m->hand->point.get()) next = i.get();
        return next && m->hand->transform()->localPosition().y > -3;
      },
      3));
  ASSERT_FALSE(next->active);
  play.Press(next->transform()->position());
  for (int f = 0; f < 60 && !next->isDown; ++f) {
    EXPECT_FALSE(next->target->mh_target->activeSelf());
    play.Carry(held + vec3(0.01f * (f % 2), 0, 0), 1);
  }
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(next->isDown);
  EXPECT_EQ(static_cast<int>(m->itemList.size()), left - 1);
  play.Carry(PlaceOf(m, next), 8);
  play.Release();
  ASSERT_TRUE(Placed(next));

  ASSERT_TRUE(PlaceAll(w, m));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  for (auto& i : m->items) EXPECT_TRUE(HighlightOff(i.get())) << i->gameObject()->name;
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ToolTidying, ::testing::Values(1u, 7u, 42u, 2024u));

// The hand brings the tools in another order from play to play.
TEST(ToolTidyingOrder, DiffersFromPlayToPlay) {
  std::set<std::vector<std::string>> orders;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    World w(Seeded(seed));
    ChorePlay play(w);
    auto* m = play.Open<XepDungCuManager>("xepdungcu");
    ASSERT_NE(m, nullptr);
    std::vector<std::string> order;
    ASSERT_TRUE(PlaceAll(w, m, &order));
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u);
}

XepDungCuManager* FromTheHouse(World& w) {
  return ChorePlay::OpenFromTheHouse<XepDungCuManager>(w, RoomId::NhaKinh, E_Level::xepdungcu);
}

TEST(ToolTidyingFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(Seeded(3));
  ASSERT_NE(FromTheHouse(w), nullptr);
  ASSERT_TRUE(PlayToolTidying(w));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::xepdungcu)->_clean);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button while the hand brings the second tool.
TEST(ToolTidyingFromTheHouse, LeftHalfDoneTheSpotStaysDirtyAndQuiet) {
  World w(Seeded(5));
  XepDungCuManager* m = FromTheHouse(w);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return OnTheHand(m) != nullptr; }, 3));
  ItemMove* t = OnTheHand(m);
  w.Press(t->transform()->position());
  w.MoveTo(PlaceOf(m, t), 8);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return m->hand->transform()->localPosition().y < -1; }, 2));
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  w.Advance(1);
  EXPECT_FALSE(house_play::Spot(E_Level::xepdungcu)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::xepdungcu));
  EXPECT_EQ(house_play::OpenLevel(E_Level::xepdungcu), nullptr);
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(ToolTidyingPicture, ToolsFromTheHandOntoTheRack) {
  World w(Seeded(1));
  ChorePlay play(w);
  auto* m = play.Open<XepDungCuManager>("xepdungcu");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return OnTheHand(m) != nullptr; }, 3));
  ASSERT_TRUE(play.Shot("tools_start.png"));
  const raster::Image start = Renderer::frame();
  // Held near its place: the tool's picture blinks on its outline.
  ItemMove* t = OnTheHand(m);
  play.Press(t->transform()->position());
  play.Carry(PlaceOf(m, t) + vec3(0.3f, -0.9f, 0), 12);
  ASSERT_TRUE(play.Shot("tools_held.png"));
  play.Carry(PlaceOf(m, t), 4);
  play.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return OnTheHand(m) != nullptr; }, 3));
  ItemMove* second = OnTheHand(m);
  play.Drag(second->transform()->position(), PlaceOf(m, second));
  ASSERT_TRUE(w.WaitUntil([&] { return OnTheHand(m) != nullptr; }, 3));
  ASSERT_TRUE(play.Shot("tools_middle.png"));
  ASSERT_TRUE(PlaceAll(w, m));
  w.Advance(1.5f);
  ASSERT_TRUE(play.Shot("tools_end.png"));
  // Over every outline a tool in its own colours now hangs.
  const raster::Image& end = Renderer::frame();
  for (auto& i : m->items) {
    const vec3 at = i->target->mh_target->transform()->position();
    EXPECT_GT(ChorePlay::Differing(end, at, ChorePlay::PixelAt(start, at), 0.3f), 20)
        << i->gameObject()->name;
  }
}

}  // namespace
