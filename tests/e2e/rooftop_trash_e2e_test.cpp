// The rooftop trash chore played through the pointer driver: every piece of trash on the terrace
// dragged into its own bin; the mistakes a child makes on the way, leaving it half done, and how
// it looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_trash_manager.h"
#include "chores/bedroom_loft_rooftop/tum_trash_obj_move.h"
#include "engine/render/renderer.h"
#include "foundation/player_data.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/rooftop_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

using Piece = C_TumTrash_ObjMove;

std::vector<Piece*> Pieces(C_TumTrashManager* m) {
  std::vector<Piece*> out;
  for (auto& p : m->c_tableObj) out.push_back(p.get());
  return out;
}

bool AllReady(const std::vector<Piece*>& l) {
  return std::all_of(l.begin(), l.end(), [](const Piece* p) { return p->_activ; });
}
bool Gone(const Piece* p) { return !p->gameObject()->activeSelf() && p->placed(); }

// The mouth of a bin, where a child lets a piece go.
vec3 BinOf(const Piece* p, const std::string& name) {
  return ChorePlay::ColliderAt(p->c_target->transform()->root()->gameObject(), name);
}
vec3 OwnBin(const Piece* p) { return BinOf(p, p->targetName); }

bool Bin(World& w, Piece* p) {
  w.Press(p->transform()->position());
  w.MoveTo(OwnBin(p), 10);
  w.Release();
  return w.WaitUntil([&] { return Gone(p); }, 2);
}

bool PlayRooftopTrash(World& w) {
  auto* m = house_play::OpenManager<C_TumTrashManager>(E_Level::TumTrash);
  if (!m) return false;
  auto pieces = Pieces(m);
  if (!w.WaitUntil([&] { return AllReady(pieces); }, 3)) return false;
  for (Piece* p : pieces)
    if (!Bin(w, p)) return false;
  return true;
}

CHORE_WIN(TumTrash, PlayRooftopTrash);

class RooftopTrashChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RooftopTrashChore, EveryPieceIntoItsBin) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<C_TumTrashManager>("TumTrash");
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  // Piece i on start point i, whatever the seed; none taken before it has grown in.
  for (size_t i = 0; i < pieces.size(); ++i)
    EXPECT_EQ(pieces[i]->transform()->parent(), m->mh_startTransform[i]->transform());
  EXPECT_FALSE(AllReady(pieces));
  ASSERT_TRUE(play.WaitFor([&] { return AllReady(pieces); }, 3));
  for (Piece* p : pieces) {
    const int before = m->_count;
    const bool last = before == 1;
    ASSERT_TRUE(Bin(w, p)) << p->gameObject()->name;
    EXPECT_EQ(m->_count, before - 1);
    // The last landing ends the level in its own frame.
    EXPECT_EQ(PlayerData::IsDoneLevel(E_Level::TumTrash), last);
    EXPECT_EQ(p->transform()->parent(), p->c_target->transform());
  }
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  play.Wait(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Into the wrong bin, let go in mid-air, a finger on a piece in flight: misses glide home with
// their shadow back, nothing is counted twice, and the chore is still won.
TEST_P(RooftopTrashChore, MistakesGoHomeAndTheChoreIsStillWon) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<C_TumTrashManager>("TumTrash");
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  ASSERT_TRUE(play.WaitFor([&] { return AllReady(pieces); }, 3));
  Piece* paper = pieces[0];
  const vec3 home = paper->transform()->position();
  for (const vec3& to : {BinOf(paper, "FoodBinMouth"), vec3(0, 3.5f, 0)}) {
    play.Press(home);
    play.Carry(to, 10);
    EXPECT_FALSE(paper->bongTf->gameObject()->activeSelf());
    play.Release();
    ASSERT_TRUE(play.WaitFor([&] { return paper->_activ; }, 1));
    EXPECT_NEAR(glm::distance(paper->transform()->position(), home), 0, 1e-4f);
    EXPECT_TRUE(paper->bongTf->gameObject()->activeSelf());
  }
  EXPECT_EQ(m->_count, int(pieces.size()));
  play.Press(home);
  play.Carry(OwnBin(paper), 10);
  play.Release();
  play.Press(paper->transform()->position());  // caught in flight
  play.Carry(vec3(0, -3, 0), 20);
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return Gone(paper); }, 2));
  play.Wait(0.5f);
  EXPECT_EQ(m->_count, int(pieces.size()) - 1);
  for (size_t i = 1; i < pieces.size(); ++i) ASSERT_TRUE(Bin(w, pieces[i]));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::TumTrash));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RooftopTrashChore, ::testing::Values(1u, 9u, 2026u));

// Pressed: the hint arrow over its own bin's glowing rim; the flight takes a second.
TEST(RooftopTrashTimes, TheArrowShowsTheBinAndTheFlightTakesASecond) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<C_TumTrashManager>("TumTrash");
  ASSERT_NE(m, nullptr);
  Piece* p = Pieces(m)[2];
  ASSERT_TRUE(play.WaitFor([&] { return p->_activ; }, 3));
  play.Press(p->transform()->position());
  GameObject* rim = p->c_target->mh_target.get();
  EXPECT_TRUE(rim->activeSelf());
  int over = 0;
  for (auto& a : C_Arrows::mc_this->mh_arrow)
    if (a->parent() == rim->transform()) ++over;
  EXPECT_EQ(over, 1);
  play.Carry(OwnBin(p), 10);
  play.Release();
  EXPECT_FALSE(rim->activeSelf());
  struct Case {
    float at;  // seconds after the release
    bool landed;
  };
  float now = 0;
  for (Case c : {Case{0.95f, false}, Case{1.05f, true}}) {
    play.Wait(c.at - now);
    now = c.at;
    EXPECT_EQ(Gone(p), c.landed) << c.at;
  }
}

TEST(RooftopTrashFromTheHouse, LeftHalfDoneTheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  auto* m = ChorePlay::OpenFromTheHouse<C_TumTrashManager>(w, RoomId::Tum, E_Level::TumTrash);
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  ASSERT_TRUE(w.WaitUntil([&] { return AllReady(pieces); }, 3));
  ASSERT_TRUE(Bin(w, pieces[0]));
  // One piece let go over the sky: it glides home as the child leaves.
  w.Press(pieces[1]->transform()->position());
  w.MoveTo(vec3(0, 3.5f, 0), 6);
  w.Release();
  EXPECT_TRUE(rooftop::LeftHalfDone(w, E_Level::TumTrash));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(RooftopTrashPicture, TrashOnTheTerraceThenAClearDeck) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<C_TumTrashManager>("TumTrash");
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  ASSERT_TRUE(play.WaitFor([&] { return AllReady(pieces); }, 3));
  ASSERT_TRUE(play.Shot("rooftop_trash_start.png"));
  const raster::Image start = Renderer::frame();
  play.Press(pieces[4]->transform()->position());
  play.Carry(OwnBin(pieces[4]) + vec3(0.2f, -0.3f, 0), 20);
  ASSERT_TRUE(play.Shot("rooftop_trash_held.png"));
  // The bin's rim glows.
  const vec3 rim = pieces[4]->c_target->mh_target->transform()->position();
  EXPECT_GT(ChorePlay::Differing(Renderer::frame(), rim, ChorePlay::PixelAt(start, rim), 0.2f), 50);
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return Gone(pieces[4]); }, 2));
  for (Piece* p : pieces)
    if (!Gone(p)) {
      ASSERT_TRUE(Bin(w, p));
    }
  play.Wait(0.8f);
  ASSERT_TRUE(play.Shot("rooftop_trash_end.png"));
  // Where the trash lay (just above its centre, off the boards' seams), the deck shows again.
  const Color deck = ChorePlay::PixelAt(start, vec3(0, -4.6f, 0));
  for (auto& s : m->mh_startTransform) {
    const Color c =
        ChorePlay::PixelAt(Renderer::frame(), s->transform()->position() + vec3(0, 0.1f, 0));
    EXPECT_NEAR(c.r, deck.r, 0.06f) << s->name;
    EXPECT_NEAR(c.g, deck.g, 0.06f) << s->name;
  }
}

}  // namespace
