// The loft-table chore played through the pointer driver: the lid tapped open, every tool the
// arm brings dragged into its compartment, the lid tapped shut; and the mistakes a child makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/c_instrument_mover.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_cap.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_mananger.h"
#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class ToolBox {
 public:
  ToolBox(World& w, C_TableLoftMananger* m) : play(w), m_(m) {}
  C_TableLoftMananger* m() const { return m_; }
  C_Cap* lid() const { return m_->c_cap.get(); }
  // The middle of the shut lid (it hangs down from its hinge).
  vec3 Lid() const { return lid()->transform()->position() + vec3(0, -1.0f, 0); }
  static vec3 Compartment(const C_InstrumentMover* t) {
    return t->c_target->transform()->parent()->position();
  }
  static bool Landed(const C_InstrumentMover* t) {
    return !t->_activ && !t->IsRoutineRunning("IEUsed") &&
           t->transform()->parent() == t->c_target->transform();
  }
  // The tool the arm holds out, once it may be taken.
  C_InstrumentMover* OnTheArm() const {
    for (auto& t : m_->c_instrument)
      if (t->_activ) return t.get();
    return nullptr;
  }
  bool LidWaits() const {
    return (lid()->_activ || lid()->_doneWork) &&
           lid()->GetComponent<engine::BoxCollider>()->enabled;
  }
  bool TapLid() {
    if (!play.WaitFor([&] { return LidWaits(); }, 4)) return false;
    play.Tap(Lid());
    return true;
  }
  C_InstrumentMover* WaitForTool() {
    return play.WaitFor([&] { return OnTheArm() != nullptr; }, 4) ? OnTheArm() : nullptr;
  }
  bool Place(C_InstrumentMover* t) {
    play.Drag(t->transform()->position(), Compartment(t));
    return play.WaitFor([&] { return Landed(t); }, 1.5f);
  }
  bool PlaceNext() {
    C_InstrumentMover* t = WaitForTool();
    return t && Place(t);
  }
  bool PlayAll() {
    if (!TapLid()) return false;
    for (size_t i = 0; i < m_->c_instrument.size(); ++i)
      if (!PlaceNext()) return false;
    return TapLid();
  }

  ChorePlay play;

 private:
  C_TableLoftMananger* m_ = nullptr;
};

C_TableLoftMananger* OpenLevel() {
  Level* l = house_play::OpenLevel(E_Level::tableLoft);
  return l ? dynamic_cast<C_TableLoftMananger*>(l->mananger.get()) : nullptr;
}

bool PlayTableLoft(World& w) {
  C_TableLoftMananger* m = OpenLevel();
  return m && ToolBox(w, m).PlayAll();
}

CHORE_WIN(tableLoft, PlayTableLoft);

bool ArrowOn(engine::GameObject* parent) {
  C_Arrows* a = C_Arrows::mc_this.get();
  return a && !a->mh_arrow.empty() && a->mh_arrow[0]->transform()->parent() == parent->transform();
}

bool LoopPlaying() {
  C_SaundMananger* s = C_SaundMananger::mc_this.get();
  return s && s->mh_LevelsSaundLong_0 && s->mh_LevelsSaundLong_0->isPlaying();
}

class TableLoftChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TableLoftChore, EveryToolIntoTheBoxThenTheLidShut) {
  WorldOptions o;
  o.seed = GetParam();
  World w(o);
  ChorePlay open(w);
  auto* m = open.Open<C_TableLoftMananger>("tableLoft");
  ASSERT_NE(m, nullptr);
  ToolBox box(w, m);
  const float down = m->ac_handMove.Evaluate(0), up = m->ac_handMove.Evaluate(1);
  EXPECT_TRUE(ArrowOn(box.lid()->mh_arrowParent.get()));
  EXPECT_EQ(box.lid()->mh_capSpriteRenderer->sprite, box.lid()->ms_capSprite[0]);
  ASSERT_TRUE(box.TapLid());
  EXPECT_FALSE(ArrowOn(box.lid()->mh_arrowParent.get())) << "the opening tap parks the arrow";
  std::vector<std::string> order;
  for (size_t i = 0; i < m->c_instrument.size(); ++i) {
    C_InstrumentMover* t = box.WaitForTool();
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(box.lid()->mh_capSpriteRenderer->sprite, box.lid()->ms_capSprite[1]);
    EXPECT_NEAR(m->mh_hand->localPosition().y, up, 0.05f) << "held out by the arm, up";
    EXPECT_EQ(t->transform()->parent(), m->mh_instrumentParent->transform());
    order.push_back(t->gameObject()->name);
    ASSERT_TRUE(box.Place(t)) << t->gameObject()->name;
    EXPECT_NEAR(t->transform()->position().x, ToolBox::Compartment(t).x, 1e-4f);
    EXPECT_EQ(m->_count, static_cast<int>(m->c_instrument.size() - i - 1));
    // The arm sinks out of sight before it brings the next.
    ASSERT_TRUE(box.play.WaitFor(
        [&] { return m->mh_hand->localPosition().y <= down + 0.05f || box.OnTheArm(); }, 1.5f));
  }
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), m->c_instrument.size())
      << "each tool brought once";
  ASSERT_TRUE(box.play.WaitFor([&] { return box.lid()->_doneWork; }, 2));
  EXPECT_EQ(box.OnTheArm(), nullptr) << "no tool after the last";
  EXPECT_TRUE(ArrowOn(box.lid()->mh_arrowParent.get())) << "the lid asks to be shut";
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::tableLoft));
  ASSERT_TRUE(box.TapLid());
  ASSERT_TRUE(box.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::tableLoft); }, 2));
  EXPECT_EQ(box.lid()->mh_capSpriteRenderer->sprite, box.lid()->ms_capSprite[0]);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableLoftChore, ::testing::Values(1u, 7u, 2024u));

}  // namespace

namespace {

TEST(TableLoftPicture, ShutOpenFilledShut) {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  World w(o);
  ChorePlay open(w);
  auto* m = open.Open<C_TableLoftMananger>("tableLoft");
  ASSERT_NE(m, nullptr);
  ToolBox box(w, m);
  w.Advance(0.5f);
  ASSERT_TRUE(box.play.Shot("table_loft_start.png"));
  ASSERT_TRUE(box.TapLid());
  w.Advance(0.4f);
  ASSERT_TRUE(box.play.Shot("table_loft_lid_folding.png"));
  C_InstrumentMover* t = box.WaitForTool();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(box.play.Shot("table_loft_first_tool.png"));
  ASSERT_TRUE(box.Place(t));
  ASSERT_TRUE(box.PlaceNext());
  t = box.WaitForTool();
  ASSERT_NE(t, nullptr);
  box.play.Press(t->transform()->position());
  box.play.Carry(ToolBox::Compartment(t) + vec3(0, 0.3f, 0), 10);
  w.Advance(0.3f);
  ASSERT_TRUE(box.play.Shot("table_loft_middle.png"));
  box.play.Release();
  ASSERT_TRUE(box.play.WaitFor([&] { return ToolBox::Landed(t); }, 1.5f));
  ASSERT_TRUE(box.PlaceNext());
  ASSERT_TRUE(box.play.WaitFor([&] { return box.lid()->_doneWork; }, 2));
  ASSERT_TRUE(box.play.Shot("table_loft_filled.png"));
  ASSERT_TRUE(box.TapLid());
  w.Advance(1.5f);
  ASSERT_TRUE(box.play.Shot("table_loft_end.png"));
}

}  // namespace
