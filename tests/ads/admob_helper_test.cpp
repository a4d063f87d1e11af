// The AdMob helper against the scripted network: the start behind consent, retry schedules
// and unit-id rotation per format, sample ids, trimmed ids, loads in flight, and the show
// answers of formats with nothing to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_test_util.h"
#include "engine/sdk/admob/ad_types.h"
#include "foundation/debug_mode.h"

using namespace ads_test;
using engine::Log;
using P = std::pair<AdEvent, AdType>;
using V = std::vector<P>;

namespace {

// DOInit refuses without consent, so the gathering comes first. The facade is marked as started by
// hand, which lets these tests drive the helper alone.
void StartAdmob(engine::testing::World& w) {
  ASSERT_TRUE(GatherConsent(w));
  AdsManager::IsInit = true;
  ASSERT_TRUE(RunToEnd(w, &Admob(), Admob().DOInit(nullptr)));
}

struct Request {
  std::string unit;
  double at;
};

// The operation name picks the format, for example "RewardedAd.Load". Results keep the recorded
// order, which the index-based checks on ids and gaps rely on.
std::vector<Request> Requests(const std::string& operation) {
  std::vector<Request> out;
  for (const auto& c : sdk::Recorder::Calls("admob", operation))
    out.push_back({c.Arg("adUnitId"), c.time});
  return out;
}

struct ScheduleCase {
  const char* format;
  const char* operation;
  std::vector<double> gaps;  // seconds between the loads
};

// Each format has its own back-off, but all three share the limit and the rotation: the first load
// plus 3 retries, the last of which wraps round to id-1. The slowest schedule ends 15 + 30 + 45 =
// 90 s in, within the 150 s that are run.
TEST(AdmobHelper, RetrySchedulesAndRotationPerFormat) {
  const ScheduleCase cases[] = {
      {"interstitial", "InterstitialAd.Load", {5, 10, 15}},
      {"rewarded", "RewardedAd.Load", {5, 10, 15}},
      {"rewarded interstitial", "RewardedInterstitialAd.Load", {15, 30, 45}},
  };
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.format);
    engine::testing::World w;
    StartRun(w, {.interIds = {"id-1", "id-2", "id-3"},
                 .rewardIds = {"id-1", "id-2", "id-3"},
                 .rewardInterIds = {"id-1", "id-2", "id-3"}});
    sdk::Script::Edit([](sdk::ScriptData& s) {
      s.admob.units["*"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}};
    });
    StartAdmob(w);
    // A std::string is needed for the comparisons below; == on two const char* would compare
    // addresses, not text.
    const std::string f = c.format;
    if (f == "interstitial") Admob().InterInit();
    if (f == "rewarded") Admob().RewardInit();
    if (f == "rewarded interstitial") Admob().RewardInterInit();
    w.Advance(150);
    const auto loads = Requests(c.operation);
    // This must be an ASSERT, because the lines below index four loads.
    ASSERT_EQ(loads.size(), 4u) << sdk::Recorder::Dump();  // the limit is 3 retries
    const std::vector<std::string> ids = {loads[0].unit, loads[1].unit, loads[2].unit,
                                          loads[3].unit};
    EXPECT_EQ(ids, (std::vector<std::string>{"id-1", "id-2", "id-3", "id-1"}));
    for (size_t i = 0; i < c.gaps.size(); ++i)
      EXPECT_NEAR(loads[i + 1].at - loads[i].at, c.gaps[i], 0.05) << "gap " << i;
  }
}

TEST(AdmobHelper, AClosedAdTakesTheRotationBackToTheFirstId) {
  engine::testing::World w;
  StartRun(w, {.interIds = {"inter-1", "inter-2", "inter-3"}});
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // The first entry fails the opening load. The second, empty one lets inter-1 succeed when it
    // is asked again after the ad has closed.
    s.admob.units["inter-1"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}, {}};
    s.admob.units["inter-2"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}};
  });
  StartAdmob(w);
  Admob().InterInit();
  // Loads are sent at 0, 5 and 15 s, so 16 s is just enough for inter-3, which has no script entry
  // and loads normally.
  w.Advance(16);
  ASSERT_TRUE(Admob().InterIsReady());
  EXPECT_EQ(Admob().adInterAdUnitIdIndex, 2);
  EXPECT_EQ(Admob().adInterAdUnitId, "inter-3");
  Caller game;
  Admob().ShowInterstitial(game.cb(), "Kitchen", "complete");
  w.Advance(1);
  EXPECT_EQ(*game.heard,
            (V{{AdEvent::Show, AdType::Inter}, {AdEvent::ShowSuccess, AdType::Inter}}));
  // Closing the ad starts the next load by itself, from the first id and with the retry count at
  // 0, though the ad just shown came from the third id.
  EXPECT_EQ(Requests("InterstitialAd.Load").back().unit, "inter-1");
  EXPECT_EQ(Admob().adInterAdUnitIdIndex, 0);
  EXPECT_EQ(Admob().interReloadCount, 0);
}

// The sample id replaces the configured id at request time but does not stop the rotation: both
// loads ask for the sample while the index moves from 0 to 1. The second half turns samples off
// and checks that the spaces around " reward-1 " are gone from the request.
TEST(AdmobHelper, SampleIdsAndTrimmedIds) {
  engine::testing::World w;
  StartRun(w, {.interIds = {"inter-1", "inter-2"}, .rewardIds = {" reward-1 "}});
  AdsManager::SettingsAds().useAdmobTestAdUnitId = true;
  const std::string sample =
      engine::sdk::admob::SampleAdUnitIds::Interstitial(engine::RuntimePlatform::Android);
  sdk::Script::Edit([&](sdk::ScriptData& s) {
    // One failure and then a success: the retry comes 5 s later, inside the 6 s run below.
    s.admob.units[sample].loads = {{.error = sdk::ScriptedError{3, "No fill"}}, {}};
  });
  StartAdmob(w);
  Admob().InterInit();
  w.Advance(6);
  const auto loads = Requests("InterstitialAd.Load");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].unit, sample);
  EXPECT_EQ(loads[1].unit, sample);
  EXPECT_EQ(Admob().adInterAdUnitIdIndex, 1);  // the rotation still moves
  EXPECT_TRUE(Admob().InterIsReady());

  // The rewarded id is trimmed like the others, so it loads.
  AdsManager::SettingsAds().useAdmobTestAdUnitId = false;
  Admob().RewardInit();
  w.Frames(3);
  ASSERT_EQ(Requests("RewardedAd.Load").size(), 1u);
  EXPECT_EQ(Requests("RewardedAd.Load")[0].unit, "reward-1");
  EXPECT_TRUE(Admob().RewardIsReady());
}

TEST(AdmobHelper, ALoadInFlightIsNotRequestedAgain) {
  engine::testing::World w;
  StartRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) { s.admob.units["inter-1"].loads = {{.delay = 2}}; });
  StartAdmob(w);
  // AdsManager::Log prints nothing outside debug mode, so it goes on before the calls whose line
  // is checked.
  DebugMode::SetIsOn(true);
  Admob().InterInit();
  Admob().InterLoad();
  EXPECT_TRUE(Log::Contains("ADMOB InterstitialAd is loading --> return"));
  // The scripted answer takes 2 s, so after 3 s the one request has ended and its ad is ready.
  w.Advance(3);
  EXPECT_EQ(Requests("InterstitialAd.Load").size(), 1u);
  EXPECT_TRUE(Admob().InterIsReady());
  // A load with an ad that can still be shown only reports it ready.
  Admob().InterLoad();
  EXPECT_EQ(Requests("InterstitialAd.Load").size(), 1u);
}

// Three kinds of caller are covered after the refusal: the one that starts the SDK, one that
// arrives while it is starting, and one that comes later. All must be answered, yet the SDK is
// initialised once. A caller's completion may run twice, so it must be able to stand that.
TEST(AdmobHelper, TheStartWaitsForConsentAndAnswersEveryCaller) {
  engine::testing::World w;
  StartRun(w);
  std::vector<bool> refused;
  ASSERT_TRUE(RunToEnd(w, &Admob(), Admob().DOInit([&](bool ok) { refused.push_back(ok); })));
  EXPECT_EQ(refused, (std::vector<bool>{false, false}));
  EXPECT_EQ(sdk::Recorder::Count("admob", "MobileAds.Initialize"), 0);
  EXPECT_TRUE(
      Log::Contains("ADMOB UMP ConsentStatus --> Unknown CanRequestAds: FALSE --> NOT INIT"));
  w.Frames(3);
  EXPECT_EQ(Sent("ump_check_again").size(), 1u);  // the queued gathering with reset

  // The gathering gave consent (not required here): the start goes ahead.
  w.Frames(5);
  ASSERT_TRUE(UMP::CanRequestAds());
  // The one-second delay holds the start open, so that the second routine can arrive in the middle
  // of it.
  sdk::Script::Edit([](sdk::ScriptData& s) { s.admob.initialize = {{.delay = 1}}; });
  std::vector<bool> starter, during, after;
  engine::RoutineHandle a =
      Admob().StartRoutine(Admob().DOInit([&](bool ok) { starter.push_back(ok); }));
  // The first routine needs these frames to get into the SDK start before the second one is begun.
  w.Frames(2);
  engine::RoutineHandle b =
      Admob().StartRoutine(Admob().DOInit([&](bool ok) { during.push_back(ok); }));
  w.WaitUntil([&] { return !a.running() && !b.running(); }, 5);
  ASSERT_TRUE(RunToEnd(w, &Admob(), Admob().DOInit([&](bool ok) { after.push_back(ok); })));
  EXPECT_EQ(starter, (std::vector<bool>{true, true}));
  EXPECT_EQ(during, (std::vector<bool>{true}));
  EXPECT_EQ(after, (std::vector<bool>{true}));
  EXPECT_EQ(sdk::Recorder::Count("admob", "MobileAds.Initialize"), 1);
  EXPECT_EQ(sdk::Recorder::Calls("admob", "MobileAds.SetRaiseAdEventsOnMainThread").size(), 1u);
}

TEST(AdmobHelper, FormatsWithNothingToShowAnswerAtOnce) {
  engine::testing::World w;
  StartRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.admob.units["*"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}};
  });
  StartAdmob(w);
  Caller notYet;
  // The answer is checked before any frame runs, so it has to come from inside the call. The same
  // call also sets the format up, which is why a load appears a few frames later without
  // RewardInterInit.
  Admob().ShowRewardedInterstitial(notYet.cb(), "gift", "gift");
  EXPECT_EQ(*notYet.heard, (V{{AdEvent::ShowNotAvailable, AdType::RewardInter}}));
  w.Frames(3);
  EXPECT_TRUE(Admob().IsInitRewardInter);  // and it starts loading
  ASSERT_EQ(Requests("RewardedInterstitialAd.Load").size(), 1u);

  Caller nothing;
  Admob().ShowRewardedInterstitial(nothing.cb(), "gift", "gift");
  EXPECT_EQ(*nothing.heard, (V{{AdEvent::ShowNotAvailable, AdType::RewardInter}}));
  // The failed show asks for a new load at once instead of waiting out the 15 s of the retry
  // schedule; no time is advanced between the two.
  EXPECT_EQ(Requests("RewardedInterstitialAd.Load").size(), 2u);

  Admob().InterInit();
  w.Frames(3);
  Caller inter;
  Admob().ShowInterstitial(inter.cb(), "Kitchen", "complete");
  EXPECT_EQ(*inter.heard, (V{{AdEvent::LoadNotAvaiable, AdType::Inter}}));
  w.Frames(2);
  // Each ended request reached the funnel, even when the status already held that value.
  EXPECT_EQ(Sent("ad_rewardinter_shownotavailable").size(), 2u);
  // A status left at ShowRequest would count as a full-screen ad on screen, and IsTimeToShowAds
  // would then hold back later ads however long ago the last one was.
  EXPECT_NE(AdsManager::LastAdEvent, AdEvent::ShowRequest);
}

// Consent is asked again at each step, not just at the start. The ad is loaded and ready when
// consent is reset, and from then on it neither counts as ready nor shows, and the refused show
// sends no new load.
TEST(AdmobHelper, WithdrawnConsentStopsLoadsAndShows) {
  engine::testing::World w;
  StartRun(w);
  StartAdmob(w);
  Admob().InterInit();
  w.Frames(3);
  ASSERT_TRUE(Admob().InterIsReady());
  engine::sdk::ump::ConsentInformation::Reset();
  EXPECT_FALSE(Admob().InterIsReady());
  Caller game;
  Admob().ShowInterstitial(game.cb(), "Kitchen", "complete");
  w.Advance(1);
  EXPECT_EQ(*game.heard, (V{{AdEvent::LoadNotAvaiable, AdType::Inter}}));
  EXPECT_EQ(sdk::Recorder::Count("admob", "InterstitialAd.Show"), 0);
  EXPECT_EQ(Requests("InterstitialAd.Load").size(), 1u);
  EXPECT_TRUE(NoRequestWithoutConsent());
}

// AdMob is already the default network here, so a failed show must not go on to start AdMob again
// as a backup, nor set up the rewarded interstitial in its place. The game gets one answer,
// LoadNotAvaiable, within the call.
TEST(AdmobHelper, NothingLoadedWithAdmobAsTheDefaultNetwork) {
  engine::testing::World w;
  StartRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.admob.units["*"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}};
  });
  StartAdmob(w);
  Admob().InterInit();
  w.Frames(3);
  Caller game;
  AdsManager::ShowInterstitial(game.cb(), "Kitchen", "complete", true);
  EXPECT_EQ(*game.heard, (V{{AdEvent::LoadNotAvaiable, AdType::Inter}}));
  EXPECT_TRUE(Log::Contains(
      "[AdsManager] ShowInterstitial ADMOB Inter --> NOT AVAIABLE --> Try call show again"));
  EXPECT_FALSE(Log::Contains("ADMOB Init"));
  w.Frames(2);
  EXPECT_FALSE(Admob().IsInitRewardInter);
}

}  // namespace
