// The stove chore played through the pointer driver: the ten things onto their places, then
// the two pots onto their burners, to the recorded win; and with a child's mistakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_stove_mananger.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Stove {
 public:
  explicit Stove(World& w) : w_(w), play_(w) { m_ = play_.Open<C_StoveMananger>("stove"); }
  C_StoveMananger* m() const { return m_; }
  ChorePlay& play() { return play_; }
  static vec3 PlaceOf(const C_Dishes_2* d) {
    Transform* s = d->c_target->transform()->Find(d->targetName);
    return s ? s->position() : vec3(NAN);
  }
  static bool Placed(const C_Dishes_2* d) {
    return !d->_activ && d->transform()->parent() == d->c_target->transform()->parent();
  }
  bool Place(const std::vector<engine::Ref<C_Dishes_2>>& things) {
    for (auto& ref : things) {
      C_Dishes_2* d = ref.get();
      if (!w_.WaitUntil([&] { return d->_activ || Placed(d); }, 3)) return false;
      if (Placed(d)) continue;
      play_.Drag(d->transform()->position(), PlaceOf(d));
      if (!w_.WaitUntil([&] { return Placed(d); }, 1)) return false;
    }
    return true;
  }

 private:
  World& w_;
  ChorePlay play_;
  C_StoveMananger* m_ = nullptr;
};

class StoveChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(StoveChore, ThingsThenPotsToTheRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Stove s(w);
  ASSERT_NE(s.m(), nullptr);
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(s.Place(s.m()->c_dishes));
  EXPECT_EQ(s.m()->_count, 0);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::stove));
  ASSERT_TRUE(s.Place(s.m()->c_dishesPots));
  EXPECT_EQ(s.m()->_count, -2);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::stove));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A thing dropped on another place, one let go in mid-air, a press on another thing while one
// flies: the misses glide back and stay untouchable until home; the chore is still won.
TEST_P(StoveChore, MistakesOnTheWayStillWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Stove s(w);
  ASSERT_NE(s.m(), nullptr);
  auto& d = s.m()->c_dishes;
  ASSERT_TRUE(w.WaitUntil([&] { return d[0]->_activ && d[9]->_activ; }, 2));
  const vec3 home = d[0]->transform()->position();
  s.play().Drag(home, Stove::PlaceOf(d[9].get()));  // a jar onto the pan shelf
  EXPECT_FALSE(d[0]->_activ);
  w.Press(d[0]->transform()->position());  // while it glides: not taken
  w.MoveTo({0, -3, 0}, 4);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return d[0]->_activ; }, 1));
  EXPECT_NEAR(d[0]->transform()->position().x, home.x, 1e-4f);
  s.play().Drag(d[1]->transform()->position(), {0, 4.6f, 0});  // let go over the wall
  ASSERT_TRUE(w.WaitUntil([&] { return d[1]->_activ; }, 1));
  s.play().Drag(d[2]->transform()->position(), Stove::PlaceOf(d[2].get()));
  s.play().Drag(d[3]->transform()->position(), Stove::PlaceOf(d[3].get()));  // while 2 flies
  EXPECT_TRUE(
      w.WaitUntil([&] { return Stove::Placed(d[2].get()) && Stove::Placed(d[3].get()); }, 1))
      << "the press during a flight took the next thing";
  ASSERT_TRUE(s.Place(s.m()->c_dishes));
  ASSERT_TRUE(s.Place(s.m()->c_dishesPots));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::stove));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoveChore, ::testing::Values(1u, 7u, 42u, 2024u));

// The counter full at the start, and at the end every thing on its place and the pots on their
// burners, the counter bare.
TEST(StovePicture, TheCounterEndsBare) {
  World w;
  Stove s(w);
  ASSERT_NE(s.m(), nullptr);
  w.Advance(1.5f);
  ASSERT_TRUE(s.play().Shot("stove_start.png"));
  const raster::Image start = Renderer::frame();
  const Color counter = ChorePlay::PixelAt(start, {0, 0.4f, 0});  // between the two rows
  for (auto& p : s.m()->mh_point)
    EXPECT_GT(ChorePlay::Differing(start, p->transform()->position(), counter, 0.2f), 10);
  ASSERT_TRUE(s.Place(s.m()->c_dishes));
  w.Advance(0.5f);
  ASSERT_TRUE(s.play().Shot("stove_pots.png"));
  ASSERT_TRUE(s.Place(s.m()->c_dishesPots));
  w.Advance(1);
  ASSERT_TRUE(s.play().Shot("stove_end.png"));
  for (auto& p : s.m()->mh_point)
    EXPECT_EQ(ChorePlay::Differing(Renderer::frame(), p->transform()->position(), counter, 0.2f),
              0);
}

}  // namespace
