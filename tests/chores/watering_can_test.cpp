// The watering can: it comes in and takes the finger, pours on a plant it has not watered (the
// spray never on the same point twice running when a plant has three or more), comes back under
// a finger still down or home, reports each plant once, and never starts its loop after the
// chore has stopped it.
#include "chores/bathroom_game_greenhouse/watering_can.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/skeleton.h"
#include "engine/testing/world.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// Stops the loop with each report, as the chores do.
class Garden : public LevelsManagerBase, public IDoneTuoiNuoc {
 public:
  std::vector<BinhNuocTarget*> watered;
  std::vector<float> at;  // when each report came
  void DoneTuoiNuoc(BinhNuocTarget* t) override {
    watered.push_back(t);
    at.push_back(Time::time);
    C_SaundMananger::f_SaundLongDone();
  }
};

bool LoopOn() { return C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying(); }

std::shared_ptr<SkeletonData> CanSkeleton(float pour) {
  nlohmann::json j = {
      {"slots", {"body"}},
      {"setup", {{"body", "emoji:🫖"}}},
      {"animations", {{{"name", "1"}, {"duration", 1}}, {{"name", "2"}, {"duration", pour}}}}};
  return SkeletonData::Parse(j, "can", "test");
}

// A can at home (0, -3) and plants along y = 1, each with its spray points.
class Can : public ::testing::Test {
 protected:
  void Build(float pour = 1.0f, std::vector<int> points = {3, 3}) {
    ASSERT_TRUE(DevLevel::LoadGameScene());
    garden = GameObject::Create("Garden")->AddComponent<Garden>();
    GameObject* home = GameObject::Create("Home");
    home->transform()->SetPosition({0, -3, 0});
    GameObject* spray = GameObject::Create("Spray");
    spray->transform()->SetPosition({0, 0, -2});
    auto* ps = spray->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    GameObject* g = GameObject::Create("Can", home->transform());
    g->SetActive(false);
    g->transform()->SetLocalPosition({3, 0, 0});
    auto* anim = g->AddComponent<SkeletonAnimation>();
    anim->skeletonDataAsset = CanSkeleton(pour);
    anim->animationName = "1";
    anim->loop = true;
    g->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
    can = g->AddComponent<BinhNuoc>();
    can->anim = anim;
    can->collideName1 = "Pot";
    can->collideName2 = "Bed";
    can->waterPs = ps;
    g->SetActive(true);
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = GameObject::Create(i % 2 ? "Bed" : "Pot");
      p->SetActive(false);
      p->transform()->SetPosition({-2.0f + 2.0f * i, 1, -1});
      p->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.2f};
      GameObject* pour = GameObject::Create("PourPoint", p->transform());
      pour->transform()->SetLocalPosition({-0.8f, 1, 0});
      for (int k = 0; k < points[i]; ++k) {
        GameObject* fx = GameObject::Create("fx_water" + std::to_string(k), p->transform());
        fx->transform()->SetLocalPosition({-0.3f + 0.3f * k, 0.5f, 0});
      }
      GameObject::Create("leaf", p->transform());  // not a spray point
      auto* t = p->AddComponent<BinhNuocTarget>();
      t->tuoiNuocPointTf = pour->transform();
      p->SetActive(true);
      plants.push_back(t);
    }
    can->ActiveGame(garden);
    can->StartGame();
    ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 1));
  }
  // The spray point the last pour played at.
  int SprayIndex(BinhNuocTarget* t) const {
    const vec3 s = can->waterPs->transform()->position();
    for (size_t k = 0; k < t->waterPsPoints.size(); ++k)
      if (glm::distance(vec2(s), vec2(t->waterPsPoints[k]->position())) < 1e-4f) return int(k);
    return -1;
  }
  World w;
  Garden* garden = nullptr;
  BinhNuoc* can = nullptr;
  std::vector<BinhNuocTarget*> plants;
};

TEST_F(Can, ComesInHiddenThenTakesTheFingerWithAnArrow) {
  Build();
  EXPECT_EQ(can->transform()->localPosition(), vec3(0));
  EXPECT_EQ(C_Arrows::mc_this->mh_arrow[0]->parent(), can->transform());
  EXPECT_EQ(plants[0]->waterPsPoints.size(), 3u);  // "leaf" is not one
  // Only the first press after the reset parks the arrows.
  w.Press(can->transform()->position());
  EXPECT_TRUE(can->mouseDown);
  EXPECT_NE(C_Arrows::mc_this->mh_arrow[0]->parent(), can->transform());
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 1));
  C_Arrows::mc_this->f_ActivArrow(can->gameObject(), 1.2f, 1.5f);
  w.Press(can->transform()->position());
  EXPECT_EQ(C_Arrows::mc_this->mh_arrow[0]->parent(), can->transform());
  w.Release();
}

// Held through the whole pour: the report comes as the pour ends, and 0.4 s later the can is
// under the finger and takes it again; a plant already watered is passed over.
TEST_F(Can, HeldThroughThePourItComesBackUnderTheFinger) {
  Build(1.0f);
  const vec3 finger = plants[0]->transform()->position();
  w.Press(can->transform()->position());
  w.MoveTo(finger, 6);
  EXPECT_FALSE(can->active);
  EXPECT_EQ(can->binhNuocTarget.get(), plants[0]);
  const float arrived = Time::time + 0.5f;
  ASSERT_TRUE(w.WaitUntil([&] { return !garden->watered.empty(); }, 3));
  EXPECT_NEAR(garden->at[0], arrived + 1.0f, 0.05f);
  EXPECT_FALSE(can->active);
  w.Advance(0.35f);
  EXPECT_FALSE(can->active);
  ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 0.2f));
  EXPECT_NEAR(Time::time, garden->at[0] + 0.4f, 0.05f);
  EXPECT_NEAR(can->transform()->position().x, finger.x, 1e-3f);
  EXPECT_NEAR(can->transform()->position().y, finger.y, 1e-3f);
  EXPECT_EQ(can->transform()->localEulerAngles().z, 0);
  // Wiggling over the watered plant does nothing; the next one is poured at once.
  w.MoveTo(finger + vec3(0.1f, 0, 0), 4);
  EXPECT_TRUE(can->active);
  w.MoveTo(plants[1]->transform()->position(), 6);
  EXPECT_EQ(can->binhNuocTarget.get(), plants[1]);
  w.Release();  // ignored while it flies and pours
  ASSERT_TRUE(w.WaitUntil([&] { return garden->watered.size() == 2; }, 3));
  ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 1));
  EXPECT_EQ(can->transform()->localPosition(), vec3(0));  // the finger was up: home
  EXPECT_EQ(garden->watered, (std::vector<BinhNuocTarget*>{plants[0], plants[1]}));
}

struct Spray {
  int points;
  bool repeats;  // two pours in a row may share a point
};
class SprayPoints : public Can, public ::testing::WithParamInterface<Spray> {};

TEST_P(SprayPoints, ThreeOrMoreNeverRepeatTwoInARow) {
  const Spray s = GetParam();
  Build(0.5f, std::vector<int>(8, s.points));
  std::vector<int> used;
  w.Press(can->transform()->position());
  for (BinhNuocTarget* p : plants) {
    w.MoveTo(p->transform()->position(), 4);
    ASSERT_FALSE(can->active);
    w.Advance(0.5f + 0.3f + 0.05f);  // the flight, then the wait before the spray
    used.push_back(SprayIndex(p));
    ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 2));
  }
  w.Release();
  bool repeated = false;
  for (size_t i = 1; i < used.size(); ++i) repeated = repeated || used[i] == used[i - 1];
  EXPECT_EQ(repeated, s.repeats) << ::testing::PrintToString(used);
  for (int u : used) EXPECT_GE(u, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SprayPoints,
                         ::testing::Values(Spray{1, true}, Spray{2, true}, Spray{3, false},
                                           Spray{5, false}));

// A pour shorter than the wait before the loop: the chore stops the loop with the report, and
// the start still pending must not put it on afterwards. Hidden mid-pour, the same.
TEST_F(Can, ThePendingLoopStartIsCancelledWithThePour) {
  Build(0.2f);
  w.Press(can->transform()->position());
  w.MoveTo(plants[0]->transform()->position(), 6);
  ASSERT_TRUE(w.WaitUntil([&] { return !garden->watered.empty(); }, 2));
  w.Advance(1);
  EXPECT_FALSE(LoopOn());
  w.Release();
}

TEST_F(Can, HiddenMidPourTheLoopStops) {
  Build(1.0f);
  w.Press(can->transform()->position());
  w.MoveTo(plants[0]->transform()->position(), 6);
  w.Advance(0.5f + 0.1f);  // arrived, the loop not yet on
  can->ActiveGame(garden);
  w.Advance(1);
  EXPECT_FALSE(LoopOn());
  w.Release();

  can->StartGame();
  ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 1));
  w.Press(can->transform()->position());
  w.MoveTo(plants[1]->transform()->position(), 6);
  ASSERT_TRUE(w.WaitUntil(LoopOn, 1.2f));
  can->gameObject()->SetActive(false);  // the chore leaves mid-pour
  EXPECT_FALSE(LoopOn());
  w.Release();
}

}  // namespace
