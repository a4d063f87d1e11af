// Attribution with its ad-revenue module, the tracking permission, the store's review flow
// and the app-state notification.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/appsflyer/apps_flyer.h"
#include "engine/sdk/appsflyer/apps_flyer_ad_revenue.h"
#include "engine/sdk/att/tracking_authorization.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/review/review_manager.h"
#include "engine/sdk/script.h"
#include "engine/testing/world.h"
#include "sdk_test_util.h"

using namespace engine;
using namespace engine::sdk;
using namespace engine::sdk::appsflyer;

namespace {
// The masking test searches the log and the record for this whole text and expects to find no more
// than its last four characters.
constexpr const char* kDevKey = "Qk7dR2mXv9LpA3sT8wYz4b";  // 22 letters and digits

// Turns the four callbacks into labelled entries of one list, so a test can check their kind, text
// and order together.
struct Listener : IAppsFlyerConversionData {
  sdktest::Arrivals got;
  void onConversionDataSuccess(const std::string& d) override { got.Note("success " + d); }
  void onConversionDataFail(const std::string& e) override { got.Note("fail " + e); }
  void onAppOpenAttribution(const std::string& d) override { got.Note("open " + d); }
  void onAppOpenAttributionFailure(const std::string& e) override { got.Note("open-fail " + e); }
  // initSDK was given a plain pointer, so the listener must sign off before it dies. The tests
  // declare it after the World, which therefore still exists at this point.
  ~Listener() override { AppsFlyer::ForgetListener(this); }
};
}  // namespace

TEST(AppsFlyerStandIn, ConversionAnswersReachTheListenerInOrderAfterStart) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) {
    // Two answers in order: data for the first, an error for the second, where the missing data
    // marks the failure.
    s.appsflyer.conversions = {{.delay = 1, .data = R"({"af_status":"Non-organic"})"},
                               {.delay = 2, .data = std::nullopt, .error = "Network error"}};
  });
  Listener l;
  // Has no effect on this platform: the first answer arrives about a second after the start, well
  // before 60 s.
  AppsFlyer::waitForATTUserAuthorizationWithTimeoutInterval(60);  // iOS only
  AppsFlyer::initSDK(kDevKey, "", &l);
  // Longer than either scripted delay, so silence here shows that the delays count from startSDK
  // and not from initSDK.
  w.Advance(5);
  sdktest::Settle();
  EXPECT_EQ(l.got.size(), 0u) << "nothing before startSDK";
  AppsFlyer::startSDK();
  // The second call is recorded with starts set to false, and the listener still hears just two
  // answers.
  AppsFlyer::startSDK();  // once per run
  w.Advance(1.05f);
  sdktest::Settle();
  EXPECT_EQ(l.got.names(), (std::vector<std::string>{R"(success {"af_status":"Non-organic"})"}));
  w.Advance(2);
  sdktest::Settle();
  EXPECT_EQ(l.got.size(), 2u);
  EXPECT_EQ(l.got.names()[1], "fail Network error");
  EXPECT_EQ(Recorder::Calls("appsflyer", "AppsFlyer.startSDK")[1].Arg("starts"), "false");
  auto dict =
      AppsFlyer::CallbackStringToDictionary(R"({"af_status":"Organic","is_first_launch":true})");
  EXPECT_EQ(dict["af_status"], "Organic");
  // Values come back as text whatever their JSON type, so the boolean true becomes "true".
  EXPECT_EQ(dict["is_first_launch"], "true");
  // Text that can't be parsed gives an empty map and no exception.
  EXPECT_TRUE(AppsFlyer::CallbackStringToDictionary("not json").empty());
}

TEST(AppsFlyerStandIn, OnIosTheFirstSendWaitsForTheTrackingAnswer) {
  engine::testing::World w;
  Application::platform = RuntimePlatform::IPhonePlayer;
  Listener l;
  // The test never asks for the tracking permission, so only this timeout can release the first
  // send: nothing after 59 s, one answer after 60.1 s.
  AppsFlyer::waitForATTUserAuthorizationWithTimeoutInterval(60);
  AppsFlyer::initSDK(kDevKey, "1234567890", &l);
  AppsFlyer::startSDK();
  w.Advance(59);
  sdktest::Settle();
  EXPECT_EQ(l.got.size(), 0u);
  w.Advance(1.1f);
  sdktest::Settle();
  EXPECT_EQ(l.got.size(), 1u);
}

TEST(AppsFlyerStandIn, KeysNeverReachALogOrARecordWhole) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) { s.admob.appId = "ca-app-pub-1111222233334444~5556667778"; });
  Listener l;
  // Debug output makes the key show up in the log in masked form. Without such a line the searches
  // below would pass for lack of anything to find.
  AppsFlyer::setIsDebug(true);
  AppsFlyer::initSDK(kDevKey, "1234567890", &l);
  admob::MobileAds::Initialize(nullptr);
  w.Frames(2);
  bool masked = false;
  // Looks for the secrets in each line, while masked notes whether at least one line held the
  // shortened key.
  for (auto& line : Log::Captured()) {
    EXPECT_EQ(line.text.find(kDevKey), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("1111222233334444"), std::string::npos) << line.text;
    masked |= line.text.find("******************Yz4b") != std::string::npos;
  }
  EXPECT_TRUE(masked) << "the last four characters say which key it was";
  std::string all = Recorder::Dump();
  EXPECT_EQ(all.find(kDevKey), std::string::npos) << all;
  EXPECT_EQ(all.find("1111222233334444"), std::string::npos) << all;
  EXPECT_NE(all.find("devKey=******************Yz4b"), std::string::npos) << all;
}

TEST(AppsFlyerStandIn, AdRevenueIsRecordedWithItsValuesAndWhetherTheModuleRan) {
  engine::testing::World w;
  std::map<std::string, std::string> extra{
      {"country", ""}, {"ad_unit", "unit-1"}, {"ad_type", "banner_smart"}};
  // Called before start() on purpose: the call is still recorded, with started set to false.
  AppsFlyerAdRevenue::logAdRevenue(
      "googleadmob", AppsFlyerAdRevenueMediationNetworkType::GoogleAdMob, 0.0012, "USD", extra);
  AppsFlyerAdRevenue::setIsDebug(false);
  AppsFlyerAdRevenue::start();
  // An empty network name, zero revenue and no extra values are accepted and recorded as well.
  AppsFlyerAdRevenue::logAdRevenue("", AppsFlyerAdRevenueMediationNetworkType::IronSource, 0, "USD",
                                   {});
  auto calls = Recorder::Calls("appsflyer", "AppsFlyerAdRevenue.logAdRevenue");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Arg("started"), "false");
  EXPECT_EQ(calls[0].Arg("monetizationNetwork"), "googleadmob");
  EXPECT_EQ(calls[0].Arg("mediationNetwork"), "GoogleAdMob");
  // Written with six decimals, so 0.0012 gains two zeros.
  EXPECT_EQ(calls[0].Arg("eventRevenue"), "0.001200");
  EXPECT_EQ(calls[0].Arg("ad_unit"), "unit-1");
  EXPECT_EQ(calls[1].Arg("started"), "true");
  EXPECT_EQ(calls[1].Arg("mediationNetwork"), "IronSource");
}

TEST(AttStandIn, TheAnswerIsAskedOnceAndRemembered) {
  engine::testing::World w;
  using att::ATTrackingStatusBinding;
  using att::AuthorizationTrackingStatus;
  Script::Edit([](ScriptData& s) {
    // The answer is due 2 s after the request; the two steps below look at 1.9 s and 2.1 s.
    s.att.requestDelay = 2;
    s.att.answer = AuthorizationTrackingStatus::DENIED;
  });
  // Reading the status does not ask the user, so it stays undetermined until the request is
  // answered.
  EXPECT_EQ(ATTrackingStatusBinding::GetAuthorizationTrackingStatus(),
            AuthorizationTrackingStatus::NOT_DETERMINED);
  std::vector<AuthorizationTrackingStatus> heard;
  ATTrackingStatusBinding::RequestAuthorizationTracking([&](auto s) {
    EXPECT_TRUE(IsMainThread());
    heard.push_back(s);
  });
  w.Advance(1.9f);
  EXPECT_TRUE(heard.empty());
  w.Advance(0.2f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], AuthorizationTrackingStatus::DENIED);
  // The answer outlives the run. The request after it is answered within one frame, where a new
  // question would take the scripted 2 s.
  w.Restart();
  EXPECT_EQ(ATTrackingStatusBinding::GetAuthorizationTrackingStatus(),
            AuthorizationTrackingStatus::DENIED);
  ATTrackingStatusBinding::RequestAuthorizationTracking([&](auto s) { heard.push_back(s); });
  w.Frames(1);
  ASSERT_EQ(heard.size(), 2u) << "an answered question answers at once";
  EXPECT_EQ(heard[1], AuthorizationTrackingStatus::DENIED);
}

namespace {
// The review flow as a routine awaits it.
class Reviewer : public Behaviour {
 public:
  std::vector<std::string> log;
  // Logs one line after each await, so the log shows how far the flow came. The manager is a local
  // of the coroutine and lives on across the awaits.
  Routine Run() {
    review::ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    co_await request;
    log.push_back("request " + review::ToString(request.Error()));
    // After a failed request there is no info to launch with, so the routine ends here.
    if (request.Error() != review::ReviewErrorCode::NoError) co_return;
    auto launch = manager.LaunchReviewFlow(request.GetResult());
    co_await launch;
    log.push_back("launch " + review::ToString(launch.Error()) +
                  (launch.IsSuccessful() ? " ok" : ""));
    auto again = manager.LaunchReviewFlow(request.GetResult());  // an info launches once
    co_await again;
    log.push_back("again " + review::ToString(again.Error()));
  }
};
}  // namespace

TEST(ReviewStandIn, RequestAndLaunchAnswerAsScriptedOnTheMainThread) {
  struct Case {
    std::vector<ReviewAnswer> requests, launches;
    std::vector<std::string> log;
    // Simulated time to run, chosen to pass the scripted delays of the case.
    float seconds;
  };
  // In order: the default answers, a failed request that ends the routine early, a failed launch
  // that still uses up the info, and a launch without an answer, where the routine is still
  // waiting after 60 s and the log stops at the request.
  Case cases[] = {
      {{}, {}, {"request NoError", "launch NoError ok", "again InvalidRequest"}, 0.1f},
      {{{.delay = 0.5, .error = review::ReviewErrorCode::PlayStoreNotFound}},
       {},
       {"request PlayStoreNotFound"},
       1},
      {{},
       {{.delay = 2, .error = review::ReviewErrorCode::ErrorUnknown}},
       {"request NoError", "launch ErrorUnknown", "again InvalidRequest"},
       2.2f},
      {{}, {{.never = true}}, {"request NoError"}, 60},
  };
  for (auto& c : cases) {
    // A new World for each case, so scripted answers and objects don't carry over to the next.
    engine::testing::World w;
    Script::Edit([&](ScriptData& s) {
      s.review.requests = c.requests;
      s.review.launches = c.launches;
    });
    auto* r = GameObject::Create("Reviewer")->AddComponent<Reviewer>();
    r->StartRoutine(r->Run());
    w.Advance(c.seconds);
    EXPECT_EQ(r->log, c.log);
  }
}

TEST(AppStateStandIn, PauseAndResumeRaiseBackgroundAndForegroundOnTheMainThread) {
  engine::testing::World w;
  std::vector<std::string> heard;
  admob::AppStateEventNotifier::AppStateChanged += [&](admob::AppState s) {
    EXPECT_TRUE(IsMainThread());
    heard.push_back(admob::ToString(s));
  };
  w.Frames(1);
  w.Pause(true);
  w.Pause(false);
  // Both events were raised during the Pause calls, as no frame runs between them and this check.
  EXPECT_EQ(heard, (std::vector<std::string>{"Background", "Foreground"}));
  w.Restart();  // a new run forgets the old run's handlers
  // The old handler would add a third entry here if it were still attached.
  w.Pause(true);
  EXPECT_EQ(heard.size(), 2u);
}
