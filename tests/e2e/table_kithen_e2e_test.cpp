// The kitchen-table chore played through the pointer driver: every piece of tableware onto
// its place on the salver, then the rag over the four stains, to the recorded win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_table_kithen_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_kithen_tools.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Table {
 public:
  explicit Table(World& w) : w_(w), play_(w) {
    m_ = play_.Open<C_TableKithenMananger>("tableKithen");
  }
  C_TableKithenMananger* m() const { return m_; }
  ChorePlay& play() { return play_; }
  C_RegKithen* rag() const { return m_->c_regKithen.get(); }
  static vec3 SlotOf(const C_Dishes_3* d) {
    Transform* s = d->c_target->transform()->Find(d->_name);
    return s ? s->position() : vec3(NAN);
  }
  static bool Placed(const C_Dishes_3* d) {
    return !d->_activ && d->transform()->parent() == d->mh_parent->transform();
  }
  bool SalverIn() {
    return w_.WaitUntil([&] { return m_->mh_salver->localPosition().x == 0; }, 2);
  }
  bool PlaceAll() {
    if (!SalverIn()) return false;
    for (auto& ref : m_->c_dishes) {
      C_Dishes_3* d = ref.get();
      if (!w_.WaitUntil([&] { return d->_activ || Placed(d); }, 2)) return false;
      if (Placed(d)) continue;
      play_.Drag(d->transform()->position(), SlotOf(d));
      if (!w_.WaitUntil([&] { return Placed(d); }, 1)) return false;
    }
    return true;
  }
  // The rag to and fro over each stain until it is gone, held all the while.
  bool WipeAll() {
    if (!w_.WaitUntil([&] { return rag()->_activ; }, 3)) return false;
    w_.Press(rag()->transform()->position());
    for (auto& s : m_->c_mud) {
      const vec3 at = s->transform()->position();
      for (int i = 0; i < 40 && s->gameObject()->activeSelf(); ++i)
        w_.MoveTo({at.x + (i % 2 ? 0.3f : -0.3f), at.y, 0}, 1);
    }
    return m_->_count == -4;
  }

 private:
  World& w_;
  ChorePlay play_;
  C_TableKithenMananger* m_ = nullptr;
};

class TableKithenChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TableKithenChore, TablewareThenStainsToTheRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Table t(w);
  ASSERT_NE(t.m(), nullptr);
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(t.PlaceAll());
  EXPECT_EQ(t.m()->_count, 0);
  for (auto& s : t.m()->c_mud) EXPECT_FLOAT_EQ(s->_color.a, 1) << "untouched until the rag";
  ASSERT_TRUE(t.WipeAll());
  EXPECT_EQ(ChorePlay::WorkLoop(), "") << "the rubbing stops with the chore, finger still down";
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::tableKithen));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Release();
  w.Advance(2);
  EXPECT_LT(t.rag()->transform()->position().x, -3) << "the rag has slid out";
  EXPECT_GT(t.m()->mh_salver->position().x, 4) << "the salver took the tableware away";
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A child's mistakes: a piece on another piece's place, one let go over the table, a press on
// a piece while another flies, the rag let go and pressed at once while it glides home; the
// chore is still won.
TEST_P(TableKithenChore, MistakesOnTheWayStillWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Table t(w);
  ASSERT_NE(t.m(), nullptr);
  auto& d = t.m()->c_dishes;
  ASSERT_TRUE(t.SalverIn());
  t.play().Drag(d[0]->transform()->position(), Table::SlotOf(d[1].get()));
  EXPECT_FALSE(d[0]->_activ) << "gliding back";
  t.play().Drag(d[1]->transform()->position(), {0, -1.8f, 0});
  EXPECT_FALSE(d[1]->_activ);
  ASSERT_TRUE(w.WaitUntil([&] { return d[0]->_activ && d[1]->_activ; }, 1.5f));
  EXPECT_EQ(t.m()->_count, 5);
  t.play().Drag(d[2]->transform()->position(), Table::SlotOf(d[2].get()));
  t.play().Drag(d[3]->transform()->position(), Table::SlotOf(d[3].get()));  // while 2 flies
  ASSERT_TRUE(t.PlaceAll());
  ASSERT_TRUE(w.WaitUntil([&] { return t.rag()->_activ; }, 3));
  const vec3 at = t.m()->c_mud[0]->transform()->position();
  w.Press(t.rag()->transform()->position());
  for (int i = 0; i < 4; ++i) w.MoveTo({at.x + (i % 2 ? 0.3f : -0.3f), at.y, 0}, 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "Saund/Kitchen/Table/Rub");
  w.Release();
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(t.rag()->_activ) << "the kitchen rag cannot be taken while it glides home";
  ASSERT_TRUE(t.WipeAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::tableKithen));
  w.Release();
  w.Advance(2);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableKithenChore, ::testing::Values(1u, 7u, 42u, 2024u));

TEST(TableKithenLeave, LeavingMidWipeStopsTheRubbing) {
  World w;
  Table t(w);
  ASSERT_NE(t.m(), nullptr);
  ASSERT_TRUE(t.PlaceAll());
  ASSERT_TRUE(w.WaitUntil([&] { return t.rag()->_activ; }, 3));
  const vec3 at = t.m()->c_mud[1]->transform()->position();
  w.Press(t.rag()->transform()->position());
  for (int i = 0; i < 4; ++i) w.MoveTo({at.x + (i % 2 ? 0.3f : -0.3f), at.y, 0}, 1);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Kitchen/Table/Rub");
  t.m()->gameObject()->SetActive(false);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Release();
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Pictures at the start, with the tableware on the salver, and at the end; the pixels pin a
// stain that shows until the rag takes it and a bare table at the end.
TEST(TableKithenPicture, StainsShowThenTheTableIsBare) {
  World w;
  Table t(w);
  ASSERT_NE(t.m(), nullptr);
  w.Advance(1.5f);
  ASSERT_TRUE(t.play().Shot("table_kitchen_start.png"));
  const raster::Image start = Renderer::frame();
  ASSERT_TRUE(t.PlaceAll());
  w.Advance(0.3f);
  ASSERT_TRUE(t.play().Shot("table_kitchen_salver.png"));
  ASSERT_TRUE(t.WipeAll());
  w.Release();
  w.Advance(2);
  ASSERT_TRUE(t.play().Shot("table_kitchen_end.png"));
  const raster::Image& end = Renderer::frame();
  const Color wood = ChorePlay::PixelAt(start, {0, -0.2f, 0});
  for (auto& s : t.m()->c_mud) {
    const vec3 p = s->transform()->position();
    const Color stain = ChorePlay::PixelAt(start, p);
    EXPECT_LT(ChorePlay::Differing(start, p, stain, 0.2f), 20) << s->gameObject()->name;
    EXPECT_EQ(ChorePlay::Differing(end, p, wood, 0.2f), 0) << s->gameObject()->name;
  }
}

}  // namespace
