// The assembly chore played through the pointer driver: five parts, one at a time, onto their
// places on the toy robot.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/assembly_item.h"
#include "chores/bathroom_game_greenhouse/assembly_manager.h"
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

// Reads the place's position afresh on each call. It still answers after the place has been
// switched off, which the checks made after a fit rely on.
vec3 PlaceOf(const LapGhepItem* p) { return p->target->transform()->position(); }

// Waits up to 3 s for part k to come into play, then drops it on its place until the manager's
// count falls below the value read just before the drop. Comparing with that value lets one helper
// serve each part: the first takes the count from 5 to 4, the last from 1 to 0. Parts must be
// fitted in index order, since one out of turn stays inactive and the wait runs out.
bool Fit(World& w, LapGhepManager* m, int k) {
  LapGhepItem* p = m->itemMoves[k].get();
  if (!w.WaitUntil([&] { return p->active; }, 3)) return false;
  const int before = m->itemCnt;
  return DropUntil(w, p, PlaceOf(p), [&] { return m->itemCnt < before; });
}

// Stops at the first part that fails, because the parts after it would never come into play.
bool PlayAssembly(World& w) {
  auto* m = house_play::OpenManager<LapGhepManager>(E_Level::lapghep);
  if (!m) return false;
  for (int k = 0; k < static_cast<int>(m->itemMoves.size()); ++k)
    if (!Fit(w, m, k)) return false;
  return true;
}

CHORE_WIN(lapghep, PlayAssembly);

// The parameter is the world's seed.
class AssemblyChore : public ::testing::TestWithParam<uint32_t> {};

// Part by part: only the part in play takes touches and only its place shows; the progress
// shadows step as the table says.
TEST_P(AssemblyChore, FivePartsInOrder) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<LapGhepManager>("lapghep");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  // Registered before the first part is fitted, so no post is missed. The payload must hold a
  // std::string, or any_cast throws.
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  struct After {
    bool first, second;
    float scale;  // of the second shadow, when shown
  };
  // Row k is the state after part k has landed: after the fourth part (k = 3) the second shadow
  // stands at 0.75. The first row's scale is never read, as that shadow is hidden then.
  const After table[] = {{true, false, 0},
                         {false, true, 0.7f},
                         {false, true, 0.7f},
                         {false, true, 0.75f},
                         {false, true, 0.8f}};
  EXPECT_FALSE(m->shadows[0]->gameObject()->activeSelf());
  EXPECT_FALSE(m->shadows[1]->gameObject()->activeSelf());
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    LapGhepItem* p = m->itemMoves[k].get();
    ASSERT_TRUE(play.WaitFor([&] { return p->active; }, 3));
    for (int j = 0; j < 5; ++j) {
      // Exactly one part and one place are in play at a time, while the parts still waiting stay
      // visible.
      EXPECT_EQ(m->itemMoves[j]->active, j == k);
      EXPECT_EQ(m->itemTargets[j]->gameObject()->activeSelf(), j == k);
      EXPECT_TRUE(m->itemMoves[j]->gameObject()->activeSelf());
    }
    ASSERT_TRUE(Fit(w, m, k));
    // The count has already dropped here; the pause gives the shadows and the place time to reach
    // their final state.
    play.Wait(0.25f);
    EXPECT_EQ(m->shadows[0]->gameObject()->activeSelf(), table[k].first);
    EXPECT_EQ(m->shadows[1]->gameObject()->activeSelf(), table[k].second);
    if (table[k].second) {
      EXPECT_NEAR(m->shadows[1]->localScale().x, table[k].scale, 1e-4f);
    }
    // It fits where its place's highlight stands, its shadow hidden, its place gone.
    const vec3 at = PlaceOf(p);
    // The distance is taken in three dimensions, so the part's depth must match its place's too.
    EXPECT_NEAR(glm::distance(p->transform()->position(), at), 0, 1e-4f);
    EXPECT_FALSE(p->shadown->gameObject()->activeSelf());
    EXPECT_FALSE(m->itemTargets[k]->gameObject()->activeSelf());
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::lapghep));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  // Compares the whole list, so a missing, extra or differently named post fails.
  EXPECT_EQ(posted, std::vector<std::string>(5, "LapGhepItem"));
  play.Wait(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A part out of turn does not move; one let go beside its place, or in mid-air, goes home with
// its shadow and its place still blinking; the next part pressed while one flies stays put.
TEST_P(AssemblyChore, MistakesLeaveThePartInPlay) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<LapGhepManager>("lapghep");
  ASSERT_NE(m, nullptr);
  LapGhepItem* legs = m->itemMoves[0].get();
  LapGhepItem* body = m->itemMoves[1].get();
  ASSERT_TRUE(play.WaitFor([&] { return legs->active; }, 3));
  const vec3 bodyHome = body->transform()->position();
  // The drag ends exactly on the body's own place, so only the turn order can keep it from
  // fitting.
  play.Drag(bodyHome, PlaceOf(body));
  EXPECT_NEAR(glm::distance(body->transform()->position(), bodyHome), 0, 1e-4f);
  EXPECT_EQ(m->itemCnt, 5);

  const vec3 home = legs->transform()->position();
  const vec3 shadowScale = legs->shadown->localScale();
  // The first drop is 1.6 units to the right of the place, the second high in mid-air. Both start
  // from home, so each pass must end with the legs back there and active.
  for (vec3 to : {PlaceOf(legs) + vec3(1.6f, 0, 0), vec3(0, 3.6f, 0)}) {
    play.Drag(home, to);
    EXPECT_FALSE(legs->shadown->gameObject()->activeSelf()) << "hidden at the release";
    ASSERT_TRUE(play.WaitFor([&] { return legs->active; }, 1.5f));
    EXPECT_NEAR(glm::distance(legs->transform()->position(), home), 0, 1e-4f);
    play.Wait(0.25f);
    EXPECT_TRUE(legs->shadown->gameObject()->activeSelf());
    EXPECT_NEAR(legs->shadown->localScale().x, shadowScale.x, 1e-4f);
    EXPECT_TRUE(legs->target->gameObject()->activeSelf()) << "its place still blinks";
    EXPECT_TRUE(legs->target->IsRoutineRunning("IEActiv"));
    EXPECT_EQ(m->itemCnt, 5);
  }
  play.Drag(home, PlaceOf(legs));
  // Must follow the legs' drop with no wait between, or the body would already be in play.
  play.Drag(bodyHome, PlaceOf(body));  // the legs still fly: the body is not in play yet
  EXPECT_NEAR(glm::distance(body->transform()->position(), bodyHome), 0, 1e-4f);
  ASSERT_TRUE(play.WaitFor([&] { return m->itemCnt == 4; }, 2));
  for (int k = 1; k < 5; ++k) ASSERT_TRUE(Fit(w, m, k)) << k;
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::lapghep));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Each seed runs both parameterized tests, six runs in all.
INSTANTIATE_TEST_SUITE_P(Seeds, AssemblyChore, ::testing::Values(1u, 7u, 2024u));

TEST(AssemblyFromTheHouse, LeftHalfBuiltTheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  auto* m = ChorePlay::OpenFromTheHouse<LapGhepManager>(w, RoomId::GameRoom, E_Level::lapghep);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(Fit(w, m, 0));
  ASSERT_TRUE(Fit(w, m, 1));
  LapGhepItem* arm = m->itemMoves[2].get();
  ASSERT_TRUE(w.WaitUntil([&] { return arm->active; }, 3));
  w.Press(arm->transform()->position());
  w.MoveTo(vec3(0, 3.6f, 0), 6);
  w.Release();
  // Leaves straight after a mid-air release, with two parts fitted and the third not yet back in
  // play.
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  game_room::ExpectLeftHalfDone(E_Level::lapghep);
}

TEST(AssemblyPicture, TheRobotIsBuilt) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<LapGhepManager>("lapghep");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(play.WaitFor([&] { return m->itemMoves[0]->active; }, 3));
  ASSERT_TRUE(play.Shot("assembly_start.png"));
  // A copy, so the later frames drawn can't change the picture the end is compared with.
  const raster::Image start = Renderer::frame();
  ASSERT_TRUE(Fit(w, m, 0));
  ASSERT_TRUE(Fit(w, m, 1));
  LapGhepItem* arm = m->itemMoves[2].get();
  ASSERT_TRUE(play.WaitFor([&] { return arm->active; }, 3));
  play.Press(arm->transform()->position());
  // Let go 0.3 left of and 1.2 below its place, the arm doesn't fit, so the loop below starts
  // again at part 2.
  play.Carry(PlaceOf(arm) + vec3(-0.3f, -1.2f, 0), 30);
  ASSERT_TRUE(play.Shot("assembly_held.png"));
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return arm->active; }, 1.5f));
  for (int k = 2; k < 5; ++k) ASSERT_TRUE(Fit(w, m, k));
  play.Wait(1.5f);
  ASSERT_TRUE(play.Shot("assembly_end.png"));
  // Every place shows its part now, not the faint plan.
  for (auto& p : m->itemMoves)
    EXPECT_GT(ChorePlay::Differing(Renderer::frame(), PlaceOf(p.get()),
                                   ChorePlay::PixelAt(start, PlaceOf(p.get())), 0.15f),
              10)
        << p->gameObject()->name;
}

}  // namespace
