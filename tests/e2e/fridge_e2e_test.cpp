// The fridge chore played through the pointer driver: each product shown in the slots goes
// onto its shelf until all are in, to the recorded win; and with a child's mistakes.
#include <gtest/gtest.h>

#include <string>

#include "chores/kitchen_room_cabinet/c_fridge_mananger.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Fridge {
 public:
  explicit Fridge(World& w) : w_(w), play_(w) { m_ = play_.Open<C_FridgeMananger>("fridge"); }
  C_FridgeMananger* m() const { return m_; }
  ChorePlay& play() { return play_; }
  static vec3 ShelfOf(const C_ProductMove* p) {
    Transform* s = p->c_target->transform()->Find(p->targetName);
    return s ? s->position() : vec3(NAN);
  }
  // The first product waiting in a slot and ready, after waiting for one.
  C_ProductMove* Ready() {
    C_ProductMove* found = nullptr;
    w_.WaitUntil(
        [&] {
          for (auto& p : m_->l_usedProduct)
            if (p && p->_activ) return (found = p.get()) != nullptr;
          return false;
        },
        2);
    return found;
  }
  bool PlaceAll() {
    for (int guard = 0; guard < 20 && m_->_count > 0; ++guard) {
      C_ProductMove* p = Ready();
      if (!p) return false;
      play_.Drag(p->transform()->position(), ShelfOf(p));
      if (!w_.WaitUntil([&] { return p->transform()->parent() == p->c_target->transform(); }, 1))
        return false;
    }
    return m_->_count == 0;
  }

 private:
  World& w_;
  ChorePlay play_;
  C_FridgeMananger* m_ = nullptr;
};

class FridgeChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FridgeChore, EveryProductOntoItsShelfToTheRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Fridge f(w);
  ASSERT_NE(f.m(), nullptr);
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(f.PlaceAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::fridge));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  for (auto& p : f.m()->c_product) {
    EXPECT_TRUE(p->mh_shadow->activeSelf()) << p->gameObject()->name;
    EXPECT_FALSE(p->_activ);
  }
  w.Advance(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A product onto the wrong shelf and one let go over the slots glide back; a press on another
// product while one flies in; all still end in the fridge.
TEST_P(FridgeChore, MistakesOnTheWayStillWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Fridge f(w);
  ASSERT_NE(f.m(), nullptr);
  C_ProductMove* p = f.Ready();
  ASSERT_NE(p, nullptr);
  C_ProductMove* other = nullptr;
  for (auto& q : f.m()->c_product)
    if (q->targetName != p->targetName) other = q.get();
  f.play().Drag(p->transform()->position(), Fridge::ShelfOf(other));
  EXPECT_FALSE(p->_activ) << "gliding back";
  ASSERT_TRUE(w.WaitUntil([&] { return p->_activ; }, 1));
  EXPECT_NEAR(p->transform()->position().y, p->_usedPos->position().y, 1e-4f);
  f.play().Drag(p->transform()->position(), {0.5f, -3.6f, 0});
  ASSERT_TRUE(w.WaitUntil([&] { return p->_activ; }, 1));
  f.play().Drag(p->transform()->position(), Fridge::ShelfOf(p));
  C_ProductMove* next = nullptr;
  for (auto& q : f.m()->l_usedProduct)
    if (q.get() != p && q->_activ) next = q.get();
  ASSERT_NE(next, nullptr);
  f.play().Drag(next->transform()->position(), Fridge::ShelfOf(next));  // while p flies
  ASSERT_TRUE(f.PlaceAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::fridge));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FridgeChore, ::testing::Values(1u, 7u, 42u, 2024u));

// The start with four products in the slots, and the end: every product shows on its shelf and
// the slots are empty.
TEST(FridgePicture, TheFoodEndsOnTheShelves) {
  World w;
  Fridge f(w);
  ASSERT_NE(f.m(), nullptr);
  w.Advance(1);
  ASSERT_TRUE(f.play().Shot("fridge_start.png"));
  const raster::Image start = Renderer::frame();
  const Color column = ChorePlay::PixelAt(start, {2.05f, 1.75f, 0});  // between two slots
  for (auto& s : f.m()->mh_point)
    EXPECT_GT(ChorePlay::Differing(start, s->position(), column, 0.2f), 10) << "a product shows";
  ASSERT_TRUE(f.PlaceAll());
  w.Advance(1);
  ASSERT_TRUE(f.play().Shot("fridge_end.png"));
  const raster::Image& end = Renderer::frame();
  for (auto& s : f.m()->mh_point)
    EXPECT_EQ(ChorePlay::Differing(end, s->position(), column, 0.2f), 0) << "the slot is empty";
  for (auto& p : f.m()->c_product)
    EXPECT_GT(ChorePlay::Differing(end, p->transform()->position(),
                                   ChorePlay::PixelAt(start, p->transform()->position()), 0.2f),
              5)
        << p->gameObject()->name << " shows on its shelf";
}

}  // namespace
