// The scrub brush and the dirt spots: 27 scrubs clear a spot, the 0.1-unit step gate, one spot
// per step, the wobble and its half-second timer, the rubbing loop the brush starts and stops,
// the brush staying put once all dirt is gone, and spots that return to a local place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/mud.h"

using namespace engine;
using engine::testing::World;

namespace {

class Spots : public LevelsManagerBase, public IMud {
 public:
  int cleaned = 0;
  void AddMud() override { ++cleaned; }
};

TEST(Dirt, TwentySevenScrubsClearASpotInSinglePrecision) {
  World w;
  ASSERT_TRUE(DevLevel::LoadGameScene());
  GameObject* g = GameObject::Create("Spot");
  auto* m = g->AddComponent<Mud>();
  m->spriteRenderer = g->AddComponent<SpriteRenderer>();
  auto* spots = GameObject::Create("M")->AddComponent<Spots>();
  m->ActiveGame();
  m->StartGame(spots);
  for (int i = 1; i <= 26; ++i) ASSERT_FALSE(m->Used()) << i;
  EXPECT_FLOAT_EQ(m->color.a, 0.22000045f);
  EXPECT_FLOAT_EQ(m->spriteRenderer->color.a, 0.22000045f);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_TRUE(m->Used());
  EXPECT_FLOAT_EQ(m->color.a, 0.19000044f);
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(spots->cleaned, 1);
  EXPECT_TRUE(C_SaundMananger::mc_this->mh_LevelsSaundClick_0->isPlaying()) << "the chime";

  m->ActiveGame();
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(m->spriteRenderer->color.a, 1);
  auto* bare = GameObject::Create("Bare")->AddComponent<Mud>();
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(bare->Used()) << "without a renderer it never clears";
}

TEST(Dirt, ALocalSpotGoesBackToItsLocalPlace) {
  World w;
  GameObject* tile = GameObject::Create("Tile");
  GameObject* g = GameObject::Create("Spot", tile->transform());
  g->transform()->SetLocalPosition({0.5f, 0.25f, 0});
  auto* m = g->AddComponent<Mud_local>();
  tile->transform()->SetPosition({3, 3, 0});
  g->transform()->SetLocalPosition({9, 9, 0});
  m->ActiveGame();
  EXPECT_EQ(g->transform()->position(), vec3(3.5f, 3.25f, 0));
  m->StartGame(nullptr);
  EXPECT_EQ(g->transform()->localPosition(), vec3(0.5f, 0.25f, 0));
}

// A brush at home (2, -3) over a table with spots at z 1; the probe starts 2 units behind the
// brush (z 2) and runs towards the camera.
class Scrub : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DevLevel::LoadGameScene());
    manager = GameObject::Create("Manager")->AddComponent<Spots>();
    GameObject* home = GameObject::Create("Home");
    home->transform()->SetPosition({2, -3, 0});
    GameObject* g = GameObject::Create("Brush", home->transform());
    g->SetActive(false);
    g->transform()->SetLocalPosition({1, 0, 0});
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {0.6f, 0.6f, 0.2f};
    brush = g->AddComponent<Brush>();
    brush->rayTf = g->transform();
    brush->boxCollider = box;
    brush->brushName = "brush";
    g->SetActive(true);
    brush->StartGame(manager);
    w.Advance(0.55f);
  }
  Mud* Spot(vec2 at, vec2 size = {1, 1}) {
    GameObject* g = GameObject::Create("Spot");
    g->tag = "Mud";
    g->transform()->SetPosition({at, 1});
    g->AddComponent<BoxCollider>()->size = {size, 0.2f};
    auto* m = g->AddComponent<Mud>();
    m->spriteRenderer = g->AddComponent<SpriteRenderer>();
    m->StartGame(manager);
    return m;
  }
  std::string Loop() const {
    auto& v = C_SaundMananger::mc_this->mh_LevelsSaundLong_0;
    return v->isPlaying() ? v->clip->name : "";
  }
  World w;
  Spots* manager = nullptr;
  Brush* brush = nullptr;
};

struct Stroke {
  float step;  // pointer travel per frame, in x
  int frames;
  int scrubs;  // expected wear on the spot
};
void PrintTo(const Stroke& s, std::ostream* os) { *os << s.frames << " steps of " << s.step; }

class ScrubSteps : public Scrub, public ::testing::WithParamInterface<Stroke> {};

// The first drag frame always probes (the last probe point starts at the origin).
TEST_P(ScrubSteps, OnlyStepsOfATenthOrMoreScrub) {
  Mud* m = Spot({-1, 0}, {4, 2});
  w.Press(brush->transform()->position());
  w.MoveTo({-2, 0, 0}, 1);
  const float before = m->color.a;
  for (int i = 1; i <= GetParam().frames; ++i) w.MoveTo({-2 + GetParam().step * i, 0, 0}, 1);
  EXPECT_NEAR((before - m->color.a) / 0.03f, float(GetParam().scrubs), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Gate, ScrubSteps,
                         ::testing::Values(Stroke{0.06f, 10, 5}, Stroke{0.2f, 10, 10},
                                           Stroke{0.09f, 4, 2}, Stroke{0, 10, 0}));

TEST_F(Scrub, OneSpotPerStepTheFirstPointThatHitsOne) {
  // With the brush at (-1, 0): one spot under the probe's centre, one under its (+, +) corner.
  Mud* centre = Spot({-1, 0}, {0.2f, 0.2f});
  Mud* corner = Spot({-0.7f, 0.3f}, {0.2f, 0.2f});
  w.Press(brush->transform()->position());
  w.MoveTo({-1, 0, 0}, 1);
  EXPECT_FLOAT_EQ(centre->color.a, 0.97f);
  EXPECT_FLOAT_EQ(corner->color.a, 1);
  // Only the (-, -) corner over the second spot: a corner ray alone scrubs it.
  w.MoveTo({-0.4f, 0.6f, 0}, 1);
  EXPECT_FLOAT_EQ(centre->color.a, 0.97f);
  EXPECT_FLOAT_EQ(corner->color.a, 0.97f);
}

// The wobble starts with a hit that does not clear, and stops half a second after the last
// hit even while the finger goes on over clean ground.
TEST_F(Scrub, TheWobbleStopsHalfASecondAfterTheLastHit) {
  Spot({-1, 0}, {2, 2});
  w.Press(brush->transform()->position());
  w.MoveTo({-1, 0, 0}, 1);
  EXPECT_TRUE(brush->isRotateRunning);
  EXPECT_FLOAT_EQ(brush->rotateTimeCnt, 0.5f - w.step()) << "set to 0.5, then this frame's tick";
  float x = 2;
  for (int i = 0; i < 25; ++i) w.MoveTo({x += 0.15f, 0, 0}, 1);  // clean ground
  EXPECT_TRUE(brush->isRotateRunning);
  for (int i = 0; i < 8; ++i) w.MoveTo({x += 0.15f, 0, 0}, 1);
  EXPECT_FALSE(brush->isRotateRunning);
  w.Advance(0.25f);
  EXPECT_NEAR(brush->transform()->localEulerAngles().z, 0, 0.01f);
}

TEST_F(Scrub, TheClearingScrubStartsNoWobble) {
  Mud* m = Spot({-1, 0}, {4, 2});
  m->color.a = 0.21f;
  w.Press(brush->transform()->position());
  w.MoveTo({-1, 0, 0}, 1);
  EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_EQ(manager->cleaned, 1);
  EXPECT_FALSE(brush->isRotateRunning);
}

// The brush stops the rubbing loop it started: on release and when it hides. A loop someone
// else started is left alone.
TEST_F(Scrub, TheRubbingLoopEndsWithTheStroke) {
  Spot({-1, 0}, {2, 2});
  w.Press(brush->transform()->position());
  w.MoveTo({-1, 0, 0}, 1);
  EXPECT_EQ(Loop(), "Saund/Kitchen/Table/Rub");
  w.Release();
  EXPECT_EQ(Loop(), "");
  // Later work loops are heard again.
  EXPECT_TRUE(C_SaundMananger::f_SaundLevelLong(1, 1));
  C_SaundMananger::f_SaundLongDone();

  w.Advance(1.1f);
  ASSERT_TRUE(brush->active);
  w.Press(brush->transform()->position());
  w.MoveTo({-1.3f, 0, 0}, 1);
  EXPECT_EQ(Loop(), "Saund/Kitchen/Table/Rub");
  bool hidden = false;
  brush->Hide([&] { hidden = true; });
  EXPECT_EQ(Loop(), "");
  w.Release();
  w.Advance(1.6f);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(brush->transform()->localPosition(), brush->startLocalPos);

  C_SaundMananger::f_SaundLevelLong(4, 1);  // the window's washing
  brush->StartGame(manager);
  w.Advance(0.55f);
  w.Press(brush->transform()->position());
  w.MoveTo({-0.7f, 0, 0}, 1);
  EXPECT_LT(GameObject::Find("Spot")->GetComponent<Mud>()->color.a, 0.95f) << "it scrubbed";
  w.Release();
  EXPECT_EQ(Loop(), "Saund/Room/Window/Washing");
}

TEST_F(Scrub, OnceAllDirtIsGoneTheBrushStaysPut) {
  w.Press(brush->transform()->position());
  w.MoveTo({0, 0, 0}, 3);
  w.Release();
  EXPECT_FALSE(brush->active);
  w.Advance(1.05f);
  EXPECT_TRUE(brush->active);
  manager->isDoneMud = true;
  w.Press(brush->transform()->position());
  w.MoveTo({0, 0, 0}, 3);
  w.Release();
  w.Advance(1.5f);
  EXPECT_FALSE(brush->active);
  EXPECT_EQ(brush->transform()->localPosition(), vec3(0));
}

// The brush works on any surface tagged "Mud", not only on spots: a web wears by the brush's
// amount and reports itself; an untagged one is not dirt.
class Web : public Behaviour, public ToolSurface {
 public:
  float left = 0.1f;
  int clears = 0;
  bool Apply(float a) override {
    if (IsClean()) return false;
    left -= a;
    if (!IsClean()) return false;
    ++clears;
    gameObject()->SetActive(false);
    return true;
  }
  float Progress() const override { return 1 - left / 0.1f; }
  bool IsClean() const override { return left <= 0; }
};

TEST_F(Scrub, AnySurfaceTaggedAsDirtIsWornByTheBrush) {
  GameObject* g = GameObject::Create("Web");
  g->tag = "Mud";
  g->transform()->SetPosition({-1, 0, 1});
  g->AddComponent<BoxCollider>()->size = {2, 2, 0.2f};
  auto* web = g->AddComponent<Web>();
  GameObject* u = GameObject::Create("Untagged");
  u->transform()->SetPosition({-1, 4, 1});
  u->AddComponent<BoxCollider>()->size = {2, 2, 0.2f};
  auto* other = u->AddComponent<Web>();
  w.Press(brush->transform()->position());
  for (int i = 0; i < 6; ++i) w.MoveTo({-1.2f + 0.15f * (i % 2), 0, 0}, 1);
  EXPECT_EQ(web->clears, 1);
  EXPECT_FALSE(g->activeSelf());
  for (int i = 0; i < 6; ++i) w.MoveTo({-1.2f + 0.15f * (i % 2), 4, 0}, 1);
  EXPECT_FLOAT_EQ(other->left, 0.1f);

  Mud* m = Spot({-1, 0}, {2, 2});
  EXPECT_EQ(ToolSurface::Of(m->gameObject()), m);
  EXPECT_FLOAT_EQ(m->Progress(), 0);
  for (int i = 0; i < 13; ++i) m->Used();
  EXPECT_NEAR(m->Progress(), 0.39f / 0.8f, 1e-5f);
  EXPECT_FALSE(m->IsClean());
  for (int i = 0; i < 14; ++i) m->Used();
  EXPECT_TRUE(m->IsClean());
  EXPECT_EQ(m->Progress(), 1);
}

TEST_F(Scrub, DustPuffsUnderTheProbePointOfTheSpotsKind) {
  GameObject* pool = GameObject::Create("Dust");
  pool->SetActive(false);
  auto* d = pool->AddComponent<Dusts>();
  GameObject* puff = GameObject::Create("Puff", pool->transform());
  puff->transform()->SetPosition({0, 0, -2});
  auto* ps = puff->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  d->particles = {ps};
  pool->SetActive(true);
  brush->dust2 = d;
  Mud* m = Spot({-1, 0}, {2, 2});
  m->dustId = 2;
  w.Press(brush->transform()->position());
  w.MoveTo({-1, 0, 0}, 1);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->transform()->position(), vec3(-1, 0, -2));
}

}  // namespace
