// The device's local date and time: sub-second precision, in simulated time in test worlds.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "engine/core/time.h"
#include "engine/testing/world.h"

using namespace engine;

TEST(Clock, LocalTimeKeepsItsFractionOfASecond) {
  engine::testing::World w;
  const double start = Clock::LocalNowSeconds();
  EXPECT_EQ(Clock::LocalNow(), static_cast<std::time_t>(start));  // the fixed start date
  w.Frames(3);                                                    // 50 ms
  EXPECT_NEAR(Clock::LocalNowSeconds() - start, 0.05, 1e-6);
  EXPECT_EQ(Clock::LocalNow(), static_cast<std::time_t>(start));  // still the same second
  LocalTime t = Clock::LocalDateTime();
  EXPECT_EQ(t.millisecond, 50);
  std::time_t whole = Clock::LocalNow();
  std::tm tm{};
  localtime_r(&whole, &tm);
  EXPECT_EQ(t.tm.tm_sec, tm.tm_sec);
  EXPECT_EQ(t.tm.tm_min, tm.tm_min);
  w.Advance(5);  // a hint 5 s after the last touch sees 5 s, not 4 or 6
  EXPECT_NEAR(Clock::LocalNowSeconds() - start, 5.05, 0.02);

  // The device's own clock has its fraction too, and agrees with the whole-second reading.
  Clock::UseSystem();
  const double now = Clock::LocalNowSeconds();
  const std::time_t sys = std::time(nullptr);
  EXPECT_LE(std::abs(now - static_cast<double>(sys)), 1.0);
  EXPECT_GE(Clock::LocalDateTime().millisecond, 0);
  EXPECT_LE(Clock::LocalDateTime().millisecond, 999);
  Clock::SetSources([] { return 100.9996; }, [] { return 0.0; });
  EXPECT_EQ(Clock::LocalNow(), 100);
  EXPECT_EQ(Clock::LocalDateTime().millisecond, 999);
}
