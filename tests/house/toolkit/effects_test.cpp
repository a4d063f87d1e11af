// The game scene's shared effects: the star burst, the fireworks of a chore that ends in
// stages, the hint-arrow pool and the screen-edge anchor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "engine/testing/world.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_border_auto.h"
#include "house/toolkit/c_particle.h"

using namespace engine;
using engine::testing::World;

namespace {

// Names what is sounding on the two click voices, each clip name followed by ";" with voice 0
// first. Silence gives an empty string, so a test can compare the whole result and catch an
// unwanted second sound too.
std::string OneShots() {
  auto* m = C_SaundMananger::mc_this.get();
  std::string s;
  for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1})
    if ((*v)->isPlaying()) s += (*v)->clip->name + ";";
  return s;
}

// The world is a member, so it exists before SetUp loads the scene into it. The two pointers are
// read from the singletons after the load; if either is missing, the fatal assert keeps the test
// body from running on a null pointer.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DevLevel::LoadGameScene());
    p = C_Particle::mc_thic.get();
    a = C_Arrows::mc_this.get();
    ASSERT_TRUE(p && a);
  }
  World w;
  C_Particle* p = nullptr;
  C_Arrows* a = nullptr;
};

TEST_F(Effects, TheStarBurstPlaysAllFiveInFrontOfTheChore) {
  EXPECT_FALSE(p->endMiniGamePs->gameObject()->activeSelf());
  EXPECT_FALSE(p->doneRoomPs->gameObject()->activeSelf());
  // The burst asked for at z 3 ends up at z -7, ten units nearer the viewer, while x and y are
  // kept. The last argument decides about the chime: false leaves both click voices silent here,
  // true plays Magic_7 below.
  C_Particle::f_ActivParticle({1.5f, -2, 3}, -0.1f, false);
  ASSERT_EQ(p->mh_particleStar.size(), 5u);
  for (auto& s : p->mh_particleStar) {
    EXPECT_EQ(s->transform()->position(), vec3(1.5f, -2, -7));
    EXPECT_TRUE(s->isPlaying());
  }
  EXPECT_EQ(OneShots(), "");
  w.Advance(2);
  C_Particle::f_ActivParticle({0, 0, -20}, 0, true);
  EXPECT_EQ(OneShots(), "Saund/OtherSaund/Magic_7;");
}

// Bursts after waits of 0.2, 0.2, 0.5, 0.5, 1/6, 1/6, 0.5 and 0.5 s, pairs and triples in turn
// at z -5, the level-done sound with bursts 1, 4 and 7, the work loop stopped at the end.
TEST_F(Effects, TheFireworksFollowTheirTable) {
  // The work loop has to be playing first, or the last check, that the routine stopped it, would
  // pass without proving anything.
  C_SaundMananger::f_SaundLevelLong(3, 1);
  std::vector<vec3> last;
  // Bursts are recognised by their emitters moving, so the places before the routine starts are
  // the baseline. Without them the first frame would have nothing to compare with.
  for (auto& s : p->mh_particleStar) last.push_back(s->transform()->position());
  p->StartRoutine("IENextLevel", p->IENextLevel());
  std::vector<std::pair<float, std::string>> bursts;  // time, "pair" or "triple"
  std::vector<float> chimes;
  // The waits add up to about 2.73 s and each costs one more frame, so the run has to be longer
  // than that to see the eighth burst.
  for (int f = 1; f <= 200; ++f) {
    w.Frames(1);
    std::vector<int> moved;
    for (int i = 0; i < 5; ++i)
      if (p->mh_particleStar[i]->transform()->position() != last[i]) {
        moved.push_back(i);
        last[i] = p->mh_particleStar[i]->transform()->position();
        EXPECT_FLOAT_EQ(last[i].z, -5);
      }
    // Only the exact groups 0, 1 and 2, 3, 4 count as a burst. Any other set of moved emitters, a
    // part of a group or both groups in one frame, falls through to the last branch and fails
    // there.
    if (moved == std::vector<int>{0, 1})
      bursts.push_back({f * w.step(), "pair"});
    else if (moved == std::vector<int>{2, 3, 4})
      bursts.push_back({f * w.step(), "triple"});
    else
      EXPECT_TRUE(moved.empty());
    // A voice stays on its clip for many frames; asking for time 0 counts only the frame in which
    // it starts, so one chime is recorded once.
    auto* m = C_SaundMananger::mc_this.get();
    for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1})
      if ((*v)->isPlaying() && (*v)->clip->name == "Saund/OtherSaund/LevelDone" &&
          (*v)->time() == 0)
        chimes.push_back(f * w.step());
  }
  // Each wait ends in the frame after its count reaches 1.
  const float wait[] = {0.2f, 0.2f, 0.5f, 0.5f, 1 / 6.0f, 1 / 6.0f, 0.5f, 0.5f};
  // The size is asserted because the loop below indexes eight entries and would read past the end
  // of a shorter list.
  ASSERT_EQ(bursts.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    // Each burst is timed from the one before, the first from the start of the routine. Burst 3,
    // for example, should come 0.5 s and one frame after burst 2, give or take one and a half
    // frames.
    const float took = bursts[i].first - (i ? bursts[i - 1].first : 0);
    EXPECT_NEAR(took, wait[i] + w.step(), 1.5f * w.step()) << "burst " << i + 1;
    EXPECT_EQ(bursts[i].second, i % 2 ? "triple" : "pair");
  }
  ASSERT_EQ(chimes.size(), 3u);
  // Bursts and chimes are stamped with the same product of frame and step, so a chime in its
  // burst's own frame compares equal without a tolerance.
  EXPECT_FLOAT_EQ(chimes[0], bursts[0].first);
  EXPECT_FLOAT_EQ(chimes[1], bursts[3].first);
  EXPECT_FLOAT_EQ(chimes[2], bursts[6].first);
  EXPECT_FALSE(C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying());
}

TEST_F(Effects, DoneWorkStopsTheFireworksWhereTheyStand) {
  C_SaundMananger::f_SaundLevelLong(3, 1);
  p->StartRoutine("IENextLevel", p->IENextLevel());
  // Half a second falls between the second burst, due a little after 0.4 s, and the third, due
  // after 0.9 s, so the stop catches the routine inside a wait.
  w.Advance(0.5f);
  p->f_DoneWork();
  std::vector<vec3> at;
  for (auto& s : p->mh_particleStar) at.push_back(s->transform()->position());
  w.Advance(3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p->mh_particleStar[i]->transform()->position(), at[i]);
  // The loop is stopped only by the routine reaching its end, so cutting the routine short leaves
  // it playing.
  EXPECT_TRUE(C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying());
}

TEST_F(Effects, TheEndOfChoreEffectChimesThreeTimes) {
  p->f_NextLevel();
  EXPECT_TRUE(p->endMiniGamePs->gameObject()->activeSelf());
  EXPECT_TRUE(p->endMiniGamePs->isPlaying());
  int chimes = 0;
  // The voices are looked at before the frame is stepped, so a chime started inside f_NextLevel
  // itself is still at time 0 and gets counted.
  for (int f = 0; f < 200; ++f) {
    auto* m = C_SaundMananger::mc_this.get();
    for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1})
      if ((*v)->isPlaying() && (*v)->clip->name == "Saund/OtherSaund/LevelDone" &&
          (*v)->time() == 0)
        ++chimes;
    w.Frames(1);
  }
  EXPECT_EQ(chimes, 3);
  p->StopMiniGamePs();
  EXPECT_FALSE(p->endMiniGamePs->gameObject()->activeSelf());
}

// With three arrows the rotation hands out 1, 2, 0, 1; parking them all starts it again.
TEST_F(Effects, ArrowsAreHandedOutInTurn) {
  ASSERT_EQ(a->mh_arrow.size(), 3u);
  GameObject* t = GameObject::Create("Thing");
  std::vector<int> got;
  // The counter moves on before it is used and wraps at three, which is why the first arrow handed
  // out is 1 and not 0.
  for (int i = 0; i < 4; ++i) got.push_back(a->ActiveArrowTh(t, 1, 1));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 0, 1}));
  a->f_DiectivArrow();
  EXPECT_EQ(a->ActiveArrowTh(t, 1, 1), 1);
  // The 0 returned for a missing parent is also a valid arrow index, so the result alone can't
  // show a refusal; the unchanged counter does.
  EXPECT_EQ(a->ActiveArrowTh(nullptr, 1, 1), 0);
  EXPECT_EQ(a->cnt, 1) << "nothing done without a parent";

  Transform* park = a->mh_parentStart->transform();
  // Ids outside 0 to 2 are ignored: -1 lies below the range and 3 is the first past it. Arrow 1
  // must still hang on the thing afterwards.
  for (int id : {-1, 3, 99}) a->DeactiveArrow(id);
  EXPECT_EQ(a->mh_arrow[1]->parent(), t->transform());
  a->DeactiveArrow(1);
  EXPECT_EQ(a->mh_arrow[1]->parent(), park);
  EXPECT_EQ(a->mh_arrow[1]->localPosition(), vec3(0));
  EXPECT_EQ(Tweens::Kill(a->mh_arrow[1].get()), 0) << "its bob went with it";
}

// On its target at local (0, y, its own z), scaled (s, s, 1), bobbing 0.2 down in 0.7 s and
// back, without end.
TEST_F(Effects, TheArrowBobsOverItsTarget) {
  GameObject* t = GameObject::Create("Thing");
  t->transform()->SetPosition({1, 1, 0});
  Transform* arrow = a->mh_arrow[0].get();
  // Read before the arrow is placed, since placing it must keep this depth and replace only x and
  // y.
  const float z = arrow->localPosition().z;
  a->f_ActivArrow(t, 1.2f, 2);
  EXPECT_EQ(arrow->parent(), t->transform());
  EXPECT_EQ(arrow->localPosition(), vec3(0, 1.2f, z));
  EXPECT_EQ(arrow->localScale(), vec3(2, 2, 1));
  EXPECT_TRUE(arrow->gameObject()->activeInHierarchy());
  w.Advance(0.7f);
  EXPECT_NEAR(arrow->localPosition().y, 1.0f, 0.01f);
  w.Advance(0.7f);
  EXPECT_NEAR(arrow->localPosition().y, 1.2f, 0.01f);
  // The waits now total 11.75 s: eight whole bobs of 1.4 s and 0.55 s of the next way down. The
  // arrow is near its lowest point but not yet on it, so the tolerance is wider.
  w.Advance(10.35f);
  EXPECT_NEAR(arrow->localPosition().y, 1.0f, 0.02f);
  a->f_DiectivArrow();
  EXPECT_FALSE(arrow->gameObject()->activeInHierarchy()) << "parked arrows are not drawn";
}

TEST_F(Effects, ASecondArrowPoolDestroysItself) {
  GameObject* g = GameObject::Create("Arrows2");
  g->AddComponent<C_Arrows>();
  // The duplicate is given one frame to go; after it the shared pointer must still name the first
  // pool.
  w.Frames(1);
  EXPECT_EQ(C_Arrows::mc_this.get(), a);
  EXPECT_EQ(GameObject::Find("Arrows2"), nullptr);
}

struct Anchor {
  TextAnchor at;
  // NaN never equals anything, itself included, so the test has to ask isnan before it picks the
  // expected x.
  float x;  // expected world x; NAN: unchanged
};
void PrintTo(const Anchor& a, std::ostream* os) { *os << EnumName(a.at); }

class BorderAuto : public ::testing::TestWithParam<Anchor> {};

// The game scene's camera over a 1080 x 1920 screen shows x from -2.8125 to 2.8125.
TEST_P(BorderAuto, MovesToTheScreenEdge) {
  World w;
  ASSERT_TRUE(DevLevel::LoadGameScene());
  GameObject* g = GameObject::Create("Prop");
  g->transform()->SetPosition({0.5f, 2, 3});
  auto* b = g->AddComponent<C_BorderAuto>();
  // The anchor is set before StartGame, which places the object at once, without a frame being
  // stepped.
  b->me_position = GetParam().at;
  b->StartGame();
  vec3 p = g->transform()->position();
  EXPECT_NEAR(p.x, std::isnan(GetParam().x) ? 0.5f : GetParam().x, 1e-4f);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, 3);
}

// UpperRight is here to show that only the middle anchors move the object; being on the right is
// not enough.
INSTANTIATE_TEST_SUITE_P(Anchors, BorderAuto,
                         ::testing::Values(Anchor{TextAnchor::MiddleRight, 2.8125f},
                                           Anchor{TextAnchor::MiddleLeft, -2.8125f},
                                           Anchor{TextAnchor::MiddleCenter, NAN},
                                           Anchor{TextAnchor::UpperRight, NAN}));

}  // namespace
