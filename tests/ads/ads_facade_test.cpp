// The facade's core: its one instance, the status funnel (last status, notices, counters,
// analytics), success milestones, paid impressions, pacing on the steady clock and the pause
// that only its own show lifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_toast.h"
#include "ads_test_util.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/ui/graphic.h"
#include "foundation/debug_mode.h"

using namespace ads_test;
using engine::Log;
using engine::LogLevel;

namespace {

// The toast is built from its resource template, and the funnel test reads its content and message
// to see which notice was shown.
AdsToast* Toast() {
  return engine::Instantiate(engine::Resources::LoadTemplate("AdsToast"))->GetComponent<AdsToast>();
}

// A second facade object removes itself and leaves the first one in place. The Ref turns empty
// once the object is destroyed, which takes until the next frame; the log line is there at once.
TEST(AdsFacade, OneInstanceFromItsResourceObject) {
  engine::testing::World w;
  StartRun(w);
  AdsManager* first = AdsManager::instance.get();
  ASSERT_TRUE(first->iron && first->max && first->admob);
  EXPECT_EQ(first->admob->mediation, AdMediation::ADMOB);
  EXPECT_EQ(first->iron->TAG(), "IRON ");
  EXPECT_EQ(first->max->TAG(), "MAX ");

  engine::Ref<AdsManager> second =
      engine::Instantiate(engine::Resources::LoadTemplate("AdsManager"))
          ->GetComponent<AdsManager>();
  EXPECT_TRUE(Log::Contains("[AdsManager] Destroy"));
  w.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(AdsManager::instance.get(), first);
  AdsManager::CheckInstance();  // a live facade: nothing new
  EXPECT_EQ(AdsManager::instance.get(), first);
}

TEST(AdsFacade, WithoutItsResourceObjectTheFacadeIsMissing) {
  engine::testing::World w;
  // With the resource roots moved to the run's data directory, the facade's template cannot be
  // found and CheckInstance has to throw.
  engine::Resources::SetRoots({w.dataDir()});
  try {
    AdsManager::CheckInstance();
    FAIL() << "no facade was expected";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("AdsManager could not find the AdsManager object.", 0),
              0u);
  }
  // Without a facade a status goes nowhere.
  AdsManager::SetStatus(AdType::Inter, AdEvent::ShowSuccess, "a", "b", AdMediation::ADMOB, "");
  // The status must not even be queued: nothing is left waiting that could run later without a
  // facade.
  EXPECT_EQ(MainThreadDispatcher::Pending(), 0u);
}

// SetStatus puts its work on the dispatcher queue and returns, so code that reads LastAdEvent
// right after the call still sees the old value. The event name is built from the format and the
// status in lower case, here ad_reward_showrequest.
TEST(AdsFacade, StatusesChangeStateOnlyWhenTheDispatcherRuns) {
  engine::testing::World w;
  StartRun(w);
  AdsManager::SetStatus(AdType::Reward, AdEvent::ShowRequest, "gift", "gift", AdMediation::ADMOB,
                        "");
  EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::None);
  w.Frames(1);
  EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::ShowRequest);
  EXPECT_EQ(AdsManager::LastAdType, AdType::Reward);
  EXPECT_EQ(AdsManager::LastMediation, AdMediation::ADMOB);
  EXPECT_TRUE(WasSent("ad_reward_showrequest"));
}

// What one status does, by format and event.
struct FunnelCase {
  AdType type;
  AdEvent event;
  bool last;              // becomes the last full-screen status
  const char* note;       // the notice shown, "" for none
  int inter, reward;      // success counters afterwards
  const char* eventName;  // "" for none
};

TEST(AdsFacade, TheFunnelByFormatAndEvent) {
  // The rows show three separate rules. Full-screen formats become the last status, while banner,
  // MREC and native ones do not. Success counts for Inter and AppOpen on one counter and for
  // RewardInter on the other. Notices follow success, close and failure, but AppOpen gives none.
  const FunnelCase cases[] = {
      {AdType::Inter, AdEvent::ShowSuccess, true, "Thanks for watching video...!", 1, 0,
       "ad_inter_showsuccess"},
      {AdType::AppOpen, AdEvent::ShowSuccess, true, "", 1, 0, "ad_appopen_showsuccess"},
      {AdType::RewardInter, AdEvent::ShowSuccess, true, "Thanks for watching video...!", 0, 1,
       "ad_rewardinter_showsuccess"},
      {AdType::Reward, AdEvent::ShowFailed, true, "Video not ready, please try again...!", 0, 0,
       "ad_reward_showfailed"},
      {AdType::Inter, AdEvent::ShowNotAvailable, true, "Video not ready, please try again...!", 0,
       0, "ad_inter_shownotavailable"},
      {AdType::NativeInter, AdEvent::ShowNoInternet, true,
       "Please check your internet connection...!", 0, 0, "ad_nativeinter_shownointernet"},
      {AdType::InterOpen, AdEvent::Close, true, "Thanks for watching video...!", 0, 0,
       "ad_interopen_close"},
      {AdType::InterOpen, AdEvent::None, true, "", 0, 0, ""},
      {AdType::Banner, AdEvent::ShowSuccess, false, "", 0, 0, "ad_banner_showsuccess"},
      {AdType::Mrec, AdEvent::ShowFailed, false, "", 0, 0, "ad_mrec_showfailed"},
      {AdType::Native, AdEvent::LoadAvaiable, false, "", 0, 0, "ad_native_loadavaiable"},
      {AdType::MrecOpen, AdEvent::Close, false, "", 0, 0, "ad_mrecopen_close"},
  };
  for (const FunnelCase& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.type) + " " + engine::EnumName(c.event));
    engine::testing::World w;
    StartRun(w);
    // The toast has to exist before the status is sent, so that it can receive the notice.
    AdsToast* toast = Toast();
    std::vector<std::string> raised;
    AdsManager::OnStateChanged.Add([&](AdType t, AdEvent e, std::string p, std::string i) {
      raised.push_back(engine::EnumName(t) + engine::EnumName(e) + p + i);
    });
    const double before = AdsManager::lastTimeShowAd;
    AdsManager::SetStatus(c.type, c.event, "Room", "Item", AdMediation::ADMOB, "unit-9");
    w.Frames(2);
    // Formats that are not full-screen must leave the starting values, Inter and None, untouched.
    EXPECT_EQ(AdsManager::LastAdType, c.last ? c.type : AdType::Inter);
    EXPECT_EQ(AdsManager::LastAdEvent, c.last ? c.event : AdEvent::None);
    // Comparing the whole list also checks that listeners hear each status exactly once, with
    // placement and item passed on unchanged.
    EXPECT_EQ(raised, std::vector<std::string>{engine::EnumName(c.type) +
                                               engine::EnumName(c.event) + "RoomItem"});
    EXPECT_EQ(toast->content->activeSelf(), std::string(c.note) != "");
    if (std::string(c.note) != "") {
      EXPECT_EQ(toast->message->text(), c.note);
    }
    EXPECT_EQ(AdsManager::TotalInterSuccess, c.inter);
    EXPECT_EQ(AdsManager::TotalRewardSuccess, c.reward);
    EXPECT_EQ(AdsManager::UserData()->adInterstitial(), c.inter);
    EXPECT_EQ(AdsManager::UserData()->adRewarded(), c.reward);
    // A ShowSuccess by itself is not enough: the Banner row has one but moves no counter, so it
    // sends no ad_success either.
    const bool success = c.inter + c.reward > 0;
    EXPECT_EQ(AdsManager::TotalSuccess, success ? 1 : 0);
    EXPECT_EQ(WasSent("ad_success"), success);
    // The pacing clock restarts on a counted success and on the close of a full-screen ad. The
    // close of a MrecOpen is no such case and leaves the time alone.
    const bool stamped = success || (c.last && c.event == AdEvent::Close);
    EXPECT_EQ(AdsManager::lastTimeShowAd != before, stamped);
    if (std::string(c.eventName).empty()) {
      // Sent matches by prefix, so this rules out any ad event at all for the None status.
      EXPECT_TRUE(Sent("ad_").empty());
    } else {
      EXPECT_TRUE(WasSent(c.eventName));
    }
  }
}

// Names are made fit for analytics: lower case, with spaces and dashes turned into underscores and
// the slash kept, so "Ca-App-Pub-1/2" becomes "ca_app_pub_1/2". An empty item is sent as
// "default", and a missing id as "none".
TEST(AdsFacade, ParametersOfAnAdEvent) {
  engine::testing::World w;
  StartRun(w);
  engine::Application::internetReachability =
      engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  AdsManager::UserData()->SetSession(7);
  AdsManager::SetStatus(AdType::Inter, AdEvent::LoadRequest, "Kitchen Room", "", AdMediation::IRON,
                        "Ca-App-Pub-1/2");
  w.Frames(2);
  const auto* e = LastSent("ad_inter_loadrequest");
  ASSERT_TRUE(e);
  std::vector<std::string> keys;
  for (const auto& p : e->parameters) keys.push_back(p.name());
  // The order of the keys is part of the comparison, so adding or moving a parameter has to be
  // matched here.
  EXPECT_EQ(keys, (std::vector<std::string>{"internet", "in_session", "session", "ad_interstitial",
                                            "ad_rewarded", "ad_total", "ad_platform", "placement",
                                            "item", "id", "type"}));
  EXPECT_EQ(Param(e, "internet"), "wifi");  // sampled at the load request
  EXPECT_EQ(Param(e, "session"), "7");
  EXPECT_EQ(Param(e, "ad_platform"), "iron");
  EXPECT_EQ(Param(e, "placement"), "kitchen_room");
  EXPECT_EQ(Param(e, "item"), "default");
  EXPECT_EQ(Param(e, "id"), "ca_app_pub_1/2");
  EXPECT_EQ(Param(e, "type"), "inter");

  AdsManager::LogEvent(AdType::Reward, "ad_custom");
  w.Frames(1);
  EXPECT_EQ(Param(LastSent("ad_custom"), "id"), "none");
  EXPECT_EQ(Param(LastSent("ad_custom"), "placement"), "default");
}

// Odd rounds are interstitials and even ones rewarded ads, so the milestones must count both
// together. Totals 1, 2, 3 and 5 send a numbered event besides ad_success; 4 sends just the plain
// one.
TEST(AdsFacade, SuccessMilestones) {
  engine::testing::World w;
  StartRun(w);
  std::vector<std::vector<std::string>> perAd;
  for (int i = 1; i <= 5; ++i) {
    const size_t before = Sent().size();
    AdsManager::SetStatus(i % 2 ? AdType::Inter : AdType::Reward, AdEvent::ShowSuccess, "p", "i",
                          AdMediation::ADMOB, "");
    w.Frames(2);
    std::vector<std::string> names;
    const auto all = Sent();
    // Reading starts at the number of events sent before this ad, so each round collects its own
    // names.
    for (size_t k = before; k < all.size(); ++k)
      if (all[k].rfind("ad_success", 0) == 0) names.push_back(all[k]);
    perAd.push_back(names);
  }
  EXPECT_EQ(perAd[0], (std::vector<std::string>{"ad_success", "ad_success_01"}));
  EXPECT_EQ(perAd[1], (std::vector<std::string>{"ad_success", "ad_success_02"}));
  EXPECT_EQ(perAd[2], (std::vector<std::string>{"ad_success", "ad_success_03"}));
  EXPECT_EQ(perAd[3], (std::vector<std::string>{"ad_success"}));
  EXPECT_EQ(perAd[4], (std::vector<std::string>{"ad_success", "ad_success_05"}));
  EXPECT_EQ(AdsManager::UserData()->adTotal(), 5);
  EXPECT_EQ(Param(LastSent("ad_success_05"), "ad_total"), "5");
}

engine::sdk::RecordedCall LastRevenue() {
  auto calls = engine::sdk::Recorder::Calls("appsflyer", "AppsFlyerAdRevenue.logAdRevenue");
  // An empty record stands in when nothing was logged, because back() on an empty vector is
  // undefined.
  return calls.empty() ? engine::sdk::RecordedCall{} : calls.back();
}

// The same impression goes out in two forms. 2500 micros are 0.0025 euro, sent as "0.0025" to
// analytics and as "0.002500" to attribution. The unit id is rewritten for analytics but reaches
// attribution as it was given.
TEST(AdsFacade, PaidImpressionsCarryTheirOwnCurrencyAndNetworkType) {
  engine::testing::World w;
  StartRun(w);
  engine::sdk::admob::AdValue euro{2500, "EUR", engine::sdk::admob::PrecisionType::Precise};
  AdsManager::LogImpressionData(AdMediation::ADMOB, "Kitchen", euro, "ca-app-pub-1/2");
  w.Frames(1);
  const auto* e = LastSent("ad_impression_android");
  ASSERT_TRUE(e);
  EXPECT_EQ(Param(e, "ad_platform"), "admob");
  EXPECT_EQ(Param(e, "ad_source"), "googleadmob");
  EXPECT_EQ(Param(e, "ad_unit_name"), "ca_app_pub_1/2");
  EXPECT_EQ(Param(e, "ad_format"), "kitchen");
  EXPECT_EQ(Param(e, "value"), "0.0025");
  EXPECT_EQ(Param(e, "currency"), "EUR");
  auto r = LastRevenue();
  EXPECT_EQ(r.Arg("monetizationNetwork"), "googleadmob");
  EXPECT_EQ(r.Arg("eventRevenue"), "0.002500");
  EXPECT_EQ(r.Arg("revenueCurrency"), "EUR");
  EXPECT_EQ(r.Arg("ad_unit"), "ca-app-pub-1/2");

  // A value that is not AdMob's: no revenue, and nothing of the euro impression stays.
  AdsManager::LogImpressionData(AdMediation::IRON, "gift", std::string("opaque"), "x");
  w.Frames(1);
  // The value is a plain string here, so the record falls back to 0 and USD. EUR or 0.002500 in
  // this record would mean that state had leaked from the impression before it.
  r = LastRevenue();
  EXPECT_EQ(r.Arg("monetizationNetwork"), "");
  EXPECT_EQ(r.Arg("eventRevenue"), "0.000000");
  EXPECT_EQ(r.Arg("revenueCurrency"), "USD");
  EXPECT_EQ(AdsManager::networkType,
            engine::sdk::appsflyer::AppsFlyerAdRevenueMediationNetworkType::IronSource);
  EXPECT_TRUE(WasSent("ad_impression"));
  EXPECT_TRUE(WasSent("paid_ad_impression"));

  // An empty value is logged as missing data, yet the network type still moves on to MAX.
  AdsManager::LogImpressionData(AdMediation::MAX, "x", std::any(), "");
  w.Frames(1);
  EXPECT_TRUE(Log::Contains("LogImpressionData: data NULL"));
  EXPECT_EQ(AdsManager::networkType,
            engine::sdk::appsflyer::AppsFlyerAdRevenueMediationNetworkType::ApplovinMax);

  // The platform is read when the impression is logged, so switching it now changes the suffix of
  // the event from android to ios.
  engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
  AdsManager::LogImpressionData(AdMediation::ADMOB, "x", euro, "u");
  w.Frames(1);
  EXPECT_TRUE(WasSent("ad_impression_ios"));
}

// The two reports do not depend on each other: with analytics off no event is sent, while 1000000
// micros still reach attribution as 1.000000.
TEST(AdsFacade, PaidImpressionsWithoutAnalyticsStillReachAttribution) {
  engine::testing::World w;
  StartRun(w, {.analytics = false});
  AdsManager::LogImpressionData(AdMediation::ADMOB, "p",
                                engine::sdk::admob::AdValue{1000000, "USD"}, "u");
  w.Frames(1);
  EXPECT_EQ(engine::sdk::Recorder::Count("firebase", "FirebaseAnalytics.LogEvent"), 0);
  EXPECT_EQ(LastRevenue().Arg("eventRevenue"), "1.000000");
}

// Pacing: the threshold grows with the ads seen; a full-screen ad on screen or just closed
// holds it off whatever the time.
struct PacingCase {
  int adsSeen;
  double elapsed;
  AdType lastType;
  AdEvent lastEvent;
  bool answer;
};

// The limit is 15 s with no ads seen, 30 s after one, and 45 s after five rather than 15 + 5 * 15
// = 90, so its growth is capped. Reaching it exactly is enough: 15.0 passes and 14.9 does not. In
// the last rows 500 s do not help while a full-screen ad is requested, shown or just closed; a
// banner on screen does not count.
TEST(AdsFacade, PacingOnTheSteadyClock) {
  const PacingCase cases[] = {
      {0, 14.9, AdType::Inter, AdEvent::None, false},
      {0, 15.0, AdType::Inter, AdEvent::None, true},
      {1, 29.0, AdType::Inter, AdEvent::LoadRequest, false},
      {1, 30.0, AdType::Inter, AdEvent::LoadRequest, true},
      {5, 44.9, AdType::Inter, AdEvent::LoadAvaiable, false},
      {5, 45.0, AdType::Inter, AdEvent::LoadAvaiable, true},
      {0, 500, AdType::Inter, AdEvent::Close, false},
      {0, 500, AdType::Reward, AdEvent::Show, false},
      {0, 500, AdType::AppOpen, AdEvent::ShowRequest, false},
      {0, 500, AdType::Banner, AdEvent::Show, true},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.adsSeen) + " ads, " + std::to_string(c.elapsed) + " s");
    engine::testing::World w;
    StartRun(w);
    GameConfig* config = AdsManager::GameConfig();
    config->SetTimePlayToShowAd(15);
    config->SetTimePlayToShowAdReduce(15);
    if (c.adsSeen) AdsManager::UserData()->SetAdRewarded(c.adsSeen);
    // The last status is written straight into the facade instead of through SetStatus, which
    // would wait for the dispatcher and could restart the pacing clock on a close.
    AdsManager::LastAdType = c.lastType;
    AdsManager::LastAdEvent = c.lastEvent;
    AdsManager::SetLastTimeShowAd(engine::Clock::SteadySeconds() - c.elapsed);
    EXPECT_EQ(AdsManager::IsTimeToShowAds(), c.answer);
  }
}

// A new run may show an ad at once, because its last ad is taken to be 600 s ago, far above the
// limit of 15. The checked text stops at "600." so that the decimals may vary. For the open ad,
// 8.0 s against 8.6 s gives FALSE.
TEST(AdsFacade, PacingLineAndTheFirstRequestOfARun) {
  engine::testing::World w;
  StartRun(w);
  // A run starts 600 s after its last ad.
  EXPECT_TRUE(AdsManager::IsTimeToShowAds());
  EXPECT_TRUE(Log::Contains(
      "[AdsManager] ----------------> timePlayToShowAds: True - totalTimePlay: 600."));
  EXPECT_TRUE(Log::Contains(" - timePlayToShowAds: 15 is Inter is None --> return TRUE"));
  AdsManager::GameConfig()->SetTimePlayToShowOpenAd(8.6f);
  AdsManager::SetLastTimeShowAd(engine::Clock::SteadySeconds() - 8);
  EXPECT_FALSE(AdsManager::IsTimeToShowAdOpen());
  EXPECT_TRUE(
      Log::Contains("[AdsManager] ----------------> isTimeToShowAdOpen:  False - "
                    "totalTimePlay: 8.0 - timePlayToShowAds: 8.6 is Inter is None --> "
                    "return FALSE"));
}

TEST(AdsFacade, OnlyTheShowThatPausedResumesAndTheTimeScaleItFoundComesBack) {
  engine::testing::World w;
  StartRun(w);
  // A scale other than 1 shows that the resume brings back the value it found, not a fixed normal
  // speed.
  engine::Time::timeScale = 0.5f;
  // Each show takes its own owner number. A resume with another number is ignored, so a failure
  // elsewhere cannot set the game running behind an ad that is still on screen.
  const uint64_t show = AdsManager::NewPauseOwner();
  const uint64_t other = AdsManager::NewPauseOwner();
  AdsManager::PauseApp(true, show);
  w.Frames(1);
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(engine::AudioListener::pause);
  AdsManager::PauseApp(false, other);  // e.g. another format's load failure
  w.Frames(1);
  EXPECT_EQ(engine::Time::timeScale, 0);
  AdsManager::PauseApp(false, show);
  w.Frames(1);
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
  EXPECT_FALSE(engine::AudioListener::pause);
  EXPECT_TRUE(Log::Contains("PauseApp True"));
  EXPECT_TRUE(Log::Contains("PauseApp False"));
}

// With adUseBackup on, a failed IronSource load starts AdMob and sets up the format that failed,
// here Inter, and leaves Reward alone. AdMob's own failure must not set off the same path, so
// Reward is still not set up at the end.
TEST(AdsFacade, ALoadFailureOfABackupNetworkStartsAdmob) {
  engine::testing::World w;
  StartRun(w, {.networks = {AdMediation::IRON, AdMediation::ADMOB}});
  // AdMob needs consent to start, so it is gathered before the failure is reported.
  ASSERT_TRUE(GatherConsent(w));
  AdsManager::GameConfig()->adUseBackup = true;
  AdsManager::SetStatus(AdType::Inter, AdEvent::LoadNotAvaiable, "p", "i", AdMediation::IRON, "");
  w.Frames(4);
  EXPECT_TRUE(Admob().IsInitialized());
  EXPECT_TRUE(Admob().IsInitInter);
  EXPECT_FALSE(Admob().IsInitReward);
  EXPECT_EQ(Loads("InterstitialAd.Load", "inter-1"), 1);

  // AdMob's own failures start nothing more.
  AdsManager::SetStatus(AdType::Reward, AdEvent::LoadNotAvaiable, "p", "i", AdMediation::ADMOB, "");
  w.Frames(4);
  EXPECT_FALSE(Admob().IsInitReward);
  EXPECT_TRUE(NoRequestWithoutConsent());
}

// Plain lines and warnings depend on debug mode, which can be switched during a run. Errors do
// not: the last line is printed although the mode is off again.
TEST(AdsFacade, DebugLinesFollowDebugMode) {
  engine::testing::World w;
  StartRun(w);
  AdsManager::Log("quiet line");
  EXPECT_FALSE(Log::Contains("quiet line"));
  DebugMode::SetIsOn(true);
  EXPECT_TRUE(AdsManager::IsDebug());
  AdsManager::LogWarning("loud line");
  EXPECT_TRUE(Log::Contains("loud line"));
  DebugMode::SetIsOn(false);
  AdsManager::LogError("an error line");
  EXPECT_TRUE(Log::Contains("an error line"));
  EXPECT_FALSE(AdsManager::IsDebug());
}

}  // namespace
