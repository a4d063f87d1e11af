// The shelf chore's rules on its own layout: how long the slide, the flight and the glide back
// take, and a layout short of things or show slots refused with an error.
#include <gtest/gtest.h>

#include "chores/bedroom_loft_rooftop/shelf_mananger.h"
#include "chores/bedroom_loft_rooftop/shelf_obj_muver.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class ShelfRules : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_ShelfMananger*>(DevLevel::Start("shelf"));
    ASSERT_NE(m, nullptr);
    t = m->l_usedObj[0];
  }
  // Seconds of frames until the condition holds.
  float Until(const std::function<bool()>& c) {
    const double from = w.simulatedSeconds();
    w.WaitUntil(c, 3);
    return float(w.simulatedSeconds() - from);
  }
  World w;
  C_ShelfMananger* m = nullptr;
  C_ShelfObjMuver* t = nullptr;
};

// The slide at rate 2 (half a second), the flight onto the place at 5 (a fifth), the glide back
// at 2; each ends the frame after its time is up.
TEST_F(ShelfRules, TheMotionsTakeTheirTimes) {
  const float dt = w.step();
  EXPECT_NEAR(Until([&] { return t->_activ; }), 0.5f + dt, 1.5f * dt) << "slide";
  w.Press(t->transform()->position());
  w.MoveTo({0, -4, 0}, 2);
  w.Release();
  EXPECT_NEAR(Until([&] { return t->_activ; }), 0.5f + dt, 1.5f * dt) << "glide back";
  EXPECT_FLOAT_EQ(t->transform()->position().z, t->_zStart);
  w.Press(t->transform()->position());
  w.MoveTo(t->c_target->transform()->position(), 2);
  w.Release();
  EXPECT_NEAR(Until([&] { return t->landed(); }), 0.2f + dt, 1.5f * dt) << "flight";
}

TEST_F(ShelfRules, ShortListsAreRefused) {
  Log::ClearCaptured();
  m->mh_point.resize(3);
  m->BeginGame();
  EXPECT_TRUE(Log::Contains("needs at least 4 things and 4 show slots, the layout gives 9 and 3"));
  EXPECT_TRUE(m->l_usedObj.empty());
  w.Advance(1);
}

}  // namespace
