// The start-up sequence from scene 0's own file, with the scripted SDKs in simulated time.
#include <gtest/gtest.h>

#include "ads/admob_mrec.h"
#include "ads/ump.h"
#include "engine/core/prefs.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "tests/services/splash_test_util.h"

namespace {

using namespace splash_test;
using engine::SceneManager;

TEST(StartupThreads, FirstStartRunsEveryStepInOrderAndHandsOverToTheHouse) {
  engine::testing::World w;
  Boot();
  Watch watch;
  ASSERT_TRUE(RunStart(w, &watch)) << engine::Log::Captured().size();

  // Every change of the countdown text is a call of its own; each whole second shows.
  std::vector<std::string> progress;
  for (const auto& p : Progress())
    if (progress.empty() || progress.back() != p) progress.push_back(p);
  EXPECT_EQ(progress, (std::vector<std::string>{
                          "0.05 Data manager initialize...",
                          "0.1 Checking ATT...",
                          "0.15 Firebase Manager initialize......",
                          "0.2 Firebase manager getting remote config...",
                          "0.25 Checking new version...",
                          "0.3 \"We\" asks for your consent to improve the best experience!",
                          "0.35 Ads manager init...",
                          "0.4 Checking... resource data...",
                          "0.55 Loading main scene...",
                          "0.6 Loading game scene...",
                          "0.65 Checking... open world data...",
                          "0.85 When were you born!?",
                          "0.9 Auto close and show later in 5s",
                          "0.9 Auto close and show later in 4s",
                          "0.9 Auto close and show later in 3s",
                          "0.9 Auto close and show later in 2s",
                          "0.9 Auto close and show later in 1s",
                          "0.9 Auto close and show later in 0s",
                          "1 Evething is OK...",
                      }));
  EXPECT_FALSE(AdsToast::instance->content->activeSelf());

  EXPECT_TRUE(InOrder(LogLines(), {"Data manager initialize....", "Checking ATT...",
                                   "Firebase Manager initialize...",
                                   "Firebase manager getting remote config...",
                                   "gameConfig.adUseNativeBannerHeight:150", "Checking UMP...",
                                   "interAd.isCanShowAd: True"}));
  EXPECT_TRUE(InOrder(Sent(), {"ad_manganger_init", "load_scene_main", "load_scene_game",
                               "active_scene_game", "year_confirm_show",
                               "year_confirm_auto_close"}));

  // Muted from the first frame until the finish, then up to 1 in 20 frames.
  EXPECT_TRUE(watch.gateSeen);
  EXPECT_EQ(watch.RampFrames(), 20);
  EXPECT_EQ(engine::AudioListener::volume, 1.0f);

  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(2)->isLoaded);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
  EXPECT_EQ(MrecRequests(), std::vector<std::string>{kMrec1});
  EXPECT_EQ(InterRequests(), std::vector<std::string>{kInter1});
  EXPECT_EQ(engine::Prefs::GetInt("isShowInterstitial"), 1);  // it opened
  EXPECT_TRUE(AdsManager::IsShowBannerRequest);
  EXPECT_GE(sdk::Recorder::Count("admob", "BannerView.LoadAd"), 2);  // the MREC and the banner
  EXPECT_NEAR(watch.splashGoneAt - watch.finishAt, 1.0, 0.05);
  EXPECT_TRUE(NoRequestWithoutConsent());
}

TEST(StartupThreads, AConfirmedAgeGateIsNotOfferedAgain) {
  engine::testing::World w;
  engine::Prefs::SetInt("isShowBanner", 1);
  Boot();
  Watch watch;
  ASSERT_TRUE(RunStart(w, &watch));
  EXPECT_FALSE(watch.gateSeen);
  EXPECT_FALSE(WasSent("year_confirm_show"));
  EXPECT_TRUE(MrecRequests().empty());
  EXPECT_EQ(InterRequests(), std::vector<std::string>{kInter1});
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
}

}  // namespace
