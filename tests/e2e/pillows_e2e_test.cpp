// The rooftop pillow chore played through the pointer driver: every dirty pillow of the row
// vacuumed in turn, then each clean pillow the hand brings dragged onto its place on the sofa.
#include <gtest/gtest.h>

#include <vector>

#include "chores/bedroom_loft_rooftop/pillow_move_object.h"
#include "chores/bedroom_loft_rooftop/pillow_wash.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_preloader.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/mud.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"
#include "tests/e2e/tum_vacuum_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

std::vector<Mud*> Spots(C_TumPillowObject* p) {
  return tum_vacuum_play::SpotsUnder(p->mudsTf.get());
}

// Its spots report to it: the pillow has been readied.
bool Ready(C_TumPillowObject* p) {
  return p->mudCnt > 0 && tum_vacuum_play::AllReportTo(p->mudsTf.get(), p);
}

bool Landed(const C_TumPillowMoveObject* c) {
  return !c->_activ && !c->IsRoutineRunning("IEUsed") &&
         c->transform()->parent() == c->c_target->transform();
}

// Step one: waits for each pillow to stand in the middle, readied, with the vacuum usable.
bool WaitForPillow(World& w, C_TumWashPillowManager* m, size_t i) {
  C_TumPillowObject* p = m->allPillow[i].get();
  return w.WaitUntil(
      [&] {
        return m->counPillow == int(i) && Ready(p) && !m->IsRoutineRunning("IEMove") &&
               m->vacuum->_activ;
      },
      5);
}

// Step two, from the moment its scenery is shown: every clean pillow not yet on its place.
bool PlaceCleanPillows(World& w, C_TumWashPillowManager* m) {
  if (!w.WaitUntil([&] { return m->quest2->activeSelf() && !C_Preloader::IsShown(); }, 10))
    return false;
  for (auto& c : m->c_tableObj) {
    if (Landed(c.get())) continue;
    if (!w.WaitUntil([&] { return c->_activ; }, 4)) return false;
    w.Press(c->transform()->position());
    w.MoveTo(c->c_target->transform()->position(), 8);
    w.Release();
    if (!w.WaitUntil([&] { return Landed(c.get()); }, 2)) return false;
  }
  return true;
}

bool PlayPillows(World& w) {
  C_TumWashPillowManager* m = C_TumWashPillowManager::instance.get();
  if (!m || !m->vacuum) return false;
  for (size_t i = 0; i < m->allPillow.size(); ++i)
    if (!WaitForPillow(w, m, i) ||
        !tum_vacuum_play::SuckAway(w, m->vacuum.get(), Spots(m->allPillow[i].get())))
      return false;
  return PlaceCleanPillows(w, m);
}
CHORE_WIN(TumWashPillow, PlayPillows);

WorldOptions Seeded(uint32_t seed) {
  WorldOptions o = ChorePlay::Portrait();
  o.seed = seed;
  return o;
}

class PillowChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(PillowChore, EveryPillowVacuumedThenPlacedToTheWin) {
  World w(Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<C_TumWashPillowManager>("TumWashPillow");
  ASSERT_NE(m, nullptr);
  RecordingScreen* screen = ChorePlay::RecordEndScreen();
  EXPECT_TRUE(m->steps().Is("wash"));
  for (size_t i = 0; i < m->allPillow.size(); ++i) {
    C_TumPillowObject* p = m->allPillow[i].get();
    ASSERT_TRUE(WaitForPillow(w, m, i)) << i;
    // The pillows after it still wait dirty.
    for (size_t j = i + 1; j < m->allPillow.size(); ++j)
      EXPECT_FLOAT_EQ(m->allPillow[j]->spriteRendererOld->color.a, 1);
    ASSERT_TRUE(tum_vacuum_play::SuckAway(w, m->vacuum.get(), Spots(p))) << i;
    EXPECT_EQ(ChorePlay::WorkLoop(), "");
    ASSERT_TRUE(w.WaitUntil([&] { return m->counPillow == int(i) + 1; }, 1.5f)) << i;
    EXPECT_FLOAT_EQ(p->spriteRendererComplete->color.a, 1);
  }
  ASSERT_TRUE(w.WaitUntil([&] { return m->steps().Is("place"); }, 1));
  ASSERT_TRUE(w.WaitUntil([&] { return m->quest2->activeSelf(); }, 6));
  EXPECT_FALSE(m->quest1->activeSelf());
  EXPECT_FALSE(m->vacuum->gameObject()->activeSelf());
  // The hand brings them in array order, one at a time.
  for (size_t i = 0; i < m->c_tableObj.size(); ++i) {
    C_TumPillowMoveObject* c = m->c_tableObj[i].get();
    ASSERT_TRUE(w.WaitUntil([&] { return c->_activ; }, 5)) << i;
    EXPECT_EQ(c->transform()->parent(), m->mh_instrumentParent->transform());
    for (size_t j = i + 1; j < m->c_tableObj.size(); ++j)
      EXPECT_EQ(m->c_tableObj[j]->transform()->parent(),
                m->c_tableObj[j]->mh_parentStart->transform());
    EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::TumWashPillow));
    play.Drag(c->transform()->position(), c->c_target->transform()->position());
    ASSERT_TRUE(w.WaitUntil([&] { return Landed(c); }, 2)) << i;
    EXPECT_NEAR(c->transform()->position().x, c->c_target->mh_target->transform()->position().x,
                1e-4f);
  }
  // The win comes once the hand has gone after the last pillow.
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::TumWashPillow); }, 2));
  EXPECT_TRUE(m->steps().finished());
  // The end-of-level screen with the rooftop room and this level, as the win is recorded.
  ASSERT_TRUE(screen->started());
  EXPECT_EQ(screen->room, int(RoomId::Tum));
  EXPECT_EQ(screen->level, int(E_Level::TumWashPillow));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A press on the vacuum while it slides in, the vacuum let go in mid-air, the vacuum kept down
// through the change of scenery, a clean pillow let go in mid-air and one dropped on another's
// place, a second press on a pillow in flight: the chore is still won, with no loop left on.
TEST_P(PillowChore, AChildsMistakesStillWin) {
  World w(Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<C_TumWashPillowManager>("TumWashPillow");
  ASSERT_NE(m, nullptr);
  C_Tum_Vacuum* v = m->vacuum.get();
  w.Frames(2);
  play.Drag(v->transform()->position(), vec3(0, 0, 0), 4);  // still sliding in
  EXPECT_FALSE(v->isDown);
  ASSERT_TRUE(WaitForPillow(w, m, 0));
  const vec3 home = v->transform()->position();
  play.Drag(home, vec3(-1.5f, 3.5f, 0));  // over the wall: nothing sucked
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  ASSERT_TRUE(w.WaitUntil([&] { return v->_activ; }, 1));
  EXPECT_NEAR(v->transform()->position().x, home.x, 1e-3f);
  EXPECT_NEAR(v->transform()->position().y, home.y, 1e-3f);
  for (size_t i = 0; i < m->allPillow.size(); ++i) {
    ASSERT_TRUE(WaitForPillow(w, m, i)) << i;
    const bool last = i + 1 == m->allPillow.size();
    ASSERT_TRUE(tum_vacuum_play::SuckAway(w, v, Spots(m->allPillow[i].get()), last)) << i;
  }
  // Still down on the vacuum through the fireworks: the loop plays until the vacuum goes off.
  ASSERT_TRUE(w.WaitUntil([&] { return !v->gameObject()->activeSelf(); }, 8));
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return m->c_tableObj[0]->_activ; }, 4));
  C_TumPillowMoveObject* a = m->c_tableObj[0].get();
  C_TumPillowMoveObject* b = m->c_tableObj[1].get();
  const vec3 held = a->transform()->position();
  play.Drag(held, vec3(0, -2.8f, 0));  // let go over the floor
  ASSERT_TRUE(w.WaitUntil([&] { return a->_activ; }, 1));
  play.Drag(a->transform()->position(), b->c_target->transform()->position());  // not its place
  ASSERT_TRUE(w.WaitUntil([&] { return a->_activ; }, 1));
  EXPECT_NEAR(a->transform()->position().x, held.x, 1e-3f);
  EXPECT_EQ(m->_countPillow, int(m->c_tableObj.size()));
  play.Drag(a->transform()->position(), a->c_target->transform()->position());
  w.Frames(2);
  play.Tap(a->transform()->position());  // caught in flight: nothing
  ASSERT_TRUE(w.WaitUntil([&] { return Landed(a); }, 2));
  EXPECT_EQ(m->_countPillow, int(m->c_tableObj.size()) - 1);
  ASSERT_TRUE(PlaceCleanPillows(w, m));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::TumWashPillow); }, 2));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PillowChore, ::testing::Values(1u, 9u, 2024u));

C_TumWashPillowManager* OpenFromTheHouse(World& w) {
  return ChorePlay::OpenFromTheHouse<C_TumWashPillowManager>(w, RoomId::Tum,
                                                             E_Level::TumWashPillow);
}

TEST(PillowsFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(Seeded(3));
  ASSERT_NE(OpenFromTheHouse(w), nullptr);
  ASSERT_TRUE(PlayPillows(w));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::TumWashPillow); }, 4));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::TumWashPillow)->_clean);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button with the vacuum gliding home from a half-sucked pillow.
TEST(PillowsFromTheHouse, LeftHalfDoneTheSpotStaysDirtyAndQuiet) {
  World w(Seeded(5));
  C_TumWashPillowManager* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitForPillow(w, m, 0));
  C_Tum_Vacuum* v = m->vacuum.get();
  w.Press(v->transform()->position());
  w.MoveTo(tum_vacuum_play::FingerFor(v, Spots(m->allPillow[0].get())[0]->transform()->position()),
           6);
  w.Frames(10);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Bedroom/Floor/Vacuum");
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(house_play::Spot(E_Level::TumWashPillow)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::TumWashPillow));
  EXPECT_EQ(house_play::OpenLevel(E_Level::TumWashPillow), nullptr);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(PillowsPicture, StartWashedPillowHandAndSofa) {
  World w(Seeded(1));
  ChorePlay play(w);
  auto* m = play.Open<C_TumWashPillowManager>("TumWashPillow");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitForPillow(w, m, 0));
  ASSERT_TRUE(play.Shot("pillows_start.png"));
  C_TumPillowObject* p = m->allPillow[0].get();
  const vec3 spot = Spots(p)[0]->transform()->position();
  const Color dirt = ChorePlay::PixelAt(Renderer::frame(), spot);
  EXPECT_LT(dirt.r, 0.5f);  // a brown spot on the pillow
  C_Tum_Vacuum* v = m->vacuum.get();
  ASSERT_TRUE(tum_vacuum_play::SuckAway(w, v, {Spots(p)[0]}, /*keepDown=*/true));
  w.MoveTo(tum_vacuum_play::FingerFor(v, Spots(p)[1]->transform()->position()), 6);
  w.Frames(10);
  ASSERT_TRUE(play.Shot("pillows_vacuuming.png"));
  w.Release();
  ASSERT_TRUE(tum_vacuum_play::SuckAway(w, v, Spots(p)));
  // The frame the row sets off: the pillow shows its clean picture where the spot was.
  ASSERT_TRUE(w.WaitUntil([&] { return m->counPillow == 1; }, 1.5f));
  ASSERT_TRUE(play.Shot("pillows_washed.png"));
  const Color clean = ChorePlay::PixelAt(Renderer::frame(), spot);
  EXPECT_GT(clean.r, dirt.r + 0.25f);  // light, for all the stars still falling
  EXPECT_GT(clean.g, dirt.g + 0.25f);
  for (size_t i = 1; i < m->allPillow.size(); ++i) {
    ASSERT_TRUE(WaitForPillow(w, m, i));
    ASSERT_TRUE(tum_vacuum_play::SuckAway(w, v, Spots(m->allPillow[i].get())));
  }
  ASSERT_TRUE(w.WaitUntil([&] { return m->c_tableObj[0]->_activ; }, 8));
  ASSERT_TRUE(play.Shot("pillows_hand.png"));
  ASSERT_TRUE(PlaceCleanPillows(w, m));
  play.Wait(0.3f);
  ASSERT_TRUE(play.Shot("pillows_end.png"));
}

}  // namespace
