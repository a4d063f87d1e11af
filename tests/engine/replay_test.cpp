// Replay scripts: parsing, errors that name the line, and what reaches the pointer.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/replay.h"
#include "engine/testing/world.h"

using engine::Replay;

TEST(Replay, ParsesAndFeedsThePointer) {
  engine::testing::World w;
  std::string err;
  auto r = Replay::Parse("# a tap and a drag\n0.1 tap 100 200 screen\n0.5 press 10 10 screen\n"
                         "0.6 move 50 60 screen\n0.7 release\n",
                         "drag.txt", &err);
  ASSERT_TRUE(r) << err;
  ASSERT_EQ(r->events().size(), 4u);
  std::vector<std::string> seen;
  double t = 0;
  for (int f = 0; f < 60; ++f) {
    t += w.step();
    r->Apply(t);
    w.Frames(1);
    if (engine::Input::GetMouseButtonDown(0)) seen.push_back("down@" + std::to_string(int(engine::Input::mousePosition().x)));
    if (engine::Input::GetMouseButtonUp(0)) seen.push_back("up@" + std::to_string(int(engine::Input::mousePosition().x)));
  }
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
  };
  for (auto& [text, want] : cases) {
    std::string err;
    EXPECT_FALSE(Replay::Parse(text, "s.txt", &err)) << text;
    EXPECT_EQ(err.rfind(want, 0), 0u) << err;
  }
}
