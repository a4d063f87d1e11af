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
#include "foundation/player_data.h"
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

WorldOptions Seeded(uint32_t seed) {
  WorldOptions o;
  o.seed = seed;
  return o;
}

// The chore opened alone, with the seed of the case.
class TableLoftChore : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    m = ChorePlay(w).Open<C_TableLoftMananger>("tableLoft");
    ASSERT_NE(m, nullptr);
  }
  World w{Seeded(GetParam())};
  C_TableLoftMananger* m = nullptr;
};

TEST_P(TableLoftChore, EveryToolIntoTheBoxThenTheLidShut) {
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

// Taps on the box while it folds, a tool pressed while the arm rises, a drop on another tool's
// compartment, a release in mid-air, a second finger on a tool in flight and on the open box:
// none of it counts, and the chore is still won once, with no work loop left on.
TEST_P(TableLoftChore, MistakesAChildMakes) {
  ToolBox box(w, m);
  ASSERT_TRUE(box.TapLid());
  box.play.Tap(box.Lid(), 3);  // while it folds: its collider is off
  box.play.Wait(1.3f);
  EXPECT_EQ(box.lid()->_activ || box.lid()->_doneWork, false);
  // The tool rides up; pressed before the arm is up it is not taken.
  C_InstrumentMover* early = nullptr;
  for (auto& t : m->c_instrument)
    if (t->transform()->parent() == m->mh_instrumentParent->transform()) early = t.get();
  ASSERT_NE(early, nullptr) << "one tool on the arm";
  EXPECT_FALSE(early->_activ);
  box.play.Drag(early->transform()->position(), ToolBox::Compartment(early));
  EXPECT_FALSE(ToolBox::Landed(early));
  C_InstrumentMover* t = box.WaitForTool();
  ASSERT_EQ(t, early);
  // Onto another tool's compartment, then over the wall: back on the arm each time.
  C_InstrumentMover* other = nullptr;
  for (auto& o2 : m->c_instrument)
    if (o2.get() != t) other = o2.get();
  for (vec3 wrong : {ToolBox::Compartment(other), vec3(-2, 3.6f, 0)}) {
    box.play.Drag(t->transform()->position(), wrong);
    ASSERT_TRUE(box.play.WaitFor([&] { return t->_activ; }, 1));
    EXPECT_NEAR(t->transform()->position().x, t->_usedPos.x, 1e-4f);
    EXPECT_EQ(m->_count, static_cast<int>(m->c_instrument.size()));
  }
  // Let go on its place, then pressed again (and the box tapped) while it flies.
  box.play.Drag(t->transform()->position(), ToolBox::Compartment(t));
  box.play.Tap(t->transform()->position());
  box.play.Tap(box.Lid());
  ASSERT_TRUE(box.play.WaitFor([&] { return ToolBox::Landed(t); }, 1.5f));
  EXPECT_EQ(m->_count, static_cast<int>(m->c_instrument.size()) - 1);
  // A landed tool stays where it is (once the box's squash is over).
  box.play.Wait(0.5f);
  const vec3 placed = t->transform()->position();
  box.play.Drag(placed, vec3(0, -3, 0));
  EXPECT_EQ(t->transform()->position(), placed);
  for (size_t i = 1; i < m->c_instrument.size(); ++i) ASSERT_TRUE(box.PlaceNext());
  ASSERT_TRUE(box.TapLid());
  ASSERT_TRUE(box.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::tableLoft); }, 2));
  box.play.Tap(box.Lid());  // once more after the win: nothing
  box.play.Wait(1.5f);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableLoftChore, ::testing::Values(1u, 7u, 2024u));

}  // namespace

namespace {

// Bright pixels around a point: the dark box shows none, a tool in it many.
int BrightAround(vec3 at) {
  int n = 0;
  for (float dx = -0.35f; dx <= 0.35f; dx += 0.05f)
    for (float dy = -0.35f; dy <= 0.35f; dy += 0.05f) {
      const Color p = ChorePlay::PixelAt(Renderer::frame(), at + vec3(dx, dy, 0));
      if (std::max({p.r, p.g, p.b}) > 0.6f) ++n;
    }
  return n;
}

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
  const Color lid = ChorePlay::PixelAt(Renderer::frame(), box.Lid() + vec3(1, 0, 0));
  EXPECT_GT(lid.r, 0.8f) << "the red lid is shut over the box";
  EXPECT_LT(lid.g, 0.45f);
  ASSERT_TRUE(box.TapLid());
  w.Advance(0.4f);
  ASSERT_TRUE(box.play.Shot("table_loft_lid_folding.png"));
  C_InstrumentMover* t = box.WaitForTool();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(box.play.Shot("table_loft_first_tool.png"));
  for (auto& tool : m->c_instrument)
    EXPECT_LT(BrightAround(ToolBox::Compartment(tool.get())), 5) << "an empty compartment";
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
  for (auto& tool : m->c_instrument)
    EXPECT_GT(BrightAround(ToolBox::Compartment(tool.get())), 20) << tool->gameObject()->name;
  ASSERT_TRUE(box.TapLid());
  w.Advance(1.5f);
  ASSERT_TRUE(box.play.Shot("table_loft_end.png"));
}

}  // namespace

namespace {

C_TableLoftMananger* OpenFromTheHouse(World& w) {
  return ChorePlay::OpenFromTheHouse<C_TableLoftMananger>(w, RoomId::Loft, E_Level::tableLoft);
}

TEST(TableLoftFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(ChorePlay::Portrait());
  C_TableLoftMananger* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(ToolBox(w, m).PlayAll());
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::tableLoft); }, 4));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::tableLoft)->_clean);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button with a tool gliding back to the arm: the spot stays dirty,
// the layout is gone and the house is quiet.
TEST(TableLoftFromTheHouse, LeftHalfDoneTheSpotStaysDirty) {
  World w(ChorePlay::Portrait());
  C_TableLoftMananger* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  ToolBox box(w, m);
  ASSERT_TRUE(box.TapLid());
  ASSERT_TRUE(box.PlaceNext());
  C_InstrumentMover* t = box.WaitForTool();
  ASSERT_NE(t, nullptr);
  w.Press(t->transform()->position());
  w.MoveTo(vec3(0, 3.8f, 0), 6);
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(house_play::Spot(E_Level::tableLoft)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::tableLoft));
  EXPECT_EQ(house_play::OpenLevel(E_Level::tableLoft), nullptr);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

}  // namespace
