// The tool gestures (tap counts, turning around a centre, holding over a target) and the step
// sequencer of multi-phase chores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "house/toolkit/gestures.h"
#include "house/toolkit/step_sequence.h"

using engine::vec2;

namespace {

TEST(Gestures, TheTapThatCompletesTheCountSaysSoOnce) {
  TapCount nail(3);
  EXPECT_FALSE(nail.Tap());
  EXPECT_FALSE(nail.Tap());
  EXPECT_TRUE(nail.Tap());
  EXPECT_FALSE(nail.Tap()) << "a done nail takes no more blows";
  EXPECT_EQ(nail.count(), 3);
  nail.Reset();
  EXPECT_FALSE(nail.done());
  EXPECT_FALSE(nail.Tap());
}

// A finger going round a centre: the angle sums across the seam at ±180°, keeps its sign,
// and a pass over the centre itself neither counts nor jumps.
TEST(Gestures, TurningSumsTheAngleAcrossTheSeam) {
  const vec2 c{2, 1};
  auto at = [&](float deg) {
    const float r = deg / 57.29578f;
    return c + vec2(std::cos(r), std::sin(r));
  };
  TurnGesture screw;
  screw.Begin(c, at(0));
  for (int d = -10; d >= -720; d -= 10) screw.Move(at(float(d)));  // two turns clockwise
  EXPECT_NEAR(screw.total(), -720, 0.01f);
  EXPECT_TRUE(screw.Reached(-720));
  EXPECT_FALSE(screw.Reached(720));

  TurnGesture back;
  back.Begin(c, at(170));
  EXPECT_NEAR(back.Move(at(-170)), 20, 0.01f) << "across the seam, not -340";
  EXPECT_NEAR(back.Move(c), 0, 0) << "over the centre";
  EXPECT_NEAR(back.Move(at(90)), 0, 0) << "picks up again without a jump";
  EXPECT_NEAR(back.Move(at(80)), -10, 0.01f);
  EXPECT_NEAR(back.total(), 10, 0.01f);

  TurnGesture idle;
  EXPECT_EQ(idle.Move(at(45)), 0) << "nothing before Begin";
}

struct Hold {
  HoldOver::Leave leave;
  std::vector<bool> over;  // one frame of 0.25 s each
  int firesAt;             // the frame that fires, -1 none
};

TEST(Gestures, HoldingOverATargetFiresOnceWhenTheTimeIsReached) {
  const std::vector<Hold> cases = {
      {HoldOver::Leave::Keep, {true, true, true, true, true}, 3},
      {HoldOver::Leave::Keep, {true, false, true, false, true, true}, 5},
      {HoldOver::Leave::Reset, {true, true, true, false, true, true, true, true}, 7},
      {HoldOver::Leave::Reset, {true, false, true, false, true, false}, -1},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    HoldOver can(1, cases[n].leave);
    int fired = -1, times = 0;
    for (size_t i = 0; i < cases[n].over.size(); ++i)
      if (can.Update(cases[n].over[i], 0.25f)) fired = int(i), ++times;
    EXPECT_EQ(fired, cases[n].firesAt) << "case " << n;
    EXPECT_LE(times, 1) << "case " << n;
    EXPECT_EQ(can.done(), cases[n].firesAt >= 0) << "case " << n;
  }
}

TEST(Steps, EachStepIsEnteredInTurnAndTheEndRunsOnce) {
  std::vector<std::string> log;
  StepSequence s;
  s.Then("wash", [&] { log.push_back("wash"); })
      .Then("rinse", [&] { log.push_back("rinse"); })
      .Then("dry", [&] { log.push_back("dry"); })
      .Finally([&] { log.push_back("done"); });
  EXPECT_EQ(s.current(), "");
  s.Start();
  EXPECT_TRUE(s.Is("wash"));
  EXPECT_FALSE(s.Finish("rinse")) << "a step not yet reached cannot be finished";
  EXPECT_TRUE(s.Finish("wash"));
  EXPECT_FALSE(s.Finish("wash")) << "a late report of a step already left";
  EXPECT_TRUE(s.Finish("rinse"));
  EXPECT_TRUE(s.Finish("dry"));
  EXPECT_TRUE(s.finished());
  EXPECT_FALSE(s.Finish("dry"));
  EXPECT_EQ(log, (std::vector<std::string>{"wash", "rinse", "dry", "done"}));

  // A second play from the top; a step may finish itself as it is entered.
  log.clear();
  StepSequence t;
  t.Then("soap", [&] { log.push_back("soap"); })
      .Then("skip",
            [&] {
              log.push_back("skip");
              t.Finish("skip");
            })
      .Then("rack", [&] { log.push_back("rack"); });
  t.Start();
  t.Finish("soap");
  EXPECT_TRUE(t.Is("rack"));
  t.Reset();
  EXPECT_FALSE(t.started());
  t.Start();
  EXPECT_TRUE(t.Is("soap"));
  EXPECT_EQ(log, (std::vector<std::string>{"soap", "skip", "rack", "soap"}));
}

}  // namespace
