// The game's own start: scene 0 of the real build list, the scripted SDKs, to the game scene.
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/ads_toast.h"
#include "ads/ump.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "services/splash/ads_splash.h"
#include "services/splash/build_list.h"
#include "tests/e2e/house_play.h"

namespace {

// Follows one cold start in order: the splash appears, goes away, the game scene is the active
// one, and the house takes taps.
TEST(StartupE2eThreads, SceneZeroHandsOverToTheHouseWithoutAnError) {
  engine::testing::World w;
  engine::SceneManager::SetBuildList(startup::BuildList());
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(w.WaitUntil([] { return engine::FindObjectOfType<AdsSplash>(true); }, 1));
  // Means something only after the wait above: with no splash seen yet, "none found" would hold at
  // once and the checks below would run too early.
  ASSERT_TRUE(w.WaitUntil([] { return !engine::FindObjectOfType<AdsSplash>(true); }, 60));
  w.Advance(0.5f);
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  EXPECT_EQ(active->name, startup::kGameScene);
  EXPECT_EQ(active->buildIndex, 2);
  // Character selection goes once the game scene is there; the game scene waits for that.
  EXPECT_FALSE(engine::SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  // An EXPECT, so that if the house never gets ready the log is still searched below and can show
  // why.
  EXPECT_TRUE(w.WaitUntil(house_play::Interactive, 15)) << "the house never took taps";
  // Read last to take in the whole start; warnings pass, while an entry at Error or above fails
  // with its own text.
  for (const auto& l : engine::Log::Captured())
    EXPECT_LT(l.level, engine::LogLevel::Error) << l.text;
}

TEST(StartupE2eThreads, TheHouseReturningToSceneZeroStartsAgainWithOneOfEachService) {
  engine::testing::World w;
  engine::SceneManager::SetBuildList(startup::BuildList());
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(w.WaitUntil([] { return engine::FindObjectOfType<AdsSplash>(true); }, 1));
  // The house must be up before scene 0 is loaded again, so that the second start comes from a
  // running game and not from a half-finished first one.
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 60));

  engine::SceneManager::LoadScene(0);  // what the house's return button does
  ASSERT_TRUE(w.WaitUntil([] { return engine::FindObjectOfType<AdsSplash>(true); }, 1));
  ASSERT_TRUE(w.WaitUntil([] { return !engine::FindObjectOfType<AdsSplash>(true); }, 60));
  EXPECT_TRUE(w.WaitUntil(house_play::Interactive, 15));
  // Exactly one of each after two starts: 2 would mean the second start added a duplicate, 0 that
  // the service was lost on the way.
  EXPECT_EQ(engine::FindObjectsOfType<DataManager>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<AdsManager>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<AdsToast>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<UMP>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<C_GameMananger>(true).size(), 1u);
  for (const auto& l : engine::Log::Captured())
    EXPECT_LT(l.level, engine::LogLevel::Error) << l.text;
}

}  // namespace
