// The loft-cleaning chore played through the pointer driver: the broom swept over every mud
// patch, then the sponge rubbed over every web; and the mistakes a child makes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/c_broom.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_mananger.h"
#include "chores/bedroom_loft_rooftop/c_sponge_cleaning.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// Drives a chore that is already open. It keeps a reference to the world and a plain pointer to
// the manager, so both must outlive it and the manager must not be null.
class Loft {
 public:
  Loft(World& w, C_CleaningMananger* m) : play(w), w_(w), m_(m) {}
  C_CleaningMananger* m() const { return m_; }
  C_Broom* broom() const { return m_->c_broom.get(); }
  C_SpongeCleaning* sponge() const { return m_->c_spongeCleaning.get(); }
  // Follows the manager's own order and keeps swept patches in the list, so an index means the
  // same patch throughout a test.
  std::vector<C_MudCleaning*> Patches() const {
    std::vector<C_MudCleaning*> out;
    for (int i = 0; i < C_CleaningMananger::kPatches; ++i)
      out.push_back(m_->mh_mud[i]->GetComponent<C_MudCleaning>());
    return out;
  }
  std::vector<C_Spiderweb*> Webs() const {
    std::vector<C_Spiderweb*> out;
    for (auto& web : sponge()->c_spiderweb) out.push_back(web.get());
    return out;
  }
  // Pressed where the tool is, carried onto the dirt and rubbed to and fro over it until it
  // is gone (or the time runs out), then let go.
  bool Rub(ScrubTool* tool, engine::Behaviour* dirt, float timeout = 3) {
    const vec3 at = dirt->transform()->position();
    w_.Press(tool->transform()->position());
    w_.MoveTo({at.x, at.y, 0}, 6);
    bool gone = false;
    // The timeout is counted in single-frame moves at 60 a second, so 3 seconds allow 180. Each
    // step starts from where the tool is now: ten steps of 0.02 one way, then ten back, a swing of
    // 0.2. The y stays on the dirt.
    for (int f = 0; f < timeout * 60 && !gone; ++f) {
      const float dx = (f % 20 < 10 ? 1 : -1) * 0.02f;
      const vec3 p = tool->transform()->position();
      w_.MoveTo({p.x + dx, at.y, 0}, 1);
      gone = !dirt->gameObject()->activeSelf();
    }
    w_.Release();
    return gone;
  }
  // The flag comes by reference because it changes while frames run; a copy would keep its first
  // value until the timeout. The return routine must be over too, or the tool would still be
  // moving when Rub presses at its position.
  bool Ready(ScrubTool* tool, const bool& active) {
    return play.WaitFor([&] { return active && !tool->IsRoutineRunning("IEReturn"); }, 4);
  }
  // Waits for the broom before each patch, because letting go sends it gliding home, and stops at
  // the first patch that fails.
  bool SweepAll() {
    for (C_MudCleaning* p : Patches())
      if (!Ready(broom(), broom()->_activ) || !Rub(broom(), p)) return false;
    return true;
  }
  bool WipeAll() {
    for (C_Spiderweb* web : Webs())
      if (!Ready(sponge(), sponge()->_activ) || !Rub(sponge(), web)) return false;
    return true;
  }

  ChorePlay play;

 private:
  World& w_;
  C_CleaningMananger* m_ = nullptr;
};

// Looks up the level already open in the house instead of starting one. It returns once the dirt
// is gone, which is before the win is stored, so callers still have to wait for IsDoneLevel.
bool PlayCleaning(World& w) {
  Level* l = house_play::OpenLevel(E_Level::cleaning);
  auto* m = l ? dynamic_cast<C_CleaningMananger*>(l->mananger.get()) : nullptr;
  if (!m) return false;
  Loft loft(w, m);
  return loft.SweepAll() && loft.WipeAll();
}

// Runs during static initialisation and files the function under E_Level::cleaning, where
// PlayRoomFromTheHouse finds it.
CHORE_WIN(cleaning, PlayCleaning);

WorldOptions Seeded(uint32_t seed) {
  WorldOptions o;
  o.seed = seed;
  return o;
}

// Each test and seed gets a fresh world, built before SetUp opens the chore. A failed assertion in
// SetUp keeps the test body from running, so the bodies can use m unchecked.
class CleaningChore : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    m = ChorePlay(w).Open<C_CleaningMananger>("cleaning");
    ASSERT_NE(m, nullptr);
  }
  World w{Seeded(GetParam())};
  C_CleaningMananger* m = nullptr;
};

TEST_P(CleaningChore, SweptThenWiped) {
  Loft loft(w, m);
  EXPECT_FALSE(loft.sponge()->_activ) << "the sponge waits";
  const vec3 spongeParked = loft.sponge()->transform()->localPosition();
  for (C_MudCleaning* p : loft.Patches()) {
    ASSERT_TRUE(loft.Ready(loft.broom(), loft.broom()->_activ));
    ASSERT_TRUE(loft.Rub(loft.broom(), p)) << p->gameObject()->name;
  }
  // One counter serves both halves: with the floor swept it stands at one per web, and wiping
  // takes it down to 0.
  EXPECT_EQ(m->_count, C_CleaningMananger::kWebs);
  EXPECT_EQ(loft.sponge()->transform()->localPosition(), spongeParked) << "not before 0.5 s";
  ASSERT_TRUE(loft.play.WaitFor([&] { return loft.sponge()->_activ; }, 3));
  EXPECT_TRUE(loft.broom()->_done);
  // The curve's value at 0 is the x where the tool rests off stage, so the broom counts as gone
  // once its return has ended within 0.05 of it.
  EXPECT_TRUE(loft.play.WaitFor(
      [&] {
        return !loft.broom()->IsRoutineRunning("IEReturn") &&
               std::abs(loft.broom()->transform()->localPosition().x -
                        loft.broom()->ac_startGame.Evaluate(0)) < 0.05f;
      },
      2))
      << "the broom has slid away";
  ASSERT_TRUE(loft.WipeAll());
  EXPECT_EQ(m->_count, 0);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::cleaning)) << "not before 0.5 s";
  ASSERT_TRUE(loft.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::cleaning); }, 1));
  EXPECT_TRUE(loft.sponge()->_done);
  // Gives the sponge time to slide out, and would also let a second win show up in the count
  // below.
  loft.play.Wait(2);
  EXPECT_NEAR(loft.sponge()->transform()->localPosition().x,
              loft.sponge()->ac_startGame.Evaluate(0), 0.05f);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Pressed while it slides in; swept over bare floor; let go in mid-sweep (the patch stays, half
// worn); pressed while it glides home; still held when the floor is done (it leaves the hand);
// the sponge dragged before it has come. The chore is still won once, no loop left playing.
TEST_P(CleaningChore, MistakesAChildMakes) {
  Loft loft(w, m);
  C_Broom* broom = loft.broom();
  // No Ready call comes first, so this press lands during the slide in.
  loft.play.Drag(broom->transform()->position(), vec3(0, -2, 0));  // still sliding in
  EXPECT_FALSE(broom->_activ);
  ASSERT_TRUE(loft.Ready(broom, broom->_activ));
  loft.play.Drag(broom->transform()->position(), vec3(0, -0.5f, 0), 20);  // bare floor
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  ASSERT_TRUE(loft.Ready(broom, broom->_activ));
  C_MudCleaning* first = loft.Patches()[0];
  const vec3 at = first->transform()->position();
  loft.play.Press(broom->transform()->position());
  loft.play.Carry({at.x, at.y, 0}, 6);
  // A short stroke of 0.1 over 10 frames wears the patch without finishing it, as the active and
  // alpha checks below confirm.
  loft.play.Carry({at.x + 0.1f, at.y, 0}, 10);
  EXPECT_NE(ChorePlay::WorkLoop(), "") << "the swish while it sweeps";
  loft.play.Release();
  EXPECT_EQ(ChorePlay::WorkLoop(), "") << "stopped on release";
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_LT(first->_color.a, 1);
  loft.play.Drag(broom->transform()->position(), at);  // while it glides home: not taken
  ASSERT_TRUE(loft.Ready(broom, broom->_activ));
  // Finishes the half-worn patch 0 along with 1 and 2, leaving index 3 for the held-finger case.
  // That is the last patch only while kPatches is 4.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(loft.Ready(broom, broom->_activ));
    ASSERT_TRUE(loft.Rub(broom, loft.Patches()[i])) << i;
  }
  // The last patch swept with the finger kept down: the broom leaves the hand.
  ASSERT_TRUE(loft.Ready(broom, broom->_activ));
  C_MudCleaning* last = loft.Patches()[3];
  const vec3 l = last->transform()->position();
  loft.play.Press(broom->transform()->position());
  loft.play.Carry({l.x, l.y, 0}, 6);
  // Rub is no use here because it lifts the finger. This loop swings between 0.02 either side of
  // the patch, ten frames each way, for at most 200 frames.
  for (int f = 0; f < 200 && last->gameObject()->activeSelf(); ++f)
    loft.play.Carry({l.x + (f % 20 < 10 ? 0.02f : -0.02f), l.y, 0}, 1);
  ASSERT_FALSE(last->gameObject()->activeSelf());
  loft.play.Carry({0, -2, 0}, 60);  // still down, a second later
  EXPECT_TRUE(broom->_done);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  loft.play.Release();
  ASSERT_TRUE(loft.Ready(loft.sponge(), loft.sponge()->_activ));
  ASSERT_TRUE(loft.WipeAll());
  ASSERT_TRUE(loft.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::cleaning); }, 1));
  // A drag on the finished sponge must neither start the loop again nor count a second win.
  loft.play.Drag(loft.sponge()->transform()->position(), vec3(0, 2, 0));  // after the win
  loft.play.Wait(2);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Two tests over three seeds make six runs.
INSTANTIATE_TEST_SUITE_P(Seeds, CleaningChore, ::testing::Values(1u, 5u, 2024u));

TEST(CleaningPicture, DirtyHalfSweptClean) {
  World w(ChorePlay::Portrait());
  auto* m = ChorePlay(w).Open<C_CleaningMananger>("cleaning");
  ASSERT_NE(m, nullptr);
  Loft loft(w, m);
  ASSERT_TRUE(loft.Ready(loft.broom(), loft.broom()->_activ));
  ASSERT_TRUE(loft.play.Shot("cleaning_start.png"));
  ASSERT_TRUE(loft.Rub(loft.broom(), loft.Patches()[0]));
  ASSERT_TRUE(loft.Ready(loft.broom(), loft.broom()->_activ));
  // Patch 0 is clean, patch 1 gets half worn and the others are untouched, so one picture shows
  // all three states. The point is kept for the pixel check at the end.
  const vec3 at = loft.Patches()[1]->transform()->position();
  loft.play.Press(loft.broom()->transform()->position());
  loft.play.Carry({at.x, at.y, 0}, 6);
  loft.play.Carry({at.x + 0.2f, at.y, 0}, 20);
  ASSERT_TRUE(loft.play.Shot("cleaning_sweeping.png"));
  loft.play.Release();
  ASSERT_TRUE(loft.SweepAll());
  ASSERT_TRUE(loft.Ready(loft.sponge(), loft.sponge()->_activ));
  ASSERT_TRUE(loft.Rub(loft.sponge(), loft.Webs()[0]));
  ASSERT_TRUE(loft.Ready(loft.sponge(), loft.sponge()->_activ));
  const vec3 web = loft.Webs()[1]->transform()->position();
  loft.play.Press(loft.sponge()->transform()->position());
  loft.play.Carry({web.x, web.y, 0}, 6);
  loft.play.Carry({web.x + 0.2f, web.y, 0}, 20);
  ASSERT_TRUE(loft.play.Shot("cleaning_wiping.png"));
  loft.play.Release();
  ASSERT_TRUE(loft.WipeAll());
  loft.play.Wait(2);
  ASSERT_TRUE(loft.play.Shot("cleaning_end.png"));
  // A swept patch shows the floor again.
  const Color floor = ChorePlay::PixelAt(Renderer::frame(), at + vec3(0, 0.1f, 0));
  // 0x9C is 156, about 0.61, and the tolerance of 0.05 accepts red from 144 to 168. Blue is not
  // compared.
  EXPECT_NEAR(floor.r, 0x9C / 255.0f, 0.05f);
  EXPECT_NEAR(floor.g, 0x6B / 255.0f, 0.05f);
}

}  // namespace

namespace {

C_CleaningMananger* OpenFromTheHouse(World& w) {
  return ChorePlay::OpenFromTheHouse<C_CleaningMananger>(w, RoomId::Loft, E_Level::cleaning);
}

TEST(CleaningFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(ChorePlay::Portrait());
  C_CleaningMananger* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PlayCleaning(w));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::cleaning); }, 4));
  // The end-of-level screen returns to the house by itself, hence the long limit and no tap.
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::cleaning)->_clean);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button with a patch half swept and the broom gliding home: the spot
// stays dirty, the layout is gone and the house is quiet.
TEST(CleaningFromTheHouse, LeftHalfSweptTheSpotStaysDirtyAndQuiet) {
  World w(ChorePlay::Portrait());
  C_CleaningMananger* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  Loft loft(w, m);
  ASSERT_TRUE(loft.Ready(loft.broom(), loft.broom()->_activ));
  // One patch is fully swept first, so the chore is left with real progress that must still not be
  // stored as done.
  ASSERT_TRUE(loft.Rub(loft.broom(), loft.Patches()[0]));
  ASSERT_TRUE(loft.Ready(loft.broom(), loft.broom()->_activ));
  const vec3 at = loft.Patches()[1]->transform()->position();
  w.Press(loft.broom()->transform()->position());
  w.MoveTo({at.x, at.y, 0}, 6);
  w.MoveTo({at.x + 0.2f, at.y, 0}, 10);
  // The loop has to be heard here, or the silence checked at the end would prove nothing.
  ASSERT_NE(ChorePlay::WorkLoop(), "");
  w.Release();
  // Follows the release with no Ready call, so the broom is still on its way home. Leaving closes
  // the level, so m and loft must not be used afterwards.
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(house_play::Spot(E_Level::cleaning)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::cleaning));
  EXPECT_EQ(house_play::OpenLevel(E_Level::cleaning), nullptr);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

}  // namespace
