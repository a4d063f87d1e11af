// The rooftop tea corner played through the pointer driver, every step in order: the chairs to
// their marks, the floor vacuumed, the dirty cloth into the basket, the clean cloth from the arm
// onto the table, the tea things from the tray onto the set table.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "chores/bedroom_loft_rooftop/tea_table_manager.h"
#include "chores/bedroom_loft_rooftop/tum_table_tea_object_move.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/mud.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"
#include "tests/e2e/tum_vacuum_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;
using Tea = C_Tum_CleanTableTeaManager;
using Item = C_Tum_TableTea_ObjectMove;

namespace {

bool Landed(const Item* i) { return i->placed() && !i->IsRoutineRunning("IEUsed"); }

vec3 GoalOf(const Item* i) { return i->c_target->transform()->position(); }

// Taken, and grown to its size (a child aims at what it sees).
bool Ready(const Item* i) { return i->_activ && !i->IsRoutineRunning("IEActivGame"); }

// Each item, once it is ready, dragged onto its goal.
bool PlaceAll(World& w, const std::vector<Ref<Item>>& items) {
  for (auto& i : items) {
    if (Landed(i.get())) continue;
    if (!w.WaitUntil([&] { return Ready(i.get()); }, 5)) return false;
    w.Press(i->transform()->position());
    w.MoveTo(GoalOf(i.get()), 8);
    w.Release();
    if (!w.WaitUntil([&] { return Landed(i.get()); }, 2)) return false;
  }
  return true;
}

bool Vacuum(World& w, Tea* m, bool keepDown = false) {
  if (!w.WaitUntil([&] { return m->steps().Is("vacuum") && m->vacuum->_activ; }, 4)) return false;
  return tum_vacuum_play::SuckAway(w, m->vacuum.get(), tum_vacuum_play::SpotsUnder(m->mudsTf.get()),
                                   keepDown);
}

// The tray has carried the tea things in.
bool TeaIn(World& w, Tea* m) {
  return w.WaitUntil(
      [&] {
        return m->steps().Is("tea") && m->allQuest[1]->activeSelf() &&
               std::abs(m->moveTea->localPosition().x - 6) < 1e-3f;
      },
      10);
}

bool PlayTea(World& w) {
  Tea* m = Tea::instance.get();
  if (!m) return false;
  return PlaceAll(w, m->c_Tum_ghe) && Vacuum(w, m) && PlaceAll(w, {m->c_Tum_khantraiban[0]}) &&
         PlaceAll(w, {m->c_Tum_khantraiban[1]}) && TeaIn(w, m) && PlaceAll(w, m->c_Tum_Tea);
}
CHORE_WIN(TumTableTea, PlayTea);

WorldOptions Seeded(uint32_t seed) {
  WorldOptions o = ChorePlay::Portrait();
  o.seed = seed;
  return o;
}

class TeaChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TeaChore, EveryStepInOrderToTheWin) {
  World w(Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<Tea>("TumTableTea");
  ASSERT_NE(m, nullptr);
  RecordingScreen* screen = ChorePlay::RecordEndScreen();
  // The chairs on distinct points of the floor; the cloths at rest, not to be taken.
  std::set<Transform*> points;
  for (auto& c : m->c_Tum_ghe) points.insert(c->transform()->parent());
  EXPECT_EQ(points.size(), m->c_Tum_ghe.size());
  EXPECT_FALSE(m->c_Tum_khantraiban[0]->_activ);
  EXPECT_FALSE(m->vacuum->gameObject()->activeSelf());
  EXPECT_EQ(m->numberQuest, 0);
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_ghe));
  for (auto& c : m->c_Tum_ghe) EXPECT_FALSE(c->boxCollider->enabled);  // placed: not taken again
  ASSERT_TRUE(w.WaitUntil([&] { return m->numberQuest == 1; }, 1));
  ASSERT_TRUE(Vacuum(w, m));
  EXPECT_TRUE(m->isDoneMud);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  ASSERT_TRUE(w.WaitUntil([&] { return m->numberQuest == 2; }, 1));
  // The dirty cloth is taken only once the basket is in.
  EXPECT_FALSE(m->c_Tum_khantraiban[0]->_activ);
  ASSERT_TRUE(PlaceAll(w, {m->c_Tum_khantraiban[0]}));
  ASSERT_TRUE(w.WaitUntil([&] { return m->numberQuest == 3; }, 1));
  EXPECT_EQ(m->c_Tum_khantraiban[0]->transform()->parent(), m->gioban->transform());
  ASSERT_TRUE(PlaceAll(w, {m->c_Tum_khantraiban[1]}));
  EXPECT_EQ(m->c_Tum_khantraiban[1]->transform()->parent(), m->tagetKhanSach->transform());
  ASSERT_TRUE(TeaIn(w, m));
  EXPECT_EQ(m->numberQuest, 4);
  EXPECT_FALSE(m->allQuest[0]->activeSelf());
  for (size_t i = 0; i < m->c_Tum_Tea.size(); ++i)  // tea thing i on point i
    EXPECT_EQ(m->c_Tum_Tea[i]->transform()->parent(), m->c_Tum_Tea_startTransform[i]->transform());
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_Tea));
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::TumTableTea));  // the tray slides out first
  EXPECT_TRUE(m->parkPs->isPlaying());
  EXPECT_FALSE(screen->started());
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::TumTableTea); }, 1.5f));
  ASSERT_TRUE(screen->started());
  EXPECT_EQ(screen->room, int(RoomId::Tum));
  EXPECT_EQ(screen->level, int(E_Level::TumTableTea));
  for (auto& t : m->c_Tum_Tea) EXPECT_EQ(t->transform()->parent(), t->newParent.get());
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A chair let go over the floor and one dropped on the other chair's mark go back; a placed
// chair pressed again and one pressed in flight stay put; the vacuum let go in mid-air glides
// home; kept down after the last spot it goes home at once and ignores the finger; the dirty
// cloth let go over the table goes back; the chore is still won with no loop left on.
TEST_P(TeaChore, AChildsMistakesStillWin) {
  World w(Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<Tea>("TumTableTea");
  ASSERT_NE(m, nullptr);
  Item* a = m->c_Tum_ghe[0].get();
  Item* b = m->c_Tum_ghe[1].get();
  ASSERT_TRUE(w.WaitUntil([&] { return a->_activ && b->_activ; }, 2));
  const vec3 home = a->transform()->position();
  play.Drag(home, vec3(0, -2.5f, 0));
  ASSERT_TRUE(w.WaitUntil([&] { return a->_activ && !a->IsRoutineRunning("IEReturn"); }, 1));
  play.Drag(a->transform()->position(), GoalOf(b));
  ASSERT_TRUE(w.WaitUntil([&] { return a->_activ && !a->IsRoutineRunning("IEReturn"); }, 1));
  EXPECT_NEAR(a->transform()->position().x, home.x, 1e-3f);
  EXPECT_EQ(m->_countGhe, 2);
  play.Drag(a->transform()->position(), GoalOf(a));
  w.Frames(3);
  play.Tap(a->transform()->position());  // in flight
  ASSERT_TRUE(w.WaitUntil([&] { return Landed(a); }, 2));
  play.Drag(GoalOf(a), vec3(0, -3, 0));  // the placed chair: nothing
  EXPECT_NEAR(a->transform()->position().x, GoalOf(a).x, 0.05f);
  w.Frames(2);
  EXPECT_EQ(m->_countGhe, 1);
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_ghe));

  ASSERT_TRUE(w.WaitUntil([&] { return m->vacuum->_activ; }, 3));
  C_Tum_Vacuum* v = m->vacuum.get();
  const vec3 vHome = v->transform()->position();
  play.Drag(vHome, vec3(-1, 2.5f, 0));
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  ASSERT_TRUE(w.WaitUntil([&] { return v->_activ; }, 1));
  EXPECT_NEAR(v->transform()->position().y, vHome.y, 1e-3f);
  ASSERT_TRUE(Vacuum(w, m, /*keepDown=*/true));
  EXPECT_TRUE(v->IsRoutineRunning("IEReturn"));  // home at once under the finger
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.MoveTo(vec3(-1.5f, -1.5f, 0), 6);  // later drags do nothing
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Release();
  EXPECT_FALSE(v->vaccumPs->gameObject()->activeSelf());

  Item* dirty = m->c_Tum_khantraiban[0].get();
  ASSERT_TRUE(w.WaitUntil([&] { return dirty->_activ; }, 2));
  const vec3 onTable = dirty->transform()->position();
  play.Drag(onTable, vec3(0.5f, 2.5f, 0));
  ASSERT_TRUE(
      w.WaitUntil([&] { return dirty->_activ && !dirty->IsRoutineRunning("IEReturn"); }, 1));
  EXPECT_NEAR(dirty->transform()->position().y, onTable.y, 1e-3f);
  EXPECT_EQ(m->numberQuest, 2);
  ASSERT_TRUE(PlaceAll(w, {m->c_Tum_khantraiban[0]}));
  ASSERT_TRUE(PlaceAll(w, {m->c_Tum_khantraiban[1]}));
  ASSERT_TRUE(TeaIn(w, m));
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_Tea));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::TumTableTea); }, 1.5f));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TeaChore, ::testing::Values(1u, 7u, 2024u));

TEST(TeaFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(Seeded(3));
  ASSERT_NE((ChorePlay::OpenFromTheHouse<Tea>(w, RoomId::Tum, E_Level::TumTableTea)), nullptr);
  ASSERT_TRUE(PlayTea(w));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::TumTableTea); }, 4));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::TumTableTea)->_clean);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button while the floor is being vacuumed.
TEST(TeaFromTheHouse, LeftHalfDoneTheSpotStaysDirtyAndQuiet) {
  World w(Seeded(5));
  Tea* m = ChorePlay::OpenFromTheHouse<Tea>(w, RoomId::Tum, E_Level::TumTableTea);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_ghe));
  ASSERT_TRUE(w.WaitUntil([&] { return m->vacuum->_activ; }, 3));
  auto spots = tum_vacuum_play::SpotsUnder(m->mudsTf.get());
  w.Press(m->vacuum->transform()->position());
  w.MoveTo(tum_vacuum_play::FingerFor(m->vacuum.get(), spots[0]->transform()->position()), 6);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Bedroom/Floor/Vacuum");
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(house_play::Spot(E_Level::TumTableTea)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::TumTableTea));
  EXPECT_EQ(house_play::OpenLevel(E_Level::TumTableTea), nullptr);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(TeaPicture, ChairsVacuumClothsAndTea) {
  World w(Seeded(1));
  ChorePlay play(w);
  auto* m = play.Open<Tea>("TumTableTea");
  ASSERT_NE(m, nullptr);
  play.Wait(1.3f);
  ASSERT_TRUE(play.Shot("tea_start.png"));
  // A chair's mark: pale wall until the chair is on it.
  const vec3 mark = GoalOf(m->c_Tum_ghe[0].get());
  const Color wall(0xE8 / 255.0f, 0xF6 / 255.0f, 0xF3 / 255.0f, 1);
  const int empty = ChorePlay::Differing(Renderer::frame(), mark, wall, 0.3f);
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_ghe));
  play.Wait(0.5f);
  ASSERT_TRUE(play.Shot("tea_chairs.png"));
  EXPECT_GT(ChorePlay::Differing(Renderer::frame(), mark, wall, 0.3f), empty + 60);
  ASSERT_TRUE(w.WaitUntil([&] { return m->vacuum->_activ; }, 3));
  auto spots = tum_vacuum_play::SpotsUnder(m->mudsTf.get());
  ASSERT_TRUE(tum_vacuum_play::SuckAway(w, m->vacuum.get(), {spots[0]}, true));
  w.MoveTo(tum_vacuum_play::FingerFor(m->vacuum.get(), spots[1]->transform()->position()), 6);
  w.Frames(8);
  ASSERT_TRUE(play.Shot("tea_vacuum.png"));
  w.Release();
  ASSERT_TRUE(Vacuum(w, m));
  ASSERT_TRUE(w.WaitUntil([&] { return Ready(m->c_Tum_khantraiban[0].get()); }, 3));
  ASSERT_TRUE(play.Shot("tea_basket.png"));
  ASSERT_TRUE(PlaceAll(w, {m->c_Tum_khantraiban[0]}));
  ASSERT_TRUE(w.WaitUntil([&] { return m->c_Tum_khantraiban[1]->_activ; }, 4));
  play.Wait(1.3f);
  ASSERT_TRUE(play.Shot("tea_clean_cloth.png"));
  ASSERT_TRUE(PlaceAll(w, {m->c_Tum_khantraiban[1]}));
  ASSERT_TRUE(TeaIn(w, m));
  play.Wait(1.3f);
  ASSERT_TRUE(play.Shot("tea_tray.png"));
  ASSERT_TRUE(PlaceAll(w, m->c_Tum_Tea));
  play.Wait(1.2f);
  ASSERT_TRUE(play.Shot("tea_end.png"));
}

}  // namespace
