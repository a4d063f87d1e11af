// The drop target: landing slots handed out one per drop, and the blinking ghost.
#include "house/toolkit/c_target.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"

using namespace engine;
using engine::testing::World;

namespace {

// A target at (0, 2, 1) whose highlight is a child with its own sprite and a back sprite.
struct Rig {
  C_Target* t;
  GameObject* ghost;
  SpriteRenderer* back;
  explicit Rig(std::vector<vec3> slots, bool myself = false) {
    GameObject* g = GameObject::Create("Target");
    g->transform()->SetPosition({0, 2, 1});
    ghost = GameObject::Create("Ghost", g->transform());
    GameObject* b = GameObject::Create("Back", ghost->transform());
    back = b->AddComponent<SpriteRenderer>();
    t = g->AddComponent<C_Target>();
    t->mh_target = ghost;
    t->mh_spriteRenderer = ghost->AddComponent<SpriteRenderer>();
    t->mh_spriteRenderer_2 = back;
    t->pos = std::move(slots);
    t->myself = myself;
    t->StartGame();
  }
  float alpha() const { return t->mh_spriteRenderer->color.a; }
};

struct Slots {
  std::vector<vec3> pos;
  std::vector<vec3> landings;  // world points of successive drops
};

void PrintTo(const Slots& s, std::ostream* os) {
  *os << s.pos.size() << " slots, " << s.landings.size() << " drops";
}

class TargetSlots : public ::testing::TestWithParam<Slots> {};

// Each drop lands where the highlight stood; the highlight then steps on, staying on the last.
TEST_P(TargetSlots, HandOutTheLandingPointsInOrder) {
  World w;
  Rig r(GetParam().pos);
  EXPECT_EQ(r.ghost->transform()->localPosition(), GetParam().pos[0]);
  for (vec3 expect : GetParam().landings) {
    vec3 got = r.t->ChangePos();
    EXPECT_NEAR(got.x, expect.x, 1e-6f);
    EXPECT_NEAR(got.y, expect.y, 1e-6f);
    EXPECT_NEAR(got.z, expect.z, 1e-6f);
  }
  r.t->StartGame();
  EXPECT_EQ(r.t->_indexPos, 0);
  EXPECT_EQ(r.ghost->transform()->localPosition(), GetParam().pos[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, TargetSlots,
    ::testing::Values(
        // One slot: every drop the same point, the highlight never moves.
        Slots{{{0, 0, 0}}, {{0, 2, 1}, {0, 2, 1}, {0, 2, 1}}},
        // Stacked plates: the first at pos[0] though the highlight then stands at pos[1].
        Slots{{{0, 0, 0}, {0, 0.2f, -0.01f}, {0, 0.4f, -0.02f}},
              {{0, 2, 1}, {0, 2.2f, 0.99f}, {0, 2.4f, 0.98f}, {0, 2.4f, 0.98f}}},
        // A third drop on a two-slot target lands on the second slot again.
        Slots{{{-1, 0, 0}, {1, 0, 0}}, {{-1, 2, 1}, {1, 2, 1}, {1, 2, 1}}}));

TEST(TargetHighlight, ShowsOnPickUpAndHidesOnRelease) {
  World w;
  Rig r({{0, 0, 0}});
  EXPECT_FALSE(r.ghost->activeSelf());
  auto sprite = std::make_shared<Sprite>();
  auto backSprite = std::make_shared<Sprite>();
  r.t->ActivGame(sprite, backSprite, {0.3f, -0.2f, 7});
  EXPECT_TRUE(r.ghost->activeSelf());
  EXPECT_EQ(r.t->mh_spriteRenderer->sprite, sprite);
  EXPECT_EQ(r.back->sprite, backSprite);
  EXPECT_EQ(r.back->transform()->localPosition(), vec3(0.3f, -0.2f, 0.05f));
  r.t->ActivGame();  // no sprites: the ones it has stay
  EXPECT_EQ(r.t->mh_spriteRenderer->sprite, sprite);
  r.t->DiactiGame();
  EXPECT_FALSE(r.ghost->activeSelf());
  EXPECT_FALSE(r.t->IsRoutineRunning("IEActiv"));

  // myself: the sprite's own object is what shows; moving still applies to mh_target.
  Rig s({{0, 0, 0}, {0, 1, 0}}, true);
  GameObject* own = GameObject::Create("Own", s.ghost->transform());
  s.t->mh_spriteRenderer = own->AddComponent<SpriteRenderer>();
  s.ghost->SetActive(true);
  s.t->StartGame();
  EXPECT_FALSE(own->activeSelf());
  EXPECT_TRUE(s.ghost->activeSelf());
  s.t->ActivGame();
  EXPECT_TRUE(own->activeSelf());
  s.t->ChangePos();
  EXPECT_EQ(s.ghost->transform()->localPosition(), vec3(0, 1, 0));
}

// From opaque down to 0.2 in about 0.8 s, then between 0.2 and 0.6, about 0.4 s each way; the
// back sprite moves by the same steps.
TEST(TargetHighlight, BlinksBetweenItsBounds) {
  World w;
  Rig r({{0, 0, 0}});
  r.back->color.a = 0.5f;
  r.t->ActivGame();
  int frames = 0;
  while (r.alpha() > 0.2f && frames < 200) {
    w.Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * w.step(), 0.8f, 2 * w.step());
  EXPECT_NEAR(r.back->color.a, 0.5f - (1 - r.alpha()), 1e-4f);
  // Rises to 0.6, falls to 0.2: a swing takes about 0.4 s.
  std::vector<float> turns;
  float last = r.alpha();
  bool up = true;
  float lo = 1, hi = 0;
  for (int i = 0; i < 150; ++i) {
    w.Frames(1);
    float a = r.alpha();
    lo = std::min(lo, a);
    hi = std::max(hi, a);
    if ((a < last) == up) {
      turns.push_back(i * w.step());
      up = !up;
    }
    last = a;
  }
  EXPECT_GT(lo, 0.2f - 2 * w.step());
  EXPECT_LT(hi, 0.6f + 2 * w.step());
  ASSERT_GE(turns.size(), 4u);
  for (size_t i = 1; i < turns.size(); ++i)
    EXPECT_NEAR(turns[i] - turns[i - 1], 0.4f, 2.5f * w.step());
}

TEST(TargetHighlight, APickUpRestartsTheBlinkAndAResetNeverStallsIt) {
  World w;
  Rig r({{0, 0, 0}});
  r.t->ActivGame();
  r.t->ActivGame();
  w.Frames(10);
  EXPECT_NEAR(r.alpha(), 1 - 10 * w.step(), 1e-4f) << "one blink, not two";

  // Down at 0.2 and rising; StartGame puts it back to 1 mid-rise: it falls again.
  w.Advance(1.0f);
  float a0 = r.alpha();
  w.Frames(1);
  ASSERT_GT(r.alpha(), a0) << "rising";
  r.t->StartGame();
  r.t->mh_target->SetActive(true);
  w.Frames(1);
  EXPECT_LT(r.alpha(), 1);
  w.Frames(1);
  EXPECT_LT(r.alpha(), 1 - w.step());

  // A later pick-up carries the alpha over: from at or below 0.2 it rises past 0.2 (its first
  // step runs inside the call), falls back for one frame, then rises.
  r.t->_color.a = 0.19f;
  r.t->ActivGame();
  EXPECT_GT(r.alpha(), 0.2f);
  w.Frames(1);
  EXPECT_LE(r.alpha(), 0.2f);
  w.Frames(1);
  EXPECT_GT(r.alpha(), 0.2f);
}

}  // namespace
