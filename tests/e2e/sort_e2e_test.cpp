// The cupboard-sorting chore played through the pointer driver: every toy into a free cubby,
// hint arrows on the free ones while a toy is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/sort_cell.h"
#include "chores/bathroom_game_greenhouse/sort_item.h"
#include "chores/bathroom_game_greenhouse/sort_manager.h"
#include "engine/render/renderer.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/game_room_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;
using game_room::DropUntil;

namespace {

vec3 CellAt(XepTuManager* m, int i) { return m->xepTuCells[i]->transform()->position(); }

int FirstFree(XepTuManager* m) {
  for (int i = 0; i < static_cast<int>(m->xepTuCells.size()); ++i)
    if (!m->CheckHadCellId(i)) return i;
  return -1;
}

bool PlaySort(World& w) {
  auto* m = house_play::OpenManager<XepTuManager>(E_Level::xeptu);
  if (!m || !w.WaitUntil([&] { return ChorePlay::AllActive(m->xepTuItems); }, 3)) return false;
  for (auto& t : m->xepTuItems) {
    const int before = m->itemCnt;
    const int cell = FirstFree(m);
    if (cell < 0 || !DropUntil(
                        w, t.get(), CellAt(m, cell), [&] { return m->itemCnt < before; }, 2))
      return false;
  }
  return true;
}

CHORE_WIN(xeptu, PlaySort);

// The cells that carry a hint arrow now.
std::vector<int> ArrowedCells(XepTuManager* m) {
  std::vector<int> out;
  for (auto& a : C_Arrows::mc_this->mh_arrow)
    for (auto& c : m->xepTuCells)
      if (a->parent() == c->transform()) out.push_back(c->cellId);
  std::sort(out.begin(), out.end());
  return out;
}

class SortChore : public ::testing::TestWithParam<uint32_t> {};

// The toys go in from the last cubby to the first; at each press the arrows stand on exactly
// the free cubbies, and every release parks them all.
TEST_P(SortChore, EveryToyInAFreeCubby) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<XepTuManager>("xeptu");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  ASSERT_TRUE(play.WaitAllActive(m->xepTuItems));
  EXPECT_TRUE(ArrowedCells(m).empty());
  std::vector<int> free = {0, 1, 2};
  int cell = static_cast<int>(m->xepTuCells.size());
  for (auto& t : m->xepTuItems) {
    --cell;
    play.Press(t->transform()->position());
    play.Carry(CellAt(m, cell), 8);
    EXPECT_EQ(ArrowedCells(m), free);
    play.Release();
    EXPECT_TRUE(ArrowedCells(m).empty());
    free.erase(std::find(free.begin(), free.end(), cell));
    EXPECT_TRUE(m->CheckHadCellId(cell)) << "taken at the drop";
    const int before = m->itemCnt;
    ASSERT_TRUE(play.WaitFor([&] { return m->itemCnt < before; }, 2)) << t->gameObject()->name;
    EXPECT_NEAR(t->transform()->position().x, CellAt(m, cell).x, 1e-4f);
    EXPECT_NEAR(t->transform()->position().y, CellAt(m, cell).y, 1e-4f);
    play.Wait(0.3f);  // the squash is over; the shadow is back under the toy in its cubby
    EXPECT_TRUE(t->shadown->gameObject()->activeSelf());
  }
  EXPECT_EQ(m->cellIds, (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::xeptu));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(posted, std::vector<std::string>(3, "XepTuItem"));
  play.Wait(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A drop on a taken cubby, one across a taken and a free cubby, a second toy onto a cubby
// taken by a toy still flying in, a release in mid-air: the toys land only in free cubbies,
// come home at their own size, and the chore is won.
TEST_P(SortChore, TakenCubbiesSendToysOnOrHome) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<XepTuManager>("xeptu");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(play.WaitAllActive(m->xepTuItems));
  XepTuItem* a = m->xepTuItems[0].get();
  XepTuItem* b = m->xepTuItems[1].get();
  XepTuItem* c = m->xepTuItems[2].get();
  const vec3 homeB = b->transform()->position();
  play.Drag(a->transform()->position(), CellAt(m, 0));
  // a still flies; b let go over the same cubby goes home.
  play.Drag(homeB, CellAt(m, 0));
  EXPECT_EQ(b->transform()->localScale(), b->firstScale) << "its press scale let go";
  ASSERT_TRUE(play.WaitFor([&] { return b->active; }, 1.5f));
  EXPECT_NEAR(glm::distance(b->transform()->position(), homeB), 0, 1e-4f);
  EXPECT_EQ(b->transform()->localScale(), b->firstScale);
  ASSERT_TRUE(play.WaitFor([&] { return m->itemCnt == 2; }, 2));
  EXPECT_EQ(a->transform()->localScale().x, a->firstScale.x) << "no press scale in its cubby";

  // Across cubbies 0 (taken) and 1 (free): into 1.
  const vec3 between = (CellAt(m, 0) + CellAt(m, 1)) * 0.5f;
  ASSERT_TRUE(DropUntil(w, b, between, [&] { return m->itemCnt == 1; }));
  EXPECT_NEAR(b->transform()->position().x, CellAt(m, 1).x, 1e-4f);

  play.Drag(c->transform()->position(), vec3(0, -1.2f, 0));  // over the bare wall
  ASSERT_TRUE(play.WaitFor([&] { return c->active; }, 1.5f));
  EXPECT_EQ(m->itemCnt, 1);
  ASSERT_TRUE(DropUntil(w, c, CellAt(m, 2), [&] { return m->itemCnt == 0; }));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::xeptu));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SortChore, ::testing::Values(1u, 7u, 2024u));

TEST(SortFromTheHouse, LeftHalfDoneTheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  auto* m = ChorePlay::OpenFromTheHouse<XepTuManager>(w, RoomId::GameRoom, E_Level::xeptu);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->xepTuItems); }, 3));
  ASSERT_TRUE(DropUntil(w, m->xepTuItems[0].get(), CellAt(m, 1), [&] { return m->itemCnt == 2; }));
  XepTuItem* t = m->xepTuItems[1].get();
  w.Press(t->transform()->position());
  w.MoveTo(vec3(0, -1.2f, 0), 6);
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  game_room::ExpectLeftHalfDone(E_Level::xeptu);
  for (auto& a : C_Arrows::mc_this->mh_arrow)
    EXPECT_EQ(a->parent(), C_Arrows::mc_this->mh_parentStart->transform()) << "arrows parked";
}

TEST(SortPicture, ToysOnTheRugThenInTheCupboard) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<XepTuManager>("xeptu");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(play.WaitAllActive(m->xepTuItems));
  ASSERT_TRUE(play.Shot("sort_start.png"));
  const raster::Image start = Renderer::frame();
  XepTuItem* held = m->xepTuItems[0].get();
  play.Press(held->transform()->position());
  play.Carry(CellAt(m, 0) + vec3(0.1f, -1.3f, 0), 30);
  ASSERT_TRUE(play.Shot("sort_held.png"));
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return held->active; }, 1.5f));
  ASSERT_TRUE(PlaySort(w));
  play.Wait(1.5f);
  ASSERT_TRUE(play.Shot("sort_end.png"));
  const raster::Image& end = Renderer::frame();
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(
        ChorePlay::Differing(end, CellAt(m, i), ChorePlay::PixelAt(start, CellAt(m, i)), 0.2f), 10)
        << "cubby " << i << " shows its toy";
}

}  // namespace
