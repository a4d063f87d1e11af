// Attribution start and tracking status: the SDK started once per run with the settings' key,
// the ad-revenue module on the first conversion answer only, the key never in the log.
#include <gtest/gtest.h>

#include <string>

#include "ads/settings/ads_settings.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/sdk/appsflyer/apps_flyer.h"
#include "engine/sdk/appsflyer/apps_flyer_ad_revenue.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_threads.h"
#include "services/att_helper.h"
#include "services_test_util.h"

using engine::Log;
using services_test::RunToEnd;
namespace sdk = engine::sdk;
using engine::sdk::appsflyer::AppsFlyerAdRevenue;

namespace {
// The test searches the log and the recorder's dump for this whole string, so it has to be long
// enough not to turn up there by chance.
constexpr const char* kDevKey = "Qk7dR2mXv9LpA3sT8wYz4b";

// The first scene's object with both components, the attribution one first.
ATTHelper* AddAttribution(bool withAppsFlyer = true, bool getConversionData = true) {
  engine::GameObject* g = engine::GameObject::Create("ATTHelper");
  // getConversionData is set before the start step runs, because that step decides whether initSDK
  // is given a listener.
  if (withAppsFlyer) g->AddComponent<AppsFlyerHelper>()->getConversionData = getConversionData;
  return g->AddComponent<ATTHelper>();
}

// The start-up step, then time for the conversion answers to come in.
double RunStartStep(engine::testing::World& w, ATTHelper* att) {
  // The duration is taken before the extra seconds are added, so callers can compare it with the
  // step's own wait of 0.2 s.
  double took = RunToEnd(w, att, ATTHelper::DOCheckATT());
  w.Advance(3);
  sdk::SdkThreads::Settle();
  return took;
}

TEST(AttributionThreads, StartedOnceWithTheSettingsKeyAndTheModuleOnTheFirstAnswer) {
  engine::testing::World w;
  AdsSettings::Instance()->AppsFlyerDevKey = kDevKey;
  AdsSettings::Instance()->AppleAppId = "1234567890";
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // Two answers for one listener: a success after half a second, then an error. The three
    // seconds in RunStartStep leave room for both, so the second one also gets its chance to start
    // the module again.
    s.appsflyer.conversions = {{.delay = 0.5}, {.delay = 0.5, .error = "offline"}};
    s.appsflyer.appOpenAttributions = {{.delay = 0.2, .error = "no link"}};
  });
  ATTHelper* att = AddAttribution();
  EXPECT_EQ(ATTHelper::instance.get(), att);
  ASSERT_TRUE(ATTHelper::AppsFlyerHelper());
  RunStartStep(w, att);

  auto init = sdk::Recorder::Calls("appsflyer", "AppsFlyer.initSDK");
  ASSERT_EQ(init.size(), 1u);
  // The recorder holds the key in its masked form, so the expected value goes through the same
  // MaskSecret.
  EXPECT_EQ(init[0].Arg("devKey"), engine::MaskSecret(kDevKey));
  EXPECT_EQ(init[0].Arg("appId"), "1234567890");
  EXPECT_EQ(init[0].Arg("listener"), "set");
  EXPECT_EQ(sdk::Recorder::Count("appsflyer", "AppsFlyer.startSDK"), 1);
  EXPECT_EQ(
      sdk::Recorder::Calls("appsflyer", "AppsFlyer.waitForATTUserAuthorizationWithTimeoutInterval")
          .at(0)
          .Arg("timeoutInterval"),
      "60");

  // A success, then a failure: the module starts once.
  EXPECT_TRUE(ATTHelper::AppsFlyerHelper()->isAppsFlyerAdRevenueStarted);
  EXPECT_TRUE(AppsFlyerAdRevenue::IsStarted());
  EXPECT_EQ(sdk::Recorder::Count("appsflyer", "AppsFlyerAdRevenue.start"), 1);
  int started = 0;
  // Lines are counted by exact text, because Log::Contains would pass just as well if the module
  // had been started twice.
  for (const auto& line : Log::Captured())
    started += line.text == "[AppsFlyer] AppsFlyerAdRevenue Start";
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Log::Contains("[AppsFlyer] onConversionDataFail: offline"));
  EXPECT_TRUE(Log::Contains("[AppsFlyer] onAppOpenAttributionFailure: no link"));
  EXPECT_TRUE(Log::Contains("[AppsFlyer] onConversionDataSuccess"));

  // This runs after every callback has been heard, so lines written by the conversion handlers are
  // searched too. A masked key passes, the full one does not.
  for (const auto& line : Log::Captured())
    EXPECT_EQ(line.text.find(kDevKey), std::string::npos) << line.text;
  EXPECT_EQ(sdk::Recorder::Dump().find(kDevKey), std::string::npos);

  // A new run starts the SDK again, once.
  w.Restart();
  AddAttribution();
  // The new helper is fetched through the static instance, which must therefore point to the
  // object of the new run. The count of 1 below also relies on Restart emptying the recorder;
  // otherwise the first run's start would make it 2.
  RunStartStep(w, ATTHelper::instance.get());
  EXPECT_EQ(sdk::Recorder::Count("appsflyer", "AppsFlyer.startSDK"), 1);
  EXPECT_TRUE(engine::sdk::appsflyer::AppsFlyer::IsStarted());
}

TEST(AttributionThreads, WithoutConversionDataTheModuleNeverStarts) {
  engine::testing::World w;
  ATTHelper* att = AddAttribution(true, false);
  RunStartStep(w, att);
  EXPECT_EQ(sdk::Recorder::Calls("appsflyer", "AppsFlyer.initSDK").at(0).Arg("listener"), "none");
  EXPECT_TRUE(engine::sdk::appsflyer::AppsFlyer::IsStarted());
  // The module is started from the conversion answer. With no listener there is no answer, so it
  // stays off although the SDK itself runs.
  EXPECT_FALSE(ATTHelper::AppsFlyerHelper()->isAppsFlyerAdRevenueStarted);
  EXPECT_EQ(sdk::Recorder::Count("appsflyer", "AppsFlyerAdRevenue.start"), 0);
}

TEST(Attribution, WithoutTheComponentTheStepOnlyWaits) {
  engine::testing::World w;
  ATTHelper* att = AddAttribution(false);
  EXPECT_EQ(ATTHelper::AppsFlyerHelper(), nullptr);
  double took = RunToEnd(w, att, ATTHelper::DOCheckATT());
  EXPECT_NEAR(took, 0.2, 2 * w.step());
  // Count without a method name covers every recorded call of that SDK, so not even a setting may
  // have been passed to it.
  EXPECT_EQ(sdk::Recorder::Count("appsflyer"), 0);
}

TEST(Attribution, AMissingSettingsAssetStartsNothing) {
  engine::testing::World w;
  // The roots point to a folder without the settings asset before anything in this test asks for
  // it. The component is present, so the step gets as far as looking for the settings and logs
  // that they are missing.
  engine::Resources::SetRoots({w.dataDir() + "/no-resources"});
  ATTHelper* att = AddAttribution();
  RunStartStep(w, att);
  EXPECT_EQ(sdk::Recorder::Count("appsflyer", "AppsFlyer.initSDK"), 0);
  EXPECT_TRUE(Log::Contains("[AppsFlyer] AdsSettings NULL"));
}

TEST(Attribution, TrackingStatusStaysNotDetermined) {
  // The numbers match Apple's own authorization status values, so a status can be converted by a
  // plain cast. Reordering the enum would break that.
  EXPECT_EQ(static_cast<int>(ATTStatus::NOT_DETERMINED), 0);
  EXPECT_EQ(static_cast<int>(ATTStatus::RESTRICTED), 1);
  EXPECT_EQ(static_cast<int>(ATTStatus::DENIED), 2);
  EXPECT_EQ(static_cast<int>(ATTStatus::AUTHORIZED), 3);
  EXPECT_EQ(engine::EnumName(ATTStatus::DENIED), "DENIED");

  engine::testing::World w;
  engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
  // The device has answered, but nothing here asks it.
  sdk::Script::Edit(
      [](sdk::ScriptData& s) { s.att.status = sdk::att::AuthorizationTrackingStatus::AUTHORIZED; });
  RunStartStep(w, AddAttribution());
  EXPECT_EQ(ATTHelper::status, ATTStatus::NOT_DETERMINED);
  EXPECT_EQ(sdk::Recorder::Count("att"), 0);

  // The status is static and would otherwise leak from one run into the next. Building a second
  // World, while the first is still alive, is what resets it.
  ATTHelper::status = ATTStatus::DENIED;
  engine::testing::World next;
  EXPECT_EQ(ATTHelper::status, ATTStatus::NOT_DETERMINED) << "a new run starts undetermined";
}

}  // namespace
