// The dishes chore played through the pointer driver: at the sink each dish is soaped, rinsed
// under the tap and handed to the arm; after the fade every clean dish goes into the rack, to
// the recorded win. And with a child's mistakes on the way.
#include <gtest/gtest.h>

#include <string>

#include "chores/kitchen_room_cabinet/c_dishes_mananger.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Dishes {
 public:
  explicit Dishes(World& w) : w_(w), play_(w) { m_ = play_.Open<C_DishesMananger>("dishes"); }
  C_DishesMananger* m() const { return m_; }
  ChorePlay& play() { return play_; }
  C_WispMover* sponge() const { return m_->c_wispMover.get(); }
  C_Dishes_0* atSink() const {
    auto& l = m_->l_dishes_0;
    return size_t(m_->_idDishes_0) < l.size() ? l[size_t(m_->_idDishes_0)].get() : nullptr;
  }
  // Strokes back and forth over the dish at the sink, legs a unit long.
  void Soap(int legs) {
    const vec3 c = atSink()->transform()->position();
    std::vector<vec3> path{sponge()->transform()->position()};
    for (int i = 0; i < legs; ++i) path.push_back(c + vec3(i % 2 ? 0.5f : -0.5f, 0, 0));
    play_.Scrub(path, 3);
  }
  bool WashOne() {
    if (!play_.WaitFor([&] { return sponge()->_activ && atSink(); }, 3)) return false;
    C_Dishes_0* d = atSink();
    Soap(24);
    if (sponge()->_count != C_WispMover::kBubbles) return false;
    if (!play_.WaitFor([&] { return m_->c_krane->_activ; }, 1)) return false;
    play_.Tap(m_->c_krane->transform()->position());
    if (!play_.WaitFor([&] { return d->_clear && m_->armT() >= 1; }, 12)) return false;
    play_.Drag(d->transform()->position(), m_->mh_arm->position(), 10);
    return !d->_clear;
  }
  bool WashAll() {
    for (int i = 0; i < C_DishesMananger::kDishes; ++i)
      if (!WashOne()) return false;
    return play_.WaitFor([&] { return m_->mh_dishesLevel[1]->activeSelf(); }, 6);
  }
  static vec3 RackOf(const C_Dishes_1* d) {
    Transform* s = d->c_target->transform()->Find(d->nameTarget);
    return s ? s->position() : vec3(NAN);
  }
  C_Dishes_1* Ready() {
    C_Dishes_1* found = nullptr;
    play_.WaitFor(
        [&] {
          for (auto& d : m_->c_dishesPanel->l_usedDishes)
            if (d && d->_activ) return (found = d.get()) != nullptr;
          return false;
        },
        3);
    return found;
  }
  bool RackAll() {
    C_DishesPanel* p = m_->c_dishesPanel.get();
    for (int guard = 0; guard < 20 && p->_count > 0; ++guard) {
      C_Dishes_1* d = Ready();
      if (!d) return false;
      play_.Drag(d->transform()->position(), RackOf(d));
      if (!play_.WaitFor([&] { return d->transform()->parent() == d->c_target->transform(); }, 1))
        return false;
    }
    return p->_count == 0;
  }

 private:
  World& w_;
  ChorePlay play_;
  C_DishesMananger* m_ = nullptr;
};

class DishesChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DishesChore, EveryDishWashedAndRackedToTheRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Dishes d(w);
  ASSERT_NE(d.m(), nullptr);
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(d.WashAll());
  for (auto& dish : d.m()->c_dishes_0) EXPECT_FALSE(dish->dirty()) << dish->gameObject()->name;
  EXPECT_TRUE(d.m()->l_dishes_0.empty());
  ASSERT_TRUE(d.RackAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::dishes));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "") << "no loop left on";
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DishesChore, ::testing::Values(1u, 7u, 42u, 2024u));

}  // namespace

namespace {

// A child's mistakes: the sponge let go before the dish is soaped, a tap on the tap too early,
// a clean dish dropped beside the arm, a rack dish dropped beside the rack; still a win, and no
// loop left on.
TEST(DishesMistakes, LetGoEarlyTapEarlyAndMissedDropsStillWin) {
  World w(ChorePlay::Seeded(3));
  Dishes d(w);
  ASSERT_NE(d.m(), nullptr);
  ASSERT_TRUE(d.play().WaitFor([&] { return d.sponge()->_activ && d.atSink(); }, 3));
  d.Soap(6);
  EXPECT_EQ(ChorePlay::WorkLoop(), "") << "the soaping stops with the release";
  d.play().Tap(d.m()->c_krane->transform()->position());
  EXPECT_FALSE(d.m()->botNuocPs->gameObject()->activeSelf());
  ASSERT_TRUE(d.play().WaitFor([&] { return d.sponge()->_activ; }, 1));
  C_Dishes_0* dish = d.atSink();
  d.Soap(24);
  d.play().Tap(d.m()->c_krane->transform()->position());
  ASSERT_TRUE(d.play().WaitFor([&] { return dish->_clear && d.m()->armT() >= 1; }, 12));
  d.play().Drag(dish->transform()->position(), {1.8f, 3.2f, 0});
  EXPECT_TRUE(dish->_clear);
  d.play().Wait(0.6f);
  EXPECT_NEAR(dish->transform()->localPosition().x, 0, 1e-3f) << "back at the sink";
  d.play().Drag(dish->transform()->position(), d.m()->mh_arm->position(), 10);
  EXPECT_FALSE(dish->_clear);
  for (int i = 1; i < C_DishesMananger::kDishes; ++i) ASSERT_TRUE(d.WashOne());
  ASSERT_TRUE(d.play().WaitFor([&] { return d.m()->mh_dishesLevel[1]->activeSelf(); }, 6));
  C_Dishes_1* r = d.Ready();
  ASSERT_NE(r, nullptr);
  d.play().Drag(r->transform()->position(), {1.0f, -4.2f, 0});
  EXPECT_FALSE(r->_activ) << "gliding back";
  ASSERT_TRUE(d.RackAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::dishes));
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Leaving in the middle of the rinse stops the water.
TEST(DishesMistakes, LeavingMidRinseStopsTheWater) {
  World w(ChorePlay::Seeded(5));
  Dishes d(w);
  ASSERT_NE(d.m(), nullptr);
  ASSERT_TRUE(d.play().WaitFor([&] { return d.sponge()->_activ && d.atSink(); }, 3));
  d.Soap(24);
  d.play().Tap(d.m()->c_krane->transform()->position());
  ASSERT_TRUE(d.play().WaitFor([&] { return ChorePlay::WorkLoop() != ""; }, 1));
  d.m()->gameObject()->SetActive(false);
  w.Frames(2);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
}

// The start, the soaped dish, the rack and the end, for the eye; a pixel check that the dish
// at the sink shows and that the slots are empty at the end.
TEST(DishesPicture, FromTheSinkToTheFullRack) {
  World w(ChorePlay::Seeded(1));
  Dishes d(w);
  ASSERT_NE(d.m(), nullptr);
  ASSERT_TRUE(d.play().WaitFor([&] { return d.sponge()->_activ && d.atSink(); }, 3));
  ASSERT_TRUE(d.play().Shot("dishes_start.png"));
  const Color counter = ChorePlay::PixelAt(Renderer::frame(), {-2.4f, -4.6f, 0});
  EXPECT_GT(
      ChorePlay::Differing(Renderer::frame(), d.atSink()->transform()->position(), counter, 0.5f),
      20)
      << "the dish shows at the sink";
  C_Dishes_0* first = d.atSink();
  d.Soap(24);
  ASSERT_TRUE(d.play().Shot("dishes_soaped.png"));
  d.play().Tap(d.m()->c_krane->transform()->position());
  d.play().Wait(1);
  ASSERT_TRUE(d.play().Shot("dishes_rinse.png"));
  d.play().Wait(5);
  ASSERT_TRUE(d.play().Shot("dishes_arm.png"));
  ASSERT_TRUE(d.play().WaitFor([&] { return first->_clear && d.m()->armT() >= 1; }, 6));
  d.play().Drag(first->transform()->position(), d.m()->mh_arm->position(), 10);
  for (int i = 1; i < C_DishesMananger::kDishes; ++i) ASSERT_TRUE(d.WashOne());
  ASSERT_TRUE(d.play().WaitFor([&] { return d.m()->mh_dishesLevel[1]->activeSelf(); }, 6));
  d.play().Wait(2.5f);
  ASSERT_TRUE(d.play().Shot("dishes_rack.png"));
  ASSERT_TRUE(d.RackAll());
  d.play().Wait(0.5f);
  ASSERT_TRUE(d.play().Shot("dishes_end.png"));
  const raster::Image& end = Renderer::frame();
  const Color column = ChorePlay::PixelAt(end, {1.9f, 1.65f, 0});
  for (auto& s : d.m()->c_dishesPanel->mh_point)
    EXPECT_LT(ChorePlay::Differing(end, s->position(), column, 0.2f), 200)
        << "the slot is empty (a fading star may cross it)";
}

}  // namespace
