// Replay scripts: parsing, errors that name the line, and what reaches the pointer.
#include "engine/platform/replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"

using engine::Replay;

// One tap line counts as a single event yet gives both a down and an up, so four events produce
// the four edges checked at the end. The # line adds no event.
TEST(Replay, ParsesAndFeedsThePointer) {
  engine::testing::World w;
  std::string err;
  auto r = Replay::Parse(
      "# a tap and a drag\n0.1 tap 100 200 screen\n0.5 press 10 10 screen\n"
      "0.6 move 50 60 screen\n0.7 release\n",
      "drag.txt", &err);
  ASSERT_TRUE(r) << err;
  ASSERT_EQ(r->events().size(), 4u);
  std::vector<std::string> seen;
  double t = 0;
  for (int f = 0; f < 60; ++f) {
    // Time moves on before Apply and the frame runs after it, so the button edges read below
    // belong to the events just applied.
    t += w.step();
    r->Apply(t);
    w.Frames(1);
    if (engine::Input::GetMouseButtonDown(0))
      seen.push_back("down@" + std::to_string(int(engine::Input::mousePosition().x)));
    if (engine::Input::GetMouseButtonUp(0))
      seen.push_back("up@" + std::to_string(int(engine::Input::mousePosition().x)));
  }
  // The last entry is up@50, not up@10: the release line has no position of its own, so it takes
  // the one left by the move to 50 60.
  EXPECT_EQ(seen, (std::vector<std::string>{"down@100", "up@100", "down@10", "up@50"}));
  EXPECT_TRUE(r->finished());
}

TEST(Replay, MalformedLinesNameTheFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.5 jump 1 2", "s.txt:1: unknown action 'jump'"},
      {"\n\nabc press 1 2", "s.txt:3: the time must be a number"},
      {"1 press 1", "s.txt:1: a position x y is missing"},
      {"1 press 1 2 sideways", "s.txt:1: the space must be world or screen"},
      {"2 release\n1 release", "s.txt:2: events must be in time order"},
      {"1 release now", "s.txt:1: unexpected 'now'"},
      // A shoe carried to a position on no screen is gone for good.
      {"1 press nan 2", "s.txt:1: the position must be two finite numbers"},
      {"1 press 1 -inf", "s.txt:1: the position must be two finite numbers"},
      {"1 move 1e39 2", "s.txt:1: the position must be two finite numbers"},
      {"inf release", "s.txt:1: the time must be a number of seconds"},
      {"nan release", "s.txt:1: the time must be a number of seconds"},
  };
  for (auto& [text, want] : cases) {
    std::string err;
    EXPECT_FALSE(Replay::Parse(text, "s.txt", &err)) << text;
    // rfind with start 0 can match only at the beginning, so this is a prefix test and the message
    // may say more after it.
    EXPECT_EQ(err.rfind(want, 0), 0u) << err;
  }
}

// Whatever feeds it, the pointer stays on a real position; presses and releases still count.
TEST(Replay, ThePointerIgnoresPositionsOnNoScreen) {
  engine::testing::World w;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  engine::Input::SetPointer({120, 80}, true);
  w.Frames(1);
  // One bad coordinate rejects the pair: with (nan, 5) y must stay 80, not become 5.
  for (engine::vec2 p : {engine::vec2(nan, 5), engine::vec2(5, inf), engine::vec2(-inf, nan)}) {
    engine::Input::SetPointer(p, true);
    w.Frames(1);
    EXPECT_EQ(engine::Input::mousePosition().x, 120);
    EXPECT_EQ(engine::Input::mousePosition().y, 80);
  }
  engine::Input::SetPointer({nan, nan}, false);
  w.Frames(1);
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0)) << "the release is not lost with the position";
  EXPECT_EQ(engine::Input::mousePosition().x, 120);
}
