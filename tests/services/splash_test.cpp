#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/world.h"
#include "services/splash/ads_splash.h"
#include "services/splash/build_list.h"

namespace {

TEST(SplashDebug, Runs) {
  engine::testing::World w(engine::testing::WorldOptions{.echoLog = true});
  engine::SceneManager::SetBuildList(startup::BuildList());
  engine::SceneManager::LoadScene(0);
  w.Advance(20);
  auto* sp = engine::FindObjectOfType<AdsSplash>(true);
  printf("splash %p scenes %d\n", (void*)sp, engine::SceneManager::sceneCount());
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) printf(" %s\n", engine::SceneManager::GetSceneAt(i)->name.c_str());
  EXPECT_FALSE(AdsSplash::IsShowing);
}

}  // namespace
