// The scrub-tool core's choices a tool makes by its settings: which rays of a step count (the
// first tagged, the first of anything, every one), further tags, the swing of a turning wobble,
// the ease-back that ends the work loop, the press once per hold, the catch on the way home,
// the finishing run and the flip-book overlay.
#include "house/toolkit/scrub_tool.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

// A tool with three probe points in a row (x -0.5, 0, 0.5 of the tool) at z -1, rays along +z;
// it records what it was handed.
class Tool : public ScrubTool {
 public:
  static inline Settings next;  // the settings of the next tool made
  Tool() : ScrubTool(next) {}
  std::vector<Ref<Transform>> rays;
  std::vector<std::string> hits;
  int noHits = 0, presses = 0;
  Stroke answer = Stroke::Worked;
  AnimationCurve x = AnimationCurve::Linear(0, 0, 1, 0);
  AnimationCurve y = AnimationCurve::Linear(0, 0, 1, 0);
  AnimationCurve slide = AnimationCurve::Linear(0, -6, 1, 0);
  bool& active() { return state_.active; }
  bool held() const { return state_.held; }
  void Home() { StartRoutine(kReturn, GlideAlong(x, y, kReturnRate)); }
  void Finish(float pause) { StartRoutine("IEDoneWork", FinishingRun(x, y, slide, 2, pause)); }

 protected:
  void ProbePoints(std::vector<Transform*>& out) override {
    for (auto& r : rays) out.push_back(r.get());
  }
  Stroke OnHit(GameObject* hit, Transform*, vec3) override {
    hits.push_back(hit->name);
    return answer;
  }
  void OnNoHit(bool) override { ++noHits; }
  void OnPressed() override { ++presses; }
};

class Core : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DevLevel::LoadGameScene()); }
  Tool* Make(ScrubTool::Settings s) {
    GameObject* g = GameObject::Create("Tool");
    g->SetActive(false);
    g->transform()->SetPosition({0, 0, -2});
    g->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.2f};
    Tool::next = std::move(s);
    auto* t = g->AddComponent<Tool>();
    for (float px : {-0.5f, 0.0f, 0.5f}) {
      GameObject* r = GameObject::Create("Ray", g->transform());
      r->transform()->SetLocalPosition({px, 0, 1});
      t->rays.push_back(r->transform());
    }
    g->SetActive(true);
    t->active() = true;
    return t;
  }
  // A collider behind the tool at x (relative to where the tool will be dragged).
  GameObject* Thing(const char* name, const char* tag, float x, float z = -0.5f) {
    GameObject* g = GameObject::Create(name);
    g->tag = tag;
    g->transform()->SetPosition({x, 0, z});
    g->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.2f};
    return g;
  }
  std::string Loop() const {
    auto& v = C_SaundMananger::mc_this->mh_LevelsSaundLong_0;
    return v->isPlaying() ? v->clip->name : "";
  }
  World w;
};

struct CastCase {
  ScrubTool::Cast cast;
  std::vector<std::string> worked;  // in order, one step with a wall, dirt, dirt in a row
};

void PrintTo(const CastCase& c, std::ostream* os) { *os << "cast " << int(c.cast); }

class Casts : public Core, public ::testing::WithParamInterface<CastCase> {};

// Under the three rays: an untagged wall (left), "Mud" (middle), "Paper" (right).
TEST_P(Casts, WhichRaysOfAStepCount) {
  Tool* t = Make({.minStep = 0, .tag = "Mud", .moreTags = {"Paper"}, .cast = GetParam().cast});
  Thing("Wall", "Untagged", -0.5f);
  Thing("Dirt", "Mud", 0);
  Thing("Scrap", "Paper", 0.5f);
  w.Press(t->transform()->position());
  w.MoveTo({0, 0, 0}, 1);
  EXPECT_EQ(t->hits, GetParam().worked);
  EXPECT_EQ(t->noHits, GetParam().worked.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, Casts,
                         ::testing::Values(CastCase{ScrubTool::Cast::FirstTagged, {"Dirt"}},
                                           CastCase{ScrubTool::Cast::FirstAny,
                                                    {}},  // the wall decides
                                           CastCase{ScrubTool::Cast::Every, {"Dirt", "Scrap"}}));

TEST_F(Core, EveryRayOnOneThingWorksItEachTime) {
  Tool* t = Make({.minStep = 0, .tag = "Mud", .cast = ScrubTool::Cast::Every});
  GameObject* wide = Thing("Wide", "Mud", 0);
  wide->GetComponent<BoxCollider>()->size = {1.4f, 0.3f, 0.2f};
  w.Press(t->transform()->position());
  w.MoveTo({0, 0, 0}, 1);
  EXPECT_EQ(t->hits, (std::vector<std::string>{"Wide", "Wide", "Wide"}));
}

// A turn swings between -A and B; the ease-back when the rest runs out stops the loop for a
// tool that says so.
TEST_F(Core, TheTurnSwingsToItsOtherSideAndTheRestEndsTheLoop) {
  Tool* t = Make({.minStep = 0,
                  .tag = "Mud",
                  .wobble = ScrubTool::Wobble::Turn,
                  .wobbleSize = 25,
                  .wobbleBack = 0.0f,
                  .restStopsLoop = true});
  Thing("Dirt", "Mud", 0);
  w.Press(t->transform()->position());
  w.MoveTo({0, 0, 0}, 1);
  t->StartLoop(WorkLoop::ClearFloor);
  w.Frames(1);
  w.Advance(0.28f);
  EXPECT_NEAR(t->transform()->localEulerAngles().z, 360 - 25, 1.5f) << "at -A";
  w.Advance(0.3f);
  const float z = t->transform()->localEulerAngles().z;
  EXPECT_TRUE(z < 1.5f || z > 358.5f) << "at B = 0, not at +A: " << z;
  EXPECT_EQ(Loop(), "Saund/Loft/Cleaning/ClearFlor");
  w.MoveTo({2.5f, 0, 0}, 1);  // off the dirt: no hit re-arms the rest
  w.Advance(0.45f);
  EXPECT_EQ(Loop(), "Saund/Loft/Cleaning/ClearFlor");
  w.Advance(0.1f);
  EXPECT_EQ(Loop(), "") << "the rest ends the loop";
  EXPECT_FALSE(t->owningLoop());
}

// The press runs once per hold, also for a hold that began as a drag; a tool that may be
// caught on its way home stops its glide at the press, one that may not keeps gliding.
TEST_F(Core, ThePressOncePerHoldStopsTheGlideHome) {
  for (bool catchIt : {true, false}) {
    SCOPED_TRACE(catchIt);
    Tool* t = Make({.minStep = 0, .tag = "Mud", .pressEachHold = true, .catchOnReturn = catchIt});
    t->transform()->SetLocalPosition({3, 0, -2});
    t->Home();
    w.Frames(2);
    w.Press(t->transform()->position());
    w.Frames(1);
    EXPECT_EQ(t->presses, 1);
    EXPECT_EQ(t->IsRoutineRunning(ScrubTool::kReturn), !catchIt);
    w.MoveTo({2, 1, 0}, 3);
    EXPECT_EQ(t->presses, 1) << "once per hold";
    w.Release();
    EXPECT_FALSE(t->held());
    t->gameObject()->SetActive(false);
  }
  // A drag whose press came before the tool took touches counts as the hold's press.
  Tool* t = Make({.minStep = 0, .tag = "Mud", .pressEachHold = true});
  t->active() = false;
  w.Press(t->transform()->position());
  t->active() = true;
  w.MoveTo({1, 0, 0}, 2);
  EXPECT_EQ(t->presses, 1);
  EXPECT_TRUE(t->held());
  t->gameObject()->SetActive(false);
  EXPECT_FALSE(t->held()) << "a hidden tool gets no release";
}

// Home on the return curves at 2 a second, the pause, then out along the slide at its rate.
TEST_F(Core, TheFinishingRunGoesHomePausesAndSlidesOut) {
  Tool* t = Make({.tag = "Mud"});
  t->transform()->SetLocalPosition({1, 1, -2});
  t->Finish(1);
  w.Advance(0.52f);
  EXPECT_NEAR(t->transform()->localPosition().x, 0, 1e-4f);
  EXPECT_NEAR(t->transform()->localPosition().y, 0, 1e-4f);
  w.Advance(0.9f);
  EXPECT_NEAR(t->transform()->localPosition().x, 0, 1e-4f) << "pausing";
  w.Advance(0.35f);
  EXPECT_LT(t->transform()->localPosition().x, -1) << "sliding out";
  w.Advance(0.3f);
  EXPECT_FLOAT_EQ(t->transform()->localPosition().x, -6);
  EXPECT_FALSE(t->IsRoutineRunning("IEDoneWork"));
}

TEST(FlipBook, EightFramesASecondRoundAndRound) {
  World w;
  GameObject* g = GameObject::Create("Overlay");
  auto* r = g->AddComponent<SpriteRenderer>();
  const std::vector<SpriteRef> frames = {Resources::Load<Sprite>("emoji:💨"),
                                         Resources::Load<Sprite>("emoji:🌀"),
                                         Resources::Load<Sprite>("emoji:✨")};
  float clock = 0;
  struct Step {
    float dt;
    int frame;
    float clock;
  };
  for (const Step& s : {Step{0.1f, 0, 0.8f}, Step{0.1f, 1, 1.6f}, Step{0.05f, 2, 2.0f},
                        Step{0.1f, 2, 2.8f}, Step{0.05f, 0, 0}, Step{0.125f, 1, 1}}) {
    ScrubTool::FlipBook(clock, r, frames, s.dt);
    EXPECT_EQ(r->sprite, frames[size_t(s.frame)]) << s.clock;
    EXPECT_NEAR(clock, s.clock, 1e-5f);
  }
  ScrubTool::ClearOverlay(r);
  EXPECT_FALSE(r->sprite);
  ScrubTool::FlipBook(clock, r, {}, 0.1f);  // no frames: nothing shows
  EXPECT_FALSE(r->sprite);
}

}  // namespace
