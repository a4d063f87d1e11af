// The ironSource and MAX helpers: networks without ads that still answer every call the way
// the facade's chains rely on, read their settings, and keep their banner and medium-rectangle
// statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_test_util.h"
#include "engine/core/application.h"
#include "engine/core/resources.h"

using namespace ads_test;
using engine::Log;
using P = std::pair<AdEvent, AdType>;
using V = std::vector<P>;

namespace {

// Both accessors go through the manager's instance, so they may be used only after StartRun has
// created it.
IronHelper& Iron() { return *AdsManager::instance->iron; }
MaxHelper& Max() { return *AdsManager::instance->max; }

// Each call has its own caller, so an answer delivered to the wrong one would show. The answers
// are read before any frame runs; a chain that moves on to its next network depends on that.
TEST(NetworkHelpers, ShowsFailBeforeTheCallReturnsAndReportNothing) {
  engine::testing::World w;
  StartRun(w, {.networks = {AdMediation::IRON, AdMediation::MAX}});
  Caller iron, ironReward, max, maxReward;
  Iron().ShowInterstitial(iron.cb(), "Kitchen", "complete");
  Iron().ShowVideoRewarded(ironReward.cb(), "gift", "gift");
  Max().ShowInterstitial(max.cb(), "Kitchen", "complete");
  Max().ShowVideoRewarded(maxReward.cb(), "gift", "gift");
  EXPECT_EQ(*iron.heard, (V{{AdEvent::ShowFailed, AdType::Inter}}));
  EXPECT_EQ(*ironReward.heard, (V{{AdEvent::ShowFailed, AdType::Reward}}));
  EXPECT_EQ(*max.heard, (V{{AdEvent::ShowFailed, AdType::Inter}}));
  EXPECT_EQ(*maxReward.heard, (V{{AdEvent::ShowFailed, AdType::Reward}}));
  EXPECT_EQ(Iron().interPlacemenetName, "Kitchen");
  EXPECT_TRUE(Log::Contains("MAX Inter Id is NULL or EMPTY --> return"));
  EXPECT_FALSE(Iron().InterIsReady() || Iron().RewardIsReady() || Max().InterIsReady() ||
               Max().RewardIsReady());
  // Two frames give queued reports time to go out before the test states that none were sent.
  w.Frames(2);
  EXPECT_TRUE(Sent("ad_").empty());
  EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::None);
}

// Init reads the settings and the platform again on each call, so the test can change both between
// calls without building new helpers.
TEST(NetworkHelpers, SettingsAreReadTrimmedPerPlatform) {
  engine::testing::World w;
  StartRun(w, {.networks = {AdMediation::IRON, AdMediation::MAX}});
  AdsSettings& s = AdsManager::SettingsAds();
  s.ironAndroidAppKey = "  android-key ";
  s.ironIOSAppKey = " ios-key";
  s.autoReLoadMax = 5;
  s.MAX_Android.interUnitId = " max-inter ";
  s.MAX_iOS.interUnitId = "max-inter-ios";
  Iron().Init(false);
  Max().Init(false);
  EXPECT_EQ(Iron().appKey, "android-key");
  EXPECT_EQ(Iron().interReloadMax, 5);
  EXPECT_EQ(Iron().rewardReloadMax, 5);
  EXPECT_EQ(Iron().bannerReloadMax, 5);
  EXPECT_EQ(Max().interId, "max-inter");
  // MAX keeps 3 here, although the shared limit of 5 has reached all three ironSource counters.
  EXPECT_EQ(Max().rewardReloadMax, 3);
  engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
  Iron().Init(false);
  Max().Init(false);
  EXPECT_EQ(Iron().appKey, "ios-key");
  EXPECT_EQ(Max().interId, "max-inter-ios");

  // Without settings ironSource reports the failure and keeps what it had.
  AdsManager::SetSettingsAds(nullptr);
  // Clearing the pointer is not the whole step: the resource roots are moved to the world's data
  // directory too, so that Init finds no settings there.
  engine::Resources::SetRoots({w.dataDir()});
  Iron().Init(false);
  EXPECT_TRUE(Log::Contains("IRON Init: " + AdsSettings::kMissingMessage));
  EXPECT_EQ(Iron().appKey, "ios-key");
  const auto* e = LastSent("ad_init_exception");
  EXPECT_EQ(Param(e, "mediation"), "iron");
  EXPECT_NE(Param(e, "errordescription"), "<none>");
}

// Covers ironSource's delayed banner request and then MAX's medium rectangle, which fails within
// the call.
TEST(NetworkHelpers, BannerAndMediumRectangleStatuses) {
  engine::testing::World w;
  StartRun(w, {.networks = {AdMediation::IRON, AdMediation::MAX}});
  Iron().BannerPosition(BannerPos::TopCenter);
  EXPECT_EQ(AdsManager::SettingsAds().bannerPosition, BannerPos::TopCenter);
  EXPECT_FALSE(Iron().BannerIsInit);
  // 1.4 s and 1.6 s enclose the moment of the request: nothing before, LoadRequest after.
  w.Advance(1.4f);
  EXPECT_EQ(Iron().bannerStatus, AdEvent::None);
  w.Advance(0.2f);
  EXPECT_EQ(Iron().bannerStatus, AdEvent::LoadRequest);
  w.Frames(1);
  EXPECT_TRUE(WasSent("ad_banner_loadrequest"));
  Iron().OnBannerAdLoadFailed();
  Iron().OnBannerAdLoadFailed();  // only the first failure loads again
  EXPECT_EQ(Iron().bannerStatus, AdEvent::LoadNotAvaiable);

  Max().mrecUnitId = "max-mrec";
  Max().MrecShow();
  // A failed show must leave nothing behind that blocks the next, so the second call reports the
  // same three events as the first.
  Max().MrecShow();
  w.Frames(2);
  EXPECT_EQ(Sent("ad_mrec_"),
            (std::vector<std::string>{"ad_mrec_loadrequest", "ad_mrec_showrequest",
                                      "ad_mrec_shownotavailable", "ad_mrec_loadrequest",
                                      "ad_mrec_showrequest", "ad_mrec_shownotavailable"}));
  EXPECT_EQ(Param(LastSent("ad_mrec_showrequest"), "ad_platform"), "max");
  // Medium rectangles are not full-screen: the last status stays.
  EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::None);
}

}  // namespace
