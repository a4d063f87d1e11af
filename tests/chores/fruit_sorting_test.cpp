// Fruit sorting's idle hint: at once at the start, then once 5 s after each spell of touching,
// only ever on an untouched fruit, on the engine's clock whatever the device clock does.
#include "chores/bathroom_game_greenhouse/fruit_sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;

namespace {

// The fruit the first hint arrow stands on, or null while it is parked.
HaiQuaItem* Hinted() {
  Transform* p = C_Arrows::mc_this->mh_arrow[0]->parent();
  return p ? p->gameObject()->GetComponent<HaiQuaItem>() : nullptr;
}

struct Hint {
  const char* name;
  std::vector<std::pair<float, int>> touches;  // seconds after the start, fruit
  float hintAt;                                // seconds after the start; < 0: none
  double deviceClockJump = 0;                  // seconds the device clock jumps after the touches
};
void PrintTo(const Hint& h, std::ostream* os) { *os << h.name; }

class IdleHint : public ::testing::TestWithParam<Hint> {};

TEST_P(IdleHint, OnceAfterEachSpellOnAnUntouchedFruit) {
  const Hint& c = GetParam();
  World w;
  auto* m = dynamic_cast<HaiQuaManager*>(DevLevel::Start("haiqua"));
  ASSERT_NE(m, nullptr);
  const float t0 = Time::time;
  // The first hint, at once.
  ASSERT_NE(Hinted(), nullptr);
  C_Arrows::mc_this->f_DiectivArrow();
  std::set<HaiQuaItem*> touched;
  for (auto [at, i] : c.touches) {
    w.Advance(t0 + at - Time::time);
    m->Interact(m->items[i].get());
    touched.insert(m->items[i].get());
  }
  if (c.deviceClockJump != 0) {
    // The device's clock is set another way after the touch; the engine's runs on.
    const double jump = c.deviceClockJump;
    Clock::SetSources([jump] { return 1.7e9 + Time::unscaledTime + jump; },
                      [] { return double(Time::unscaledTime); });
  }
  float shownAt = -1;
  w.WaitUntil(
      [&] {
        if (Hinted()) shownAt = Time::time - t0;
        return Hinted() != nullptr;
      },
      12);
  if (c.hintAt < 0) {
    EXPECT_EQ(Hinted(), nullptr);
    return;
  }
  EXPECT_NEAR(shownAt, c.hintAt, 0.05f);
  EXPECT_EQ(touched.count(Hinted()), 0u);
  // Only one per spell: an idle player is not pointed at again.
  C_Arrows::mc_this->f_DiectivArrow();
  w.Advance(12);
  EXPECT_EQ(Hinted(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdleHint,
    ::testing::Values(
        Hint{"one_touch", {{1.0f, 0}}, 6.0f},
        Hint{"a_spell_of_touches", {{1.0f, 0}, {2.0f, 3}, {3.5f, 0}}, 8.5f},
        Hint{"all_but_one_touched", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, 6.0f},
        Hint{"every_fruit_touched", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}, -1},
        Hint{"device_clock_set_back_a_day", {{1.0f, 2}}, 6.0f, -86400},
        Hint{"device_clock_set_on_an_hour", {{1.0f, 2}}, 6.0f, 3600}),
    [](const auto& info) { return std::string(info.param.name); });

// Two fruits of one list never share a spot; a list spent lets a fruit fall instead.
TEST(FruitSpots, EachSpotIsDealtOnce) {
  World w;
  auto* m = dynamic_cast<HaiQuaManager*>(DevLevel::Start("haiqua"));
  ASSERT_NE(m, nullptr);
  const size_t n = m->okPosItemsLeft.size();
  std::set<std::pair<float, float>> seen;
  for (size_t i = 0; i < n; ++i) {
    const vec3 p = m->GetPosItem(QuaType::OkLeft);
    EXPECT_TRUE(seen.insert({p.x, p.y}).second);
  }
  EXPECT_FALSE(m->HasPosItem(QuaType::OkLeft));
  EXPECT_TRUE(m->HasPosItem(QuaType::OkfRight));
}

}  // namespace
