// The bird-cage chore played through the pointer driver: every piece of trash held until the
// can has swung in and let go over it, then the sponge rubbed over every dirt spot of the cage
// floor; the mistakes a child makes on the way, leaving it half done, and how it looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/bird_cage_manager.h"
#include "chores/bedroom_loft_rooftop/tum_bird_cage_object_move.h"
#include "engine/render/renderer.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/mud.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/rooftop_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

using Piece = C_TumBirdCage_ObjectMove;

std::vector<Piece*> Pieces(C_Tum_BirdCageManager* m) {
  std::vector<Piece*> out;
  for (auto& p : m->c_Tum_BirdCage) out.push_back(p.get());
  return out;
}

std::vector<Mud*> Spots(C_Tum_BirdCageManager* m) {
  std::vector<Mud*> out;
  for (int i = 0; i < m->mudsTf->childCount(); ++i)
    out.push_back(m->mudsTf->GetChild(i)->gameObject()->GetComponent<Mud>());
  return out;
}

// Grown in and taking touches.
bool Ready(const Piece* p) { return p->_activ && !p->IsRoutineRunning("IEActivGame"); }
bool Gone(const Piece* p) { return !p->gameObject()->activeSelf() && p->placed(); }

// Over the can's opening once it stands in view.
vec3 CanInView(const Piece* p) { return p->mh_trashcan->moveView->position() + vec3(0, 0.3f, 0); }

// Pressed where it lies, held while the can swings in (40 frames), let go over the can.
bool Bin(World& w, Piece* p) {
  w.Press(p->transform()->position());
  w.MoveTo(CanInView(p), 40);
  w.Release();
  return w.WaitUntil([&] { return Gone(p); }, 2);
}

// The sponge, once it has slid in, carried to every dirty spot and rubbed to and fro across it
// until it is clean; then let go.
bool ScrubAll(World& w, C_Tum_BirdCageManager* m) {
  Brush* brush = m->brush.get();
  if (!w.WaitUntil([&] { return brush->active; }, 4)) return false;
  w.Press(brush->transform()->position());
  for (Mud* spot : Spots(m)) {
    const vec3 c = spot->transform()->position();
    w.MoveTo(c, 6);
    for (int leg = 0; leg < 16 && spot->gameObject()->activeSelf(); ++leg)
      w.MoveTo(c + vec3(leg % 2 ? -0.3f : 0.3f, 0, 0), 4);
    if (spot->gameObject()->activeSelf()) return false;
  }
  w.Release();
  return w.WaitUntil([&] { return m->steps().finished(); }, 1);
}

bool PlayBirdCage(World& w) {
  auto* m = house_play::OpenManager<C_Tum_BirdCageManager>(E_Level::TumBirdCage);
  if (!m) return false;
  auto pieces = Pieces(m);
  if (!w.WaitUntil([&] { return std::all_of(pieces.begin(), pieces.end(), Ready); }, 3))
    return false;
  for (Piece* p : pieces)
    if (!Bin(w, p)) return false;
  return ScrubAll(w, m);
}

CHORE_WIN(TumBirdCage, PlayBirdCage);

bool LoopPlaying() { return C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying(); }

class BirdCageChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(BirdCageChore, TrashIntoTheCanThenTheFloorScrubbed) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<C_Tum_BirdCageManager>("TumBirdCage");
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  // Each piece on a start point of its own; the floor scenery and the sponge wait.
  std::set<Transform*> points;
  for (Piece* p : pieces) points.insert(p->transform()->parent());
  EXPECT_EQ(points.size(), pieces.size());
  EXPECT_EQ(m->numberQuest, 0);
  EXPECT_FALSE(m->allQuestObj[1]->activeSelf());
  const vec3 parked = m->brush->startLocalPos;
  for (Piece* p : pieces) {
    ASSERT_TRUE(play.WaitFor([&] { return Ready(p); }, 3));
    ASSERT_TRUE(Bin(w, p)) << p->gameObject()->name;
    EXPECT_FALSE(m->brush->active);
    EXPECT_EQ(m->brush->transform()->localPosition(), parked);
  }
  for (Mud* s : Spots(m)) EXPECT_EQ(s->transform()->localScale(), vec3(1)) << "no pulse yet";
  // The cage slides away for a second while the floor shows; the sponge starts in after 1 s.
  EXPECT_EQ(m->numberQuest, 1);
  EXPECT_TRUE(m->steps().Is("scrub"));
  EXPECT_TRUE(m->allQuestObj[1]->activeSelf());
  play.Wait(0.9f);
  EXPECT_EQ(m->brush->transform()->localPosition(), parked);
  EXPECT_TRUE(m->allQuestObj[0]->activeSelf());
  play.Wait(0.2f);
  EXPECT_FALSE(m->allQuestObj[0]->activeSelf());
  EXPECT_NE(m->brush->transform()->localPosition(), parked);
  EXPECT_EQ(m->mudCnt, int(Spots(m).size()));
  ASSERT_TRUE(ScrubAll(w, m));
  EXPECT_FALSE(LoopPlaying());
  ASSERT_TRUE(play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::TumBirdCage); }, 2));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_TRUE(m->isDoneMud);
  EXPECT_FALSE(m->brush->gameObject()->activeSelf());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Let go over the cage, dropped on the floor beside the can, a finger on a piece in flight, a tap
// where the sponge will be: misses go home (the can goes back), nothing is counted twice, and the
// chore is still won.
TEST_P(BirdCageChore, MistakesGoHomeAndTheChoreIsStillWon) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<C_Tum_BirdCageManager>("TumBirdCage");
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  ASSERT_TRUE(play.WaitFor([&] { return std::all_of(pieces.begin(), pieces.end(), Ready); }, 3));
  Piece* a = pieces[0];
  Transform* can = a->mh_trashcan->trashcan->transform();
  const vec3 home = a->transform()->position();

  play.Press(home);
  play.Carry(vec3(0, 2.5f, 0), 30);  // up over the cage's dome
  EXPECT_NEAR(a->transform()->position().z, home.z - 2, 1e-4f);
  play.Release();
  EXPECT_NEAR(a->transform()->position().z, home.z, 1e-4f);
  ASSERT_TRUE(play.WaitFor([&] { return a->_activ; }, 1));
  EXPECT_NEAR(glm::distance(a->transform()->position(), home), 0, 1e-4f);
  EXPECT_NEAR(can->localPosition().x, 0, 1e-4f) << "the can went back";

  play.Drag(home, CanInView(a) + vec3(-2.2f, 0, 0), 40);  // on the floor beside the can
  ASSERT_TRUE(play.WaitFor([&] { return a->_activ; }, 1));
  EXPECT_EQ(m->_countTrash, int(pieces.size()));

  play.Tap(m->brush->transform()->parent()->position());  // the sponge's place: nothing there yet
  EXPECT_FALSE(m->brush->active);

  // The first piece flies; a finger comes down on it and drags it about.
  play.Press(home);
  play.Carry(CanInView(a), 40);
  play.Release();
  play.Press(a->transform()->position());
  play.Carry(vec3(-2, 3, 0), 20);
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return Gone(a); }, 2));
  play.Wait(0.5f);
  EXPECT_EQ(m->_countTrash, int(pieces.size()) - 1);
  for (size_t i = 1; i < pieces.size(); ++i) ASSERT_TRUE(Bin(w, pieces[i]));
  ASSERT_TRUE(ScrubAll(w, m));
  ASSERT_TRUE(play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::TumBirdCage); }, 2));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BirdCageChore, ::testing::Values(1u, 5u, 2026u));

// The can's swing: in view 0.5 s after the press, parked again 0.3 s after a miss.
TEST(BirdCageTimes, TheCanSwingsInWhileAPieceIsHeld) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<C_Tum_BirdCageManager>("TumBirdCage");
  ASSERT_NE(m, nullptr);
  Piece* p = Pieces(m)[1];
  ASSERT_TRUE(play.WaitFor([&] { return Ready(p); }, 3));
  Transform* can = p->mh_trashcan->trashcan->transform();
  const vec3 inView = p->mh_trashcan->moveView->position();
  play.Press(p->transform()->position());
  struct Case {
    float at;      // seconds held
    bool arrived;  // the can stands in view
  };
  float now = 0;
  for (Case c : {Case{0.3f, false}, Case{0.52f, true}}) {
    play.Carry(vec3(-1.5f, 2.5f, 0), int((c.at - now) * 60));
    now = c.at;
    EXPECT_EQ(glm::distance(can->position(), inView) < 1e-3f, c.arrived) << c.at;
  }
  play.Release();
  play.Wait(0.2f);
  EXPECT_GT(std::abs(can->localPosition().x), 0.01f);
  play.Wait(0.12f);
  EXPECT_NEAR(can->localPosition().x, 0, 1e-4f);
}

TEST(BirdCageFromTheHouse, LeftWhileScrubbingTheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  auto* m =
      ChorePlay::OpenFromTheHouse<C_Tum_BirdCageManager>(w, RoomId::Tum, E_Level::TumBirdCage);
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  ASSERT_TRUE(w.WaitUntil([&] { return std::all_of(pieces.begin(), pieces.end(), Ready); }, 3));
  for (Piece* p : pieces) ASSERT_TRUE(Bin(w, p));
  ASSERT_TRUE(w.WaitUntil([&] { return m->brush->active; }, 4));
  // A few rubs on the first spot: the rubbing sound runs while the sponge works.
  Mud* spot = Spots(m)[0];
  w.Press(m->brush->transform()->position());
  w.MoveTo(spot->transform()->position(), 6);
  for (int leg = 0; leg < 3; ++leg)
    w.MoveTo(spot->transform()->position() + vec3(leg % 2 ? -0.3f : 0.3f, 0, 0), 4);
  EXPECT_TRUE(LoopPlaying());
  w.Release();
  EXPECT_TRUE(rooftop::LeftHalfDone(w, E_Level::TumBirdCage));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(BirdCagePicture, TrashInTheCageThenTheFloorScrubbedClean) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<C_Tum_BirdCageManager>("TumBirdCage");
  ASSERT_NE(m, nullptr);
  auto pieces = Pieces(m);
  ASSERT_TRUE(play.WaitFor([&] { return std::all_of(pieces.begin(), pieces.end(), Ready); }, 3));
  ASSERT_TRUE(play.Shot("bird_cage_start.png"));
  const raster::Image start = Renderer::frame();
  // Held: the can stands in view with the piece's ghost over it.
  const vec3 inView = pieces[0]->mh_trashcan->moveView->position();
  play.Press(pieces[0]->transform()->position());
  play.Carry(CanInView(pieces[0]) + vec3(-0.4f, 1.2f, 0), 40);
  ASSERT_TRUE(play.Shot("bird_cage_held.png"));
  EXPECT_GT(
      ChorePlay::Differing(Renderer::frame(), inView, ChorePlay::PixelAt(start, inView), 0.3f),
      100);
  play.Carry(CanInView(pieces[0]), 4);
  play.Release();
  ASSERT_TRUE(play.WaitFor([&] { return Gone(pieces[0]); }, 2));
  for (size_t i = 1; i < pieces.size(); ++i) ASSERT_TRUE(Bin(w, pieces[i]));
  ASSERT_TRUE(play.WaitFor([&] { return m->brush->active; }, 4));
  ASSERT_TRUE(play.Shot("bird_cage_floor.png"));
  const vec3 spot = Spots(m)[0]->transform()->position();
  const Color dirty = ChorePlay::PixelAt(Renderer::frame(), spot);
  EXPECT_LT(dirty.r, 0.65f);
  EXPECT_LT(dirty.b, dirty.r);
  ASSERT_TRUE(ScrubAll(w, m));
  play.Wait(0.6f);
  ASSERT_TRUE(play.Shot("bird_cage_end.png"));
  const Color clean = ChorePlay::PixelAt(Renderer::frame(), spot);
  EXPECT_GT(clean.r, 0.9f);
  EXPECT_GT(clean.b, 0.9f);
}

}  // namespace
