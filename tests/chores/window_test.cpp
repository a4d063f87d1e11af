// The window chore's rules on its own layout: the sponge's step gate and bubble rate, where a
// bubble appears, the bar and the 25th bubble, the release at 24 and at 25, the six wipes of a
// bubble, the rag's rest timer, and the manager's dealing of the spots.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_window_mananger.h"
#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_WindowMananger*>(DevLevel::Start("window"));
    ASSERT_NE(m, nullptr);
    sponge = m->c_washingWindow.get();
    rag = m->c_regWindow.get();
    ASSERT_TRUE(w.WaitUntil([&] { return sponge->_activ; }, 2));
    spot = m->mh_mud[0]->transform()->position();
  }
  // The finger that puts the sponge's probe point at p.
  vec3 SpongeFinger(vec3 p) const {
    const vec3 off = sponge->mh_ray->position() - sponge->transform()->position();
    return {p.x - off.x, p.y - off.y, 0};
  }
  void PressSponge() { w.Press(sponge->transform()->position()); }
  // The sponge's probe over the first spot, pressed, with one accepted step made there.
  void SpongeOnSpot() {
    PressSponge();
    w.MoveTo(SpongeFinger(spot), 1);
  }
  std::string Loop() const {
    auto& v = C_SaundMananger::mc_this->mh_LevelsSaundLong_0;
    return v->isPlaying() ? v->clip->name : "";
  }
  // Bubbles made by n accepted steps over the spot, each after a pause long enough.
  void Bubbles(int n) {
    PressSponge();
    for (int i = 0; i < n; ++i) {
      w.MoveTo(SpongeFinger(spot + vec3(i % 2 ? 0.55f : -0.55f, 0, 0)), 1);
      w.Frames(14);
    }
  }
  World w;
  C_WindowMananger* m = nullptr;
  C_WashingWindow* sponge = nullptr;
  C_RegWindow* rag = nullptr;
  vec3 spot{0};
};

struct Gate {
  float step;
  int bubbles;
};
void PrintTo(const Gate& g, std::ostream* os) { *os << "a step of " << g.step; }
class SpongeGate : public Window, public ::testing::WithParamInterface<Gate> {};

// From an accepted step over the spot, one more step of the given length across it, after
// the pause.
// The fingers sit on half units, which the screen's pixels hold exactly, so a step of 1.0 is
// exactly 1.0; the spot is put under both probe points.
TEST_P(SpongeGate, AStepOfAtLeastOneUnitIsProbed) {
  const vec3 off = sponge->mh_ray->position() - sponge->transform()->position();
  const vec3 from{0.5f, 0.5f, 0}, to{0.5f + GetParam().step, 0.5f, 0};
  Transform* s = m->mh_mud[0]->transform();
  s->SetPosition({(from.x + to.x) / 2 + off.x, from.y + off.y, s->position().z});
  sponge->mouseDragPos = {9, 9};  // the last step far away: the first move is one
  PressSponge();
  w.MoveTo(from, 1);
  ASSERT_EQ(sponge->_count, 1);
  w.Frames(14);
  w.MoveTo(to, 1);
  EXPECT_EQ(sponge->_count, GetParam().bubbles);
}

INSTANTIATE_TEST_SUITE_P(Steps, SpongeGate,
                         ::testing::Values(Gate{1.0f, 2}, Gate{0.99f, 1}, Gate{0.5f, 1},
                                           Gate{-1.0f, 2}));

TEST_F(Window, TwoStepsWithinAFifthOfASecondMakeOneBubble) {
  SpongeOnSpot();
  EXPECT_EQ(sponge->_count, 1);
  EXPECT_EQ(Loop(), "Saund/Room/Window/Washing");
  C_SaundMananger::f_SaundLongDone();
  w.Frames(3);
  w.MoveTo(SpongeFinger(spot + vec3(0.5f, 0.9f, 0)), 1);  // a step, 0.05 s later
  EXPECT_EQ(sponge->_count, 1);
  EXPECT_EQ(sponge->_bubleCount, 1);
  EXPECT_EQ(Loop(), "") << "a refused bubble plays no sound";
}

// A bubble appears 0.3 s after the hit, one unit left of where the probe point is then.
TEST_F(Window, ABubbleLandsLeftOfWhereTheSpongeIsLater) {
  SpongeOnSpot();
  C_BubleWindow* b = sponge->c_buble[0].get();
  const vec3 rest = b->transform()->position();
  w.Advance(0.1f);
  w.MoveTo(SpongeFinger(spot + vec3(0.3f, 0.2f, 0)), 1);  // under the gate: no new step
  w.Advance(0.1f);
  EXPECT_EQ(b->transform()->position(), rest) << "not yet";
  const vec3 probe = sponge->mh_ray->position();
  w.Advance(0.15f);
  EXPECT_NEAR(b->transform()->position().x, probe.x - 1, 1e-4f);
  EXPECT_NEAR(b->transform()->position().y, probe.y, 1e-4f);
  EXPECT_EQ(b->transform()->position().z, rest.z);
  w.Advance(1.2f);
  EXPECT_GT(b->mh_buble->localScale().x, 0.5f) << "grown in and pulsing";
}

// The bar shows the share of bubbles made; the 25th fills it and bursts stars once; more dirt
// makes nothing; the release sends the sponge home and out, and then the rag comes.
TEST_F(Window, TheTwentyFifthBubbleEndsTheSoaping) {
  Bubbles(12);
  EXPECT_EQ(sponge->_count, 12);
  EXPECT_NEAR(m->processBar->fillSp->size.x, m->processBar->firstSize * 12 / 25, 1e-4f);
  w.Release();
  EXPECT_FALSE(sponge->_activ);
  ASSERT_TRUE(w.WaitUntil([&] { return sponge->_activ; }, 1)) << "home, and active again";
  EXPECT_NEAR(sponge->transform()->localPosition().x, 0, 1e-4f);
  Bubbles(14);
  EXPECT_EQ(sponge->_count, 25) << "12 + 13; the 14th step finds the count full";
  EXPECT_EQ(sponge->_bubleCount, 0) << "handed out in a ring";
  EXPECT_FLOAT_EQ(m->processBar->fillSp->size.x, m->processBar->firstSize);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return rag->_activ; }, 4));
  EXPECT_FALSE(sponge->_activ);
  EXPECT_GT(sponge->transform()->position().x, 4) << "slid out the way it came";
  EXPECT_EQ(m->_count, 25);
  EXPECT_EQ(m->processBar->fillSp->size.x, 0) << "emptied for the wiping";
  for (auto& b : sponge->c_buble) EXPECT_TRUE(b->GetComponent<BoxCollider>()->enabled);
}

// From opaque: 0.85, 0.70, 0.55, 0.40, 0.25, and the sixth wipe counts the bubble and parks it.
TEST_F(Window, ABubbleTakesSixWipes) {
  C_BubleWindow* b = sponge->c_buble[3].get();
  b->_color = Color(1, 1, 1, 1);
  const float after[] = {0.85f, 0.70f, 0.55f, 0.40f, 0.25f};
  sponge->_count = 25;
  m->ActivReg();  // as if the sponge had left with its 25
  const int before = m->_count;
  for (float a : after) {
    EXPECT_FALSE(b->ClearBuble());
    EXPECT_NEAR(b->_color.a, a, 1e-6f);
  }
  b->transform()->SetLocalPosition({1, 2, 0});
  EXPECT_TRUE(b->ClearBuble());
  EXPECT_TRUE(b->IsClean());
  EXPECT_EQ(b->transform()->localPosition(), vec3(0));
  EXPECT_FALSE(b->GetComponent<BoxCollider>()->enabled);
  EXPECT_EQ(m->_count, before - 1);
  EXPECT_FALSE(b->ClearBuble()) << "counted once";
  EXPECT_EQ(m->_count, before - 1);
}

// The rag bobs while it wipes; the wipe that counts a bubble starts no bob but sets the rest
// timer; half a second after the last hit the bob eases back.
TEST_F(Window, TheRagRestsHalfASecondAfterItsLastHit) {
  m->ActivReg();
  ASSERT_TRUE(w.WaitUntil([&] { return rag->_activ; }, 2));
  C_BubleWindow* b = sponge->c_buble[0].get();
  b->EnableCollide();
  b->transform()->SetPosition({0.5f, 0.5f, b->transform()->position().z});
  b->_color.a = 0.25f;  // the next wipe counts it
  w.Press(rag->transform()->position());
  w.MoveTo({0.5f, 0.5f, 0}, 1);
  EXPECT_TRUE(b->IsClean());
  EXPECT_FALSE(rag->isRotating);
  EXPECT_GT(rag->moveTimeCnt, 0.4f);

  C_BubleWindow* c = sponge->c_buble[1].get();
  c->EnableCollide();
  c->transform()->SetPosition({1, 1, c->transform()->position().z});
  w.MoveTo({1, 1, 0}, 1);
  EXPECT_TRUE(rag->isRotating);
  EXPECT_EQ(Loop(), "Saund/Room/Window/Reg");
  w.Advance(0.3f);
  w.MoveTo({1.35f, 1, 0}, 1);  // a new hit within the half second keeps it going
  w.Advance(0.4f);
  EXPECT_TRUE(rag->isRotating);
  w.Advance(0.15f);
  EXPECT_FALSE(rag->isRotating);
  w.Advance(0.25f);
  EXPECT_NEAR(rag->render->localPosition().y, 0, 1e-4f);
  w.Release();
  EXPECT_EQ(Loop(), "");
}

// The four spots take four different places, and over many starts they take different ones.
TEST(WindowDeal, TheSpotsNeverSharePlaces) {
  std::set<std::vector<float>> deals;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    WorldOptions o;
    o.seed = seed;
    World w(o);
    auto* m = dynamic_cast<C_WindowMananger*>(DevLevel::Start("window"));
    ASSERT_NE(m, nullptr);
    std::set<std::pair<float, float>> places;
    std::vector<float> deal;
    for (auto& s : m->mh_mud) {
      places.insert({s->transform()->localPosition().x, s->transform()->localPosition().y});
      deal.push_back(s->transform()->localPosition().x);
    }
    EXPECT_EQ(places.size(), 4u) << "seed " << seed;
    deals.insert(deal);
  }
  EXPECT_GT(deals.size(), 6u);
}

}  // namespace
