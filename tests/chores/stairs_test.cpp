// The stairs repair's rules on its own layout: the blows that drive a nail, the turning that
// tightens a screw, and a layout whose lists are too short refused with an error rather than
// read past.
#include <gtest/gtest.h>

#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"
#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "chores/bedroom_loft_rooftop/stairs_plank_nail.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class StairsRules : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_StairsMananger*>(DevLevel::Start("stairs"));
    ASSERT_NE(m, nullptr);
    mark = m->c_nail->c_markTarget[0].get();
  }
  float Head() const { return mark->mh_bolt->localScale().x; }
  World w;
  C_StairsMananger* m = nullptr;
  C_MarkTarget* mark = nullptr;
};

// Each blow takes a tenth off the head in single precision; the fifth, with the head just
// under 0.6, drives the nail in (and only that one says so).
TEST_F(StairsRules, TheFifthBlowDrivesTheNail) {
  mark->Used(nullptr, 0);
  const struct {
    float head;
    bool done;
  } blows[] = {{0.9f, false}, {0.8f, false}, {0.7f, false}, {0.6f, false}, {0.6f, true}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(mark->UsedBolt(), blows[i].done) << "blow " << i + 1;
    EXPECT_NEAR(Head(), blows[i].head, 1e-5f) << "blow " << i + 1;
  }
  EXPECT_LE(Head(), C_MarkTarget::kNailIn) << "the head's own rule agrees with the count";
  EXPECT_TRUE(mark->done());
  EXPECT_FALSE(mark->UsedBolt()) << "a driven nail takes no more blows";
  EXPECT_TRUE(m->c_hammer->l_allMark.empty());
}

// A screw turns 240 degrees and loses 0.6 of its head a second of turning frames; at 0.7 or
// less the next frame tightens it: from 1 that is half a second of frames, then one more.
TEST_F(StairsRules, AScrewIsTightAfterHalfASecondOfTurning) {
  mark->Used(nullptr, 1);
  ASSERT_EQ(m->c_screwdriver->l_allMark.size(), 1u);
  w.Frames(1);  // a frame's time to turn by
  int frames = 0;
  while (!mark->done() && frames < 200) {
    EXPECT_FALSE(mark->UsedBolt());
    w.Frames(1);
    ++frames;
  }
  const float dt = w.step();
  EXPECT_NEAR(frames * dt, 0.5f + dt, 1.5f * dt);  // a frame more where 0.7 lands a hair above
  EXPECT_TRUE(m->c_screwdriver->l_allMark.empty());
  EXPECT_TRUE(m->c_screwdriver->_activ) << "in hand again for the next screw";
  EXPECT_FALSE(mark->mh_arrows->activeSelf());
}

// What the chore reads by position is checked when it starts: a short list is named in an
// error and the chore does not start; a kind the nail box has no picture for is refused.
TEST_F(StairsRules, ShortListsAreRefused) {
  Log::ClearCaptured();
  m->c_nail->c_markTarget.pop_back();
  m->BeginGame();
  EXPECT_FALSE(m->started());
  EXPECT_TRUE(Log::Contains("C_Nail.c_markTarget needs 6, the layout gives 5"));
  w.Advance(1.5f);
  EXPECT_FALSE(m->c_instrumentSelection[0]->_activ) << "nothing comes on";
  m->DoneWorkInstrument(1);  // nothing to slide
  m->DiactivPanel(1);

  Log::ClearCaptured();
  m->c_nail->ms_usedSprite.resize(1);
  m->ChoiseInstrument(2, nullptr);
  EXPECT_FALSE(m->c_nail->_activ);
  EXPECT_TRUE(Log::Contains("ms_usedSprite needs 2 entries, the layout gives 1"));
}

}  // namespace
