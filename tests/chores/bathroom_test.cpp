// The bathroom chores' numbers: how far the bath's plug must leave its hole before the water
// runs out, and the step the bleach bottle must make before it looks for the bowl.
#include <gtest/gtest.h>

#include <ostream>

#include "chores/bathroom_game_greenhouse/bathtub_manager.h"
#include "chores/bathroom_game_greenhouse/toilet_manager.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

struct Pull {
  float by;
  bool out;
};
void PrintTo(const Pull& p, std::ostream* os) { *os << "pulled " << p.by; }

class PlugPull : public ::testing::TestWithParam<Pull> {};

TEST_P(PlugPull, TheWaterRunsOutFromATenthOfAUnit) {
  World w;
  auto* m = dynamic_cast<BathTubManager*>(DevLevel::Start("bathtub"));
  ASSERT_NE(m, nullptr);
  BathTubButton& plug = *m->bathTubButton;
  plug.StartGame();
  const vec3 at = plug.transform()->position();
  w.Press(at);
  w.MoveTo(at + vec3(0, GetParam().by, 0), 4);
  EXPECT_EQ(plug.isWaterOut, GetParam().out);
  w.Release();
  EXPECT_EQ(plug.active, !GetParam().out) << "let go before the water is out, it can be pulled on";
}

INSTANTIATE_TEST_SUITE_P(Bathtub, PlugPull,
                         ::testing::Values(Pull{0.05f, false}, Pull{0.09f, false},
                                           Pull{0.12f, true}, Pull{1.5f, true}));

struct Step {
  float first, second;
  bool pours;
};
void PrintTo(const Step& s, std::ostream* os) {
  *os << "steps of " << s.first << " then " << s.second;
}

class BottleStep : public ::testing::TestWithParam<Step> {};

// The bottle is carried over the bowl by a step that ends there: a step shorter than 0.1
// from the last probed place does not look.
TEST_P(BottleStep, OnlyAStepOfATenthLooksForTheBowl) {
  World w;
  auto* m = dynamic_cast<ToiletManager*>(DevLevel::Start("toilet"));
  ASSERT_NE(m, nullptr);
  for (Transform* s : m->mudsTf->children()) s->gameObject()->SetActive(false);
  ToiletWash& bottle = *m->toiletWash;
  bottle.StartGame();
  ASSERT_TRUE(w.WaitUntil([&] { return bottle.active; }, 1));
  const vec3 bowl = bottle.boxColliderToPushWatter->transform()->position();
  // The bowl's area is 1.1 high: from below its edge, the second step ends inside it.
  const vec3 edge = bowl - vec3(0, 0.55f + 0.8f + GetParam().first, 0);
  w.Press(bottle.transform()->position());
  w.MoveTo(edge, 6);
  w.MoveTo(edge + vec3(0, GetParam().first, 0), 1);
  w.MoveTo(edge + vec3(0, GetParam().first + GetParam().second, 0), 1);
  EXPECT_EQ(!bottle.active, GetParam().pours);
  w.Release();
}

// The box of the bottle is 0.9 high: its top rays reach the area 0.45 above its centre, so
// the centre sits 0.8 + first below the area's lower edge before the last step.
INSTANTIATE_TEST_SUITE_P(Toilet, BottleStep,
                         ::testing::Values(Step{0.5f, 0.5f, true}, Step{0.5f, 0.05f, false},
                                           Step{0.05f, 0.5f, true}));

}  // namespace
