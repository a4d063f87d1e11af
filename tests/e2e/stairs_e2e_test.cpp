// The stairs repair played through the pointer driver: three planks from the plank button onto
// the gaps, a nail or a screw onto each of the six marks, then the hammer held on each nail and
// the screwdriver rubbed round on each screw, to the recorded win. And with a child's mistakes
// on the way, and left half done through the return button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"
#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "chores/bedroom_loft_rooftop/stairs_plank_nail.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/player_data.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

std::string Loop() { return ChorePlay::WorkLoop(); }

vec3 At(const Component* c) { return c->transform()->position(); }

// A child's hand on the stairs; every step waits for what it needs and says whether it worked.
class Stairs {
 public:
  Stairs(World& w, C_StairsMananger* m) : w(w), m(m) {}
  World& w;
  C_StairsMananger* m;

  C_StepInstrument* plank() const { return m->c_stepInstrument.get(); }
  C_Nail* nail() const { return m->c_nail.get(); }
  C_Hammer* hammer() const { return m->c_hammer.get(); }
  C_Screwdriver* driver() const { return m->c_screwdriver.get(); }
  C_InstrumentSelection* Button(int id) const {
    for (auto& b : m->c_instrumentSelection)
      if (b->_idInstrument == id) return b.get();
    return nullptr;
  }
  bool Wait(const std::function<bool()>& c, float s = 3) { return w.WaitUntil(c, s); }

  // Pressed on its button, carried there, let go.
  void Carry(C_InstrumentSelection* b, vec3 to) {
    w.Press(At(b));
    w.MoveTo(to, 8);
    w.Release();
  }
  bool LayPlank(C_StepTarget* step) {
    C_InstrumentSelection* b = Button(0);
    if (!Wait([&] { return b->_activ && !plank()->flying(); })) return false;
    Carry(b, At(step));
    return Wait([&] { return step->laid() && !plank()->flying(); }, 1);
  }
  bool LayPlanks() {
    for (auto& s : plank()->c_stepTarget)
      if (!s->laid() && !LayPlank(s.get())) return false;
    return true;
  }
  // The finger that puts the nail box's tip on a point.
  vec3 NailFinger(vec3 p) const {
    const vec3 off = nail()->mh_ray->position() - At(nail());
    return {p.x - off.x, p.y - off.y, 0};
  }
  bool Place(C_MarkTarget* mark, int kind) {
    C_InstrumentSelection* b = Button(kind + 1);
    if (!Wait([&] { return b->_activ && !nail()->flying(); })) return false;
    Carry(b, NailFinger(At(mark)));
    return Wait([&] { return mark->_idBolt == kind && !nail()->flying(); }, 1);
  }
  bool PlaceAll(const std::vector<int>& kinds) {
    for (size_t i = 0; i < kinds.size(); ++i)
      if (!Place(nail()->c_markTarget[i].get(), kinds[i])) return false;
    return true;
  }
  // The tool tray in, with its tools at rest.
  bool ToolsReady() {
    return Wait([&] {
      return m->IsFullNail() && !m->IsRoutineRunning("IEPanel_0_Diactiv") &&
             !m->IsRoutineRunning("IEPanel_1_Activ") && !hammer()->returning() &&
             !driver()->returning();
    });
  }
  vec3 HammerFinger(vec3 p) const {
    const vec3 off = hammer()->mh_ray->position() - At(hammer());
    return {p.x - off.x, p.y - off.y, 0};
  }
  // Every nail: the hammer taken from its place and held on each until it is in. Held through
  // (one touch for all) or let go after each nail.
  bool DriveNails(bool holdThrough) {
    if (hammer()->l_allMark.empty()) return true;
    if (!ToolsReady()) return false;
    w.Press(At(hammer()));
    while (!hammer()->l_allMark.empty()) {
      C_MarkTarget* nailAt = hammer()->l_allMark.front();
      w.MoveTo(HammerFinger(At(nailAt)), 1);
      if (!Wait([&] { return nailAt->done(); }, 4)) return false;
      if (!holdThrough && !hammer()->l_allMark.empty()) {
        w.Release();
        if (!Wait([&] { return !hammer()->returning() && !hammer()->_activ; })) return false;
        w.Press(At(hammer()));
      }
    }
    w.Release();
    return Wait([&] { return !hammer()->returning(); });
  }
  // Rubbed round and round over the staircase until the screw is tight.
  bool Rub(C_MarkTarget* screw) {
    const vec3 c = At(screw);
    for (int i = 0; i < 40 && !screw->done(); ++i)
      w.MoveTo(c + vec3(i % 2 ? 0.4f : -0.4f, i % 2 ? 0.3f : -0.3f, 0), 4);
    return screw->done();
  }
  bool TurnScrews() {
    if (driver()->l_allMark.empty()) return true;
    if (!ToolsReady()) return false;
    w.Press(At(driver()));
    while (!driver()->l_allMark.empty()) {
      C_MarkTarget* screw = driver()->l_allMark.front();
      w.MoveTo(At(screw), 1);
      if (!Wait([&] { return driver()->_used; }, 1) || !Rub(screw)) return false;
    }
    w.Release();
    return Wait([&] { return !driver()->returning(); });
  }
  bool Won() {
    return Wait([] { return PlayerData::IsDoneLevel(E_Level::stairs); }, 3);
  }
};

// The nails and screws a child picks: some of each, in an order drawn from the seed.
std::vector<int> Kinds(uint32_t seed) {
  std::vector<int> k = {0, 1, 0, 1, 0, 1};
  std::rotate(k.begin(), k.begin() + seed % 3, k.end());
  return k;
}

bool PlayStairs(World& w) {
  Level* l = house_play::OpenLevel(E_Level::stairs);
  auto* m = l ? dynamic_cast<C_StairsMananger*>(l->mananger.get()) : nullptr;
  if (!m) return false;
  Stairs s(w, m);
  return s.LayPlanks() && s.PlaceAll({0, 1, 1, 0, 0, 1}) && s.DriveNails(true) && s.TurnScrews() &&
         s.Won();
}

}  // namespace

CHORE_WIN(stairs, PlayStairs);

namespace {

class StairsChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(StairsChore, PlanksNailsScrewsHammerScrewdriver) {
  WorldOptions o;
  o.seed = GetParam();
  World w(o);
  ChorePlay play(w);
  auto* m = play.Open<C_StairsMananger>("stairs");
  ASSERT_NE(m, nullptr);
  Stairs s(w, m);
  EXPECT_FALSE(s.Button(0)->_activ);  // until the tray is in
  ASSERT_TRUE(s.LayPlanks());
  EXPECT_EQ(m->_idStepWork, 3);
  EXPECT_EQ(m->_stepInstrument, 1);
  EXPECT_FALSE(s.Button(0)->_activ);
  EXPECT_TRUE(s.Button(1)->_activ && s.Button(2)->_activ);  // nails and screws both
  ASSERT_TRUE(s.PlaceAll(Kinds(GetParam())));
  EXPECT_TRUE(m->IsFullNail());
  ASSERT_TRUE(s.ToolsReady());
  EXPECT_TRUE(s.Button(3)->_activ && s.Button(4)->_activ);
  EXPECT_EQ(s.hammer()->l_allMark.size(), 3u);
  EXPECT_EQ(s.driver()->l_allMark.size(), 3u);
  ASSERT_TRUE(s.DriveNails(GetParam() % 2 == 0));
  EXPECT_FALSE(s.Button(3)->_activ);
  EXPECT_EQ(Loop(), "");
  ASSERT_TRUE(s.TurnScrews());
  EXPECT_EQ(Loop(), "");
  ASSERT_TRUE(s.Won());
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  for (auto& k : s.nail()->c_markTarget) EXPECT_TRUE(k->done());
  w.Advance(1.5f);  // the tool tray has slid out, its tools gone
  EXPECT_FALSE(s.hammer()->gameObject()->activeSelf());
  EXPECT_NEAR(m->mh_panel_1->localPosition().x, m->ac_panel_1_move.Evaluate(0), 0.05f);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StairsChore, ::testing::Values(1u, 2u, 2027u));

// Only nails, or only screws: the other tool has no work and the chore ends with the one.
TEST(StairsChoreOneKind, AllNailsOrAllScrews) {
  for (int kind : {0, 1}) {
    World w;
    ChorePlay play(w);
    auto* m = play.Open<C_StairsMananger>("stairs");
    ASSERT_NE(m, nullptr);
    Stairs s(w, m);
    ASSERT_TRUE(s.LayPlanks());
    ASSERT_TRUE(s.PlaceAll(std::vector<int>(6, kind)));
    ASSERT_TRUE(s.ToolsReady());
    EXPECT_EQ(s.Button(3)->_activ, kind == 0) << kind;
    EXPECT_EQ(s.Button(4)->_activ, kind == 1) << kind;
    ASSERT_TRUE(kind == 0 ? s.DriveNails(true) : s.TurnScrews()) << kind;
    EXPECT_TRUE(s.Won()) << kind;
    EXPECT_EQ(ChorePlay::Errors(), 0);
  }
}

// A plank let go in mid-air falls; taken again while it falls it follows the finger; one let go
// over a laid step falls too; a nail on a mark that has its head falls; a press on nothing while
// a plank flies changes nothing; before the last mark the hammer does not answer; a hammer
// let go while it strikes finishes the nail first. The chore is still won.
TEST(StairsMistakes, StillWon) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<C_StairsMananger>("stairs");
  ASSERT_NE(m, nullptr);
  Stairs s(w, m);
  C_StepInstrument* plank = s.plank();
  ASSERT_TRUE(s.Wait([&] { return s.Button(0)->_activ; }));
  s.Carry(s.Button(0), vec3(-2, 3.5f, 0));  // over nothing
  EXPECT_TRUE(plank->falling());
  w.Advance(0.3f);
  const float fell = At(plank).y;
  w.Press(At(s.Button(0)));  // taken anew while it falls
  w.Frames(1);
  EXPECT_FALSE(plank->falling());
  EXPECT_NEAR(At(plank).y, At(s.Button(0)).y, 0.01f);
  EXPECT_LT(fell, 3.5f);
  C_StepTarget* first = plank->c_stepTarget[0].get();
  w.MoveTo(At(first), 8);
  w.Release();
  w.Tap(vec3(2, 3, 0));  // a second touch while it flies: nothing
  ASSERT_TRUE(s.Wait([&] { return first->laid() && !plank->flying(); }, 1));
  EXPECT_EQ(m->_idStepWork, 1);
  s.Carry(s.Button(0), At(first));  // onto the laid step
  EXPECT_TRUE(plank->falling());
  EXPECT_EQ(m->_idStepWork, 1);
  ASSERT_TRUE(s.LayPlanks());
  C_MarkTarget* mark0 = s.nail()->c_markTarget[0].get();
  ASSERT_TRUE(s.Place(mark0, 0));
  s.Carry(s.Button(2), s.NailFinger(At(mark0)));  // a screw on the nail's mark
  EXPECT_TRUE(s.nail()->falling());
  EXPECT_EQ(mark0->_idBolt, 0);
  EXPECT_EQ(m->_idMark, 1);
  // The hammer before the last mark: a press on its place does nothing (the tray is out).
  w.Tap(At(s.hammer()));
  EXPECT_FALSE(s.hammer()->_activ);
  for (size_t i = 1; i < 6; ++i) ASSERT_TRUE(s.Place(s.nail()->c_markTarget[i].get(), i % 2));
  ASSERT_TRUE(s.ToolsReady());
  // Let go while striking: the nail is still driven in, then the hammer flies home.
  w.Press(At(s.hammer()));
  w.MoveTo(s.HammerFinger(At(mark0)), 1);
  ASSERT_TRUE(s.Wait([&] { return s.hammer()->_usedInstrument; }, 1));
  w.Release();
  EXPECT_TRUE(s.hammer()->_usedInstrument);
  ASSERT_TRUE(s.Wait([&] { return mark0->done(); }, 4));
  EXPECT_EQ(mark0->blows(), C_MarkTarget::kBlows);
  ASSERT_TRUE(s.Wait([&] { return s.hammer()->returning(); }, 0.2f));
  // While the hammer flies home a press on it does not take it.
  w.Press(At(s.hammer()));
  w.Frames(1);
  EXPECT_FALSE(s.hammer()->_activ);
  w.Release();
  ASSERT_TRUE(s.DriveNails(false));
  // A rub straight across turns nothing; round it does.
  ASSERT_TRUE(s.ToolsReady());
  C_MarkTarget* screw = s.driver()->l_allMark.front();
  w.Press(At(s.driver()));
  w.MoveTo(At(screw), 1);
  ASSERT_TRUE(s.Wait([&] { return s.driver()->_used; }, 1));
  w.Frames(1);  // the first frame over the pad, with nothing to compare, turns once
  const float head = screw->mh_bolt->localScale().x;
  for (int i = 0; i < 8; ++i) w.MoveTo(At(screw) + vec3(i % 2 ? 0.5f : -0.5f, 0, 0), 4);
  EXPECT_FLOAT_EQ(screw->mh_bolt->localScale().x, head);
  ASSERT_TRUE(s.Rub(screw));
  w.Release();
  ASSERT_TRUE(s.TurnScrews());
  EXPECT_TRUE(s.Won());
  EXPECT_EQ(Loop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button while the hammer strikes: the house is quiet and the layout
// gone.
TEST(StairsMistakes, LeftWhileHammering) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<C_StairsMananger>("stairs");
  ASSERT_NE(m, nullptr);
  Stairs s(w, m);
  ASSERT_TRUE(s.LayPlanks());
  ASSERT_TRUE(s.PlaceAll(std::vector<int>(6, 0)));
  ASSERT_TRUE(s.ToolsReady());
  w.Press(At(s.hammer()));
  w.MoveTo(s.HammerFinger(At(s.hammer()->l_allMark.front())), 1);
  ASSERT_TRUE(
      s.Wait([] { return Loop() == "Saund/Loft/Stairs/Hammer" || !PlayerData::Sound(); }, 2));
  w.Release();
  ASSERT_TRUE(s.Wait([] { return C_ReturnButton::mc_thic && C_ReturnButton::mc_thic->_activ; }, 2));
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  ASSERT_TRUE(s.Wait([] { return !house_play::OpenLevel(E_Level::stairs); }, 6));
  EXPECT_EQ(Loop(), "");
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::stairs));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The pictures of the chore: the gaps, the laid planks with their marks, the tools at work.
TEST(StairsPicture, StagesOfTheStairs) {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  World w(o);
  ChorePlay play(w);
  auto* m = play.Open<C_StairsMananger>("stairs");
  ASSERT_NE(m, nullptr);
  Stairs s(w, m);
  ASSERT_TRUE(s.Wait([&] { return s.Button(0)->_activ; }));
  w.Advance(0.5f);
  ASSERT_TRUE(play.Shot("stairs_start.png"));
  C_StepTarget* step = s.plank()->c_stepTarget[1].get();
  const Color gap = ChorePlay::PixelAt(Renderer::frame(), At(step));
  ASSERT_TRUE(s.LayPlanks());
  s.w.Press(At(s.Button(1)));
  s.w.MoveTo(vec3(0.8f, 2.5f, 0), 8);
  w.Frames(20);
  ASSERT_TRUE(play.Shot("stairs_planks.png"));  // a nail in hand, the marks blinking
  w.Release();
  const Color laid = ChorePlay::PixelAt(Renderer::frame(), At(step) + vec3(0.3f, 0, 0));
  EXPECT_GT(laid.r, gap.r + 0.2f) << "the laid plank is lighter than the gap";
  ASSERT_TRUE(s.PlaceAll({0, 1, 0, 1, 0, 1}));
  ASSERT_TRUE(s.ToolsReady());
  w.Press(At(s.hammer()));
  w.MoveTo(s.HammerFinger(At(s.hammer()->l_allMark.front())), 1);
  w.Advance(0.6f);
  ASSERT_TRUE(play.Shot("stairs_hammer.png"));
  w.Release();
  ASSERT_TRUE(s.DriveNails(true));
  ASSERT_TRUE(s.TurnScrews());
  ASSERT_TRUE(s.Won());
  w.Advance(1.2f);
  ASSERT_TRUE(play.Shot("stairs_end.png"));
}

}  // namespace

namespace {

// From its spot in the loft, won through its registered play, and back in the house.
class LoftChoreFromTheHouse : public ::testing::TestWithParam<E_Level> {};

TEST_P(LoftChoreFromTheHouse, WonFromItsSpot) {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  World w(o);
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = ToString(RoomId::Loft);
  ASSERT_TRUE(house_play::BootHouse(w));
  house_play::UseReturningEndScreen();
  ASSERT_TRUE(house_play::OpenFromSpot(w, GetParam()));
  const chore_wins::Win* win = chore_wins::Find(GetParam());
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE((*win)(w));
  EXPECT_TRUE(PlayerData::IsDoneLevel(GetParam()));
  // Back in the house through the end-of-level screen (a stand-in that returns by itself).
  EXPECT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(GetParam())->_clean);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(StairsAndShelf, LoftChoreFromTheHouse,
                         ::testing::Values(E_Level::stairs, E_Level::shelf));

}  // namespace
