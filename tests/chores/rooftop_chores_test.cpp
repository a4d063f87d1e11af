// The rooftop bird-cage and trash managers' counts: only the last report of a step moves the
// chore on, and reports beyond it change nothing (no second step, no second win).
#include <gtest/gtest.h>

#include "chores/bedroom_loft_rooftop/bird_cage_manager.h"
#include "chores/bedroom_loft_rooftop/tum_trash_manager.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/dev_level.h"

using engine::testing::World;

namespace {

TEST(RooftopCounts, TheBirdCageMovesOnOnlyOnItsLastReports) {
  World w;
  auto* m = dynamic_cast<C_Tum_BirdCageManager*>(DevLevel::Start("TumBirdCage"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(C_Tum_BirdCageManager::instance.get(), m);
  const int pieces = m->_countTrash;
  ASSERT_GT(pieces, 1);
  for (int i = 1; i < pieces; ++i) m->AddCount();
  EXPECT_TRUE(m->steps().Is("trash"));
  m->AddMud();  // a spot report during the trash step
  EXPECT_TRUE(m->steps().Is("trash"));
  m->AddCount();
  EXPECT_TRUE(m->steps().Is("scrub"));
  m->AddCount();  // one more than there are
  EXPECT_TRUE(m->steps().Is("scrub"));
  EXPECT_EQ(m->_countTrash, -1);
  w.Advance(1.1f);  // the sponge is on its way
  const int spots = m->mudCnt;
  for (int i = 0; i < spots + 2; ++i) m->AddMud();
  EXPECT_TRUE(m->steps().finished());
  EXPECT_TRUE(m->isDoneMud);
  w.Advance(2);  // the sponge put away: the win
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::TumBirdCage));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  // Started again: the first step, the cage scenery back in place.
  m->BeginGame();
  EXPECT_TRUE(m->steps().Is("trash"));
  EXPECT_TRUE(m->allQuestObj[0]->activeSelf());
  EXPECT_FALSE(m->allQuestObj[1]->activeSelf());
  EXPECT_TRUE(m->brush->gameObject()->activeSelf());
}

TEST(RooftopCounts, TheTrashIsWonOnceOnItsLastPiece) {
  World w;
  auto* m = dynamic_cast<C_TumTrashManager*>(DevLevel::Start("TumTrash"));
  ASSERT_NE(m, nullptr);
  const int pieces = m->_count;
  for (int i = 1; i < pieces; ++i) m->AddCount();
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::TumTrash));
  m->AddCount();
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::TumTrash));
  m->AddCount();
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
}

}  // namespace
