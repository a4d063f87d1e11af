// The bed-making chore played through the pointer driver: the things into the basket, three
// taps on the blanket, the pillows onto the bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"
#include "chores/bedroom_loft_rooftop/c_bed_obj_muver.h"
#include "chores/bedroom_loft_rooftop/c_blanket.h"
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

class Player {
 public:
  explicit Player(World& w) : play(w) { m_ = play.Open<C_BedMananger>("bed"); }
  Player(World& w, C_BedMananger* m) : play(w), m_(m) {}
  C_BedMananger* manager() const { return m_; }
  vec3 Basket() const { return m_->mh_basket->position() + vec3(0, 1.0f, 0); }
  static vec3 PlaceOf(const C_BedObjMuver* p) { return p->c_target->transform()->position(); }
  static bool Landed(const C_BedObjMuver* m) {
    return !m->_activ && !m->IsRoutineRunning("IEUsed") && !m->IsRoutineRunning("IEReturn") &&
           m->transform()->parent() != m->mh_parent->transform();
  }
  C_Blanket* blanket() const { return m_->c_blanket.get(); }

  // Each thing on the bed into the basket, once they are all there to take.
  bool ThingsAway() {
    auto things = ChorePlay::Items(m_->c_bedObjMuver);
    if (!play.WaitAllActive(things)) return false;
    for (auto* t : things) {
      play.Drag(t, Basket());
      if (!play.WaitFor([&] { return Landed(t); }, 1.5f)) return false;
    }
    return true;
  }
  // Three taps on the blanket once it is armed.
  bool Spread() {
    if (!play.WaitFor([&] { return blanket()->_activ; }, 2)) return false;
    for (int tap = 0; tap < 3; ++tap) play.Tap(blanket()->transform()->position());
    return blanket()->_id == 3;
  }
  // The pillows onto their places once they may be taken.
  bool PillowsOn() {
    auto pillows = ChorePlay::Items(m_->goiObjs);
    if (!play.WaitAllActive(pillows)) return false;
    for (auto* pl : pillows) {
      play.Drag(pl, PlaceOf(pl));
      if (!play.WaitFor([&] { return Landed(pl); }, 1.5f)) return false;
    }
    return true;
  }
  bool PlayAll() { return ThingsAway() && Spread() && PillowsOn(); }

  ChorePlay play;

 private:
  C_BedMananger* m_ = nullptr;
};

class BedChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(BedChore, ThingsBlanketPillows) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  auto things = ChorePlay::Items(p.manager()->c_bedObjMuver);
  auto pillows = ChorePlay::Items(p.manager()->goiObjs);
  ASSERT_TRUE(p.play.WaitAllActive(things));
  for (auto* pl : pillows) EXPECT_FALSE(pl->_activ);  // the pillows wait
  const vec3 blanketAt = p.blanket()->transform()->position();
  p.play.Tap(blanketAt);  // before the bed is clear: nothing
  EXPECT_EQ(p.blanket()->_id, 0);
  for (auto* t : things) {
    p.play.Drag(t, p.Basket());
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Landed(t); }, 1.5f)) << t->gameObject()->name;
    EXPECT_NEAR(t->transform()->localPosition().y, C_BedObjMuver::kLandWithoutTarget, 1e-4f);
  }
  EXPECT_TRUE(p.blanket()->_activ);
  for (int tap = 1; tap <= 3; ++tap) {
    p.play.Tap(p.blanket()->transform()->position());
    EXPECT_EQ(p.blanket()->_id, tap);
    EXPECT_EQ(p.blanket()->mh_SpriteRenderer->sprite, p.blanket()->ms_sprite[tap]);
  }
  p.play.Tap(p.blanket()->transform()->position());  // a fourth: nothing
  EXPECT_EQ(p.blanket()->_id, 3);
  ASSERT_TRUE(p.play.WaitAllActive(pillows));
  for (auto* pl : pillows) {
    p.play.Drag(pl, Player::PlaceOf(pl));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Landed(pl); }, 1.5f)) << pl->gameObject()->name;
    EXPECT_NEAR(pl->transform()->position().x, Player::PlaceOf(pl).x, 1e-4f);
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::bed));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  p.play.Wait(1.5f);  // the basket has slid out
  EXPECT_NEAR(p.manager()->mh_basket->localPosition().x, p.manager()->ac_basketMove.Evaluate(0),
              0.05f);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A pillow pressed before the blanket is spread does nothing; a thing let go over the bed goes
// home; one dropped on a pillow place (not its goal) goes home too; the chore is still won.
TEST_P(BedChore, MistakesGoHome) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  auto things = ChorePlay::Items(p.manager()->c_bedObjMuver);
  auto pillows = ChorePlay::Items(p.manager()->goiObjs);
  ASSERT_TRUE(p.play.WaitAllActive(things));
  const vec3 pillowHome = pillows[0]->transform()->position();
  p.play.Drag(pillows[0], Player::PlaceOf(pillows[0]));
  EXPECT_NEAR(pillows[0]->transform()->position().x, pillowHome.x, 1e-5f);
  p.play.Drag(things[0], vec3(0, 3.5f, 0));
  ASSERT_TRUE(p.play.WaitFor([&] { return things[0]->_activ; }, 1));
  p.play.Drag(things[0], Player::PlaceOf(pillows[1]));
  ASSERT_TRUE(p.play.WaitFor([&] { return things[0]->_activ; }, 1));
  EXPECT_EQ(things[0]->transform()->parent(), things[0]->mh_parent->transform());
  EXPECT_EQ(p.manager()->_count, 6);
  ASSERT_TRUE(p.PlayAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::bed));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BedChore, ::testing::Values(1u, 4u, 2024u));

bool PlayBed(World& w) {
  auto* m = house_play::OpenManager<C_BedMananger>(E_Level::bed);
  return m && Player(w, m).PlayAll();
}
CHORE_WIN(bed, PlayBed);

TEST(BedPicture, StagesOfTheBed) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  auto things = ChorePlay::Items(p.manager()->c_bedObjMuver);
  ASSERT_TRUE(p.play.WaitAllActive(things));
  ASSERT_TRUE(p.play.Shot("bed_start.png"));
  for (auto* t : things) {
    p.play.Drag(t, p.Basket());
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Landed(t); }, 1.5f));
  }
  for (int tap = 0; tap < 3; ++tap) p.play.Tap(p.blanket()->transform()->position());
  p.play.Wait(1.5f);
  ASSERT_TRUE(p.play.Shot("bed_spread.png"));
  // The spread blanket's blue covers the middle of the bed.
  const Color c = ChorePlay::PixelAt(Renderer::frame(), p.blanket()->transform()->position());
  EXPECT_GT(c.b, 0.75f);
  EXPECT_LT(c.r, 0.5f);
}

}  // namespace
