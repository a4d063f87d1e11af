// The dishes chore's rules: the sponge's bubbles (step gate, the cap of 20, a release below
// it), the tap only after the release at 20, a second play counting its dishes afresh, the arm
// sinking from where it is, the cover's colour given back after the fade, a clean dish that no
// longer bobs once taken, and a rack refill leaving a held or placed dish alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "chores/kitchen_room_cabinet/c_dishes_mananger.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "house/c_preloader.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class Dishes : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_DishesMananger*>(DevLevel::Start("dishes"));
    ASSERT_NE(m, nullptr);
    s = m->c_wispMover.get();
    ASSERT_TRUE(w.WaitUntil([&] { return s->_activ; }, 2));
  }
  C_Dishes_0* AtSink() const { return m->l_dishes_0[size_t(m->_idDishes_0)].get(); }
  // Presses the sponge and brings it onto the dish centre with one long step: the next step
  // is gated from there.
  void Onto() {
    c = AtSink()->transform()->position();
    w.Press(s->transform()->position());
    w.MoveTo(c + vec3(0, 1, 0), 3);
    w.MoveTo(c, 1);
  }
  // Strokes between the centre and `d` to its right, `legs` times; the finger stays down.
  void Legs(float d, int legs) {
    for (int i = 0; i < legs; ++i) w.MoveTo(c + vec3(i % 2 ? 0 : d, 0, 0), 1);
  }
  vec3 c{0};
  World w;
  C_DishesMananger* m = nullptr;
  C_WispMover* s = nullptr;
};

struct Scrub {
  float leg;
  int legs;
};
class SpongeSteps : public Dishes, public ::testing::WithParamInterface<Scrub> {};

// Steps under half a unit only move the sponge; every longer one over the dish makes a bubble,
// up to 20; the bar shows the share.
TEST_P(SpongeSteps, BubblesFromLongStepsOverTheDishUpToTwenty) {
  const Scrub k = GetParam();
  Onto();
  const int base = s->_count;
  Legs(k.leg, k.legs);
  const int made = k.leg < 0.5f ? base : std::min(base + k.legs, 20);
  EXPECT_EQ(s->_count, made);
  EXPECT_NEAR(s->transform()->position().x, c.x + (k.legs % 2 ? k.leg : 0), 1e-3f)
      << "follows the finger";
  w.Advance(0.5f);
  EXPECT_NEAR(s->processBar->fillSp->size.x / 4, made / 20.0f, 0.02f);
  w.Release();
}
INSTANTIATE_TEST_SUITE_P(Table, SpongeSteps,
                         ::testing::Values(Scrub{0.45f, 9}, Scrub{0.55f, 9}, Scrub{0.6f, 17},
                                           Scrub{0.6f, 30}));

TEST_F(Dishes, ReleasedBelowTwentyTheSpongeComesBackAndTheTapWaits) {
  Onto();
  for (int i = 0; s->_count < 19 && i < 40; ++i) Legs(0.6f, 1 + i % 2);
  ASSERT_EQ(s->_count, 19);
  w.Release();
  EXPECT_FALSE(s->_activ);
  w.Tap(m->c_krane->transform()->position());
  w.Advance(0.75f);
  EXPECT_TRUE(s->_activ) << "home again after 0.7 s";
  EXPECT_FALSE(m->c_krane->_activ) << "no tap before 20";
  EXPECT_FALSE(m->botNuocPs->gameObject()->activeSelf()) << "no water";
  EXPECT_EQ(s->_count, 19) << "the bubbles stay";
  Onto();
  Legs(0.6f, 2);
  w.Release();
  EXPECT_EQ(s->_count, 20);
  EXPECT_TRUE(m->c_krane->_activ);
  w.Advance(0.75f);
  EXPECT_FALSE(s->_activ) << "done with this dish";
}

// Each play counts four dishes again, whatever the last one left.
TEST_F(Dishes, ASecondPlayWashesFourDishesAgain) {
  m->_countDishes_0 = 1;
  m->l_dishes_0.resize(1);
  m->BeginGame();
  EXPECT_EQ(m->_countDishes_0, 4);
  EXPECT_EQ(m->l_dishes_0.size(), 4u);
  for (auto& d : m->c_dishes_0) EXPECT_TRUE(d->dirty());
}

// Taken while it still rises, the arm sinks from where it is.
TEST_F(Dishes, TheArmSinksFromWhereItIs) {
  m->ActivArm();
  w.Advance(0.4f);
  const float y = m->mh_arm->localPosition().y;
  const float t = m->armT();
  ASSERT_GT(t, 0.3f);
  ASSERT_LT(t, 0.5f);
  m->DiactivArm();
  w.Frames(1);
  EXPECT_LE(m->mh_arm->localPosition().y, y);
  EXPECT_NEAR(m->mh_arm->localPosition().y, y, 0.3f) << "one frame of sinking, no jump up";
  w.Advance(t + 0.1f);
  EXPECT_NEAR(m->mh_arm->localPosition().y, m->ac_armMuve.Evaluate(0), 1e-4f);
}

// The fade to the rack borrows the game's cover and gives it back as it was, also when the
// chore is left in the middle of it.
TEST_F(Dishes, TheCoverGetsItsColourBack) {
  Image* blur = m->blur.get();
  ASSERT_NE(blur, nullptr);
  const Color before = blur->color;
  for (bool leave : {false, true}) {
    m->l_dishes_0.clear();
    m->_countDishes_0 = 0;
    m->ActivDishes_0();
    w.Advance(1.9f);
    EXPECT_LT(blur->color.r, 0.01f) << "fading through black";
    if (leave) {
      m->gameObject()->SetActive(false);
    } else {
      w.Advance(2.5f);
      EXPECT_TRUE(m->mh_dishesLevel[1]->activeSelf());
    }
    EXPECT_FALSE(m->fading());
    EXPECT_EQ(blur->color, before) << (leave ? "left mid-fade" : "after the fade");
    EXPECT_FALSE(blur->gameObject()->activeSelf());
  }
}

// A clean dish taken while it bobs follows the finger alone.
TEST_F(Dishes, AGrabbedDishStopsBobbing) {
  C_Dishes_0* d = AtSink();
  ASSERT_TRUE(w.WaitUntil([&] { return d->localPosOnActiveGame.x == 0; }, 2));
  d->MoveOnWash();
  w.Advance(0.3f);
  d->_clear = true;
  const vec3 at{1.2f, 2.6f, 0};
  w.Press(d->transform()->position());
  w.MoveTo(at, 3);
  w.Advance(0.6f);
  EXPECT_NEAR(d->transform()->position().x, at.x, 1e-3f);
  EXPECT_NEAR(d->transform()->position().y, at.y, 1e-3f);
  EXPECT_FALSE(d->moveActive);
  w.Release();
}

// Seven-dish style refill on the rack: a dish in flight or on the rack, or one in the hand, is
// never pulled back by a refill.
TEST_F(Dishes, ARackRefillLeavesAFlyingOrHeldDishAlone) {
  m->mh_dishesLevel[0]->SetActive(false);
  m->mh_dishesLevel[1]->SetActive(true);
  C_DishesPanel* p = m->c_dishesPanel.get();
  p->StartGame();
  ASSERT_TRUE(w.WaitUntil([&] { return p->l_usedDishes[3]->_activ; }, 2));
  EXPECT_EQ(p->l_allDishes.size(), p->c_dishes.size() - 4);
  auto rack = [](C_Dishes_1* d) {
    return d->c_target->transform()->Find(d->nameTarget)->position();
  };
  C_Dishes_1* flying = p->l_usedDishes[0].get();
  w.Press(flying->transform()->position());
  w.MoveTo(rack(flying), 6);
  w.Release();
  flying->AcrivDishes(p->mh_point[2].get());
  ASSERT_TRUE(w.WaitUntil(
      [&] { return flying->transform()->parent() == flying->c_target->transform(); }, 1));
  w.Advance(0.6f);
  EXPECT_FALSE(flying->_activ) << "placed for good";
  EXPECT_EQ(p->_count, int(p->c_dishes.size()) - 1);

  ASSERT_TRUE(w.WaitUntil([&] { return p->l_usedDishes[1]->_activ; }, 1));
  C_Dishes_1* held = p->l_usedDishes[1].get();
  w.Press(held->transform()->position());
  w.MoveTo({-0.5f, -3.6f, 0}, 4);
  held->AcrivDishes(p->mh_point[3].get());
  w.Frames(10);
  EXPECT_NEAR(held->transform()->position().y, -3.6f, 1e-3f) << "still under the finger";
  w.Release();  // over nothing: back to the slot it was last sent to, small again
  EXPECT_FALSE(held->_activ);
  ASSERT_TRUE(w.WaitUntil([&] { return held->_activ; }, 1));
  EXPECT_NEAR(held->transform()->position().y, p->mh_point[3]->position().y, 1e-4f);
  EXPECT_FLOAT_EQ(held->transform()->localScale().x, held->startScale);
}

}  // namespace
