// The tool tidying's rules: the hand's picture by the picked character, and the hand's rhythm
// (up in 0.5 s with a tool that can be taken only then; after a landing down in 0.5 s and up
// again with the next).
#include "chores/bathroom_game_greenhouse/tools_tidying.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "foundation/dressing_data.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

struct Picked {
  const char* stored;
  const char* hand;  // the character whose hand shows; "" for the layout's own picture
};
void PrintTo(const Picked& p, std::ostream* os) { *os << '"' << p.stored << '"'; }
class ToolsHandPicture : public ::testing::TestWithParam<Picked> {};

// Chosen when the layout is made: the picked character is stored before the chore opens.
TEST_P(ToolsHandPicture, OfThePickedCharacterOrAsLaidOut) {
  World w;
  Prefs::SetString(DressingData::PickedKey(DessingType::Character), GetParam().stored);
  auto* m = dynamic_cast<XepDungCuManager*>(DevLevel::Start("xepdungcu"));
  ASSERT_NE(m, nullptr);
  Hand* hand = m->hand.get();
  const std::string laidOut = "shape:rounded 1.1x3.6 r=0.5 fill=#A8743F outline=#6B4520 ow=0.06";
  std::string expected = laidOut;
  for (const CharHand& h : hand->charHands)
    if (EnumName(h.characterType) == std::string(GetParam().hand)) expected = h.sp->name;
  EXPECT_EQ(hand->spriteRenderer->sprite->name, expected);
  EXPECT_EQ(*GetParam().hand == 0, hand->spriteRenderer->sprite->name == laidOut);
}

INSTANTIATE_TEST_SUITE_P(Characters, ToolsHandPicture,
                         ::testing::Values(Picked{"Kitten", "Kitten"}, Picked{"Rabbit", "Rabbit"},
                                           Picked{"", ""}, Picked{"kitten", ""},
                                           Picked{"Dragon", ""}));

ItemMove* OnThePoint(XepDungCuManager* m) {
  for (auto& t : m->items)
    if (t->transform()->parent() == m->hand->point.get()) return t.get();
  return nullptr;
}

// Seconds of frames until the condition holds (at most 3).
float Until(World& w, const std::function<bool()>& done) {
  float at = 0;
  while (!done() && at < 3) {
    w.Frames(1);
    at += Time::deltaTime;
  }
  return at;
}

TEST(ToolsHand, UpInHalfASecondDownAndUpAgainAfterEachLanding) {
  World w;
  auto* m = dynamic_cast<XepDungCuManager*>(DevLevel::Start("xepdungcu"));
  ASSERT_NE(m, nullptr);
  Transform* hand = m->hand->transform();
  const vec3 lowered = m->hand->startLocalPos;
  ASSERT_LT(lowered.y, -1);
  ItemMove* t = OnThePoint(m);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->active);
  EXPECT_EQ(m->itemList.size(), m->items.size() - 1);
  EXPECT_NEAR(Until(w, [&] { return t->active; }), Hand::kMoveTime, 0.05f);
  EXPECT_EQ(hand->localPosition(), vec3(0));
  EXPECT_EQ(t->startPos, m->hand->point->position());

  // Dropped on its place: the flight (0.6 s), the hand down (0.5 s), up with the next (0.5 s).
  w.Press(t->transform()->position());
  w.MoveTo(t->target->mh_target->transform()->position(), 6);
  w.Release();
  ASSERT_EQ(t->transform()->parent(), t->newParent.get());
  struct Phase {
    const char* what;
    std::function<bool()> reached;
    float after;  // seconds from the phase before
  };
  ItemMove* next = nullptr;
  const Phase phases[] = {
      {"landed, the hand starts down", [&] { return hand->localPosition() != vec3(0); }, 0.6f},
      {"lowered, the next tool on it",
       [&] { return hand->localPosition() == lowered && (next = OnThePoint(m)); }, 0.5f},
      {"raised, the next tool can be taken", [&] { return next && next->active; }, 0.5f},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.what);
    EXPECT_NEAR(Until(w, p.reached), p.after, 0.05f);
  }
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, t);
  EXPECT_EQ(hand->localPosition(), vec3(0));
}

}  // namespace
