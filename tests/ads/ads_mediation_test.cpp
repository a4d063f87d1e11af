// The game's show entries end to end with the scripted ad network: the main road with AdMob as
// the default network, the fallback chains, the rewarded outcomes, the gates, and requests that
// always come to an end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_test_util.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"

using namespace ads_test;
using engine::Log;
using P = std::pair<AdEvent, AdType>;
using V = std::vector<P>;

namespace {

// Consent given and AdMob started, with the chosen formats loaded; the facade's own start is
// taken as done so that it loads nothing on its own.
void PrepareAdmob(engine::testing::World& w, bool inter, bool rewardInter, bool reward) {
  // A failed ASSERT in this helper returns from the helper alone, so the calling test still runs
  // on. Consent comes first because the tests later check that no ad request went out without it.
  ASSERT_TRUE(GatherConsent(w));
  AdsManager::IsInit = true;
  ASSERT_TRUE(RunToEnd(w, &Admob(), Admob().DOInit(nullptr)));
  if (inter) Admob().InterInit();
  if (rewardInter) Admob().RewardInterInit();
  if (reward) Admob().RewardInit();
  // The three frames let the loads just asked for come in. The checks below then work both ways: a
  // format that was asked for must be ready, and one that was not must be absent, which the
  // fallback tests rely on.
  w.Frames(3);
  ASSERT_EQ(Admob().InterIsReady(), inter);
  ASSERT_EQ(Admob().RewardInterIsReady(), rewardInter);
  ASSERT_EQ(Admob().RewardIsReady(), reward);
  // Log lines from the setup are dropped, so a later Log::Contains can match only what the test
  // itself caused.
  Log::ClearCaptured();
}

// The names in want appear in sent, in this order (others may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& sent,
                                   const std::vector<std::string>& want) {
  // One greedy pass: at is the index of the next wanted name and moves on only when that name
  // turns up. With sent "a b a c" and want "a c" it goes 1, 1, 1, 2 and succeeds. An empty want
  // succeeds at once, and on failure want[at] is the first name not found in its turn.
  size_t at = 0;
  for (const std::string& s : sent)
    if (at < want.size() && s == want[at]) ++at;
  if (at == want.size()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& s : sent) all += s + " ";
  return ::testing::AssertionFailure() << "missing \"" << want[at] << "\" in order in: " << all;
}

TEST(AdsMediation, TheMainRoadWithAdmobAsTheDefaultNetwork) {
  engine::testing::World w;
  StartRun(w, {.interIds = {"inter-1", "inter-2"}});
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // The scripted loads are used up in order: the first load of inter-1 fails and the second, an
    // empty entry, succeeds. That second one is not reached until the reload after the close,
    // because the retry goes to inter-2.
    s.admob.units["inter-1"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}, {}};
    s.admob.units["inter-2"].loads = {{.show = std::vector<sdk::AdOutcome>{
                                           {.kind = sdk::AdOutcomeKind::Opened},
                                           {.kind = sdk::AdOutcomeKind::Impression, .delay = 0.1},
                                           {.kind = sdk::AdOutcomeKind::Paid, .valueMicros = 1500},
                                           {.kind = sdk::AdOutcomeKind::Closed, .delay = 5}}}};
  });
  StartAds(w);
  // AdMob started behind consent and loaded: the first interstitial id failed, the next one
  // loaded on the retry 5 s later.
  EXPECT_EQ(sdk::Recorder::Count("admob", "MobileAds.Initialize"), 1);
  EXPECT_EQ(Loads("RewardedAd.Load", "reward-1"), 1);
  // 5.5 s covers the 5 s retry delay and leaves some time for the load itself. Index 1 then shows
  // that inter-2 is the unit that is ready.
  w.Advance(5.5f);
  ASSERT_TRUE(Admob().InterIsReady());
  EXPECT_EQ(Admob().adInterAdUnitIdIndex, 1);

  Caller game;
  // The clock is read before the request, so the time measured at the close includes the wait
  // between the request and the pause.
  const double shown = w.simulatedSeconds();
  AdsManager::ShowInterstitial(game.cb(), "Kitchen", "complete", true);
  // Show is heard inside the call itself, before a single frame has run.
  EXPECT_EQ(*game.heard, (V{{AdEvent::Show, AdType::Inter}}));
  // The pause comes about half a second after the request. At 0.4 s the game still runs, at 0.6 s
  // time and sound are stopped, and by 0.8 s the scripted impression has passed and the caller has
  // heard the success.
  w.Advance(0.4f);
  EXPECT_EQ(engine::Time::timeScale, 1);
  w.Advance(0.2f);
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(engine::AudioListener::pause);
  w.Advance(0.2f);
  EXPECT_EQ(*game.heard,
            (V{{AdEvent::Show, AdType::Inter}, {AdEvent::ShowSuccess, AdType::Inter}}));
  // Game time stands still while the ad is up, so the end of the show is seen by the time scale
  // leaving 0. The half second before the pause, the 0.1 s impression delay and the 5 s close
  // delay add up to 5.6 s, inside the bounds of 5.4 and 5.7.
  w.WaitUntil([] { return engine::Time::timeScale != 0; }, 10);
  const double closed = w.simulatedSeconds() - shown;
  EXPECT_GT(closed, 5.4);
  EXPECT_LT(closed, 5.7);
  EXPECT_FALSE(engine::AudioListener::pause);
  // The reload that follows the close needs a few frames to go out and finish; the checks on the
  // third load and on LastAdEvent depend on it.
  w.Frames(3);

  EXPECT_EQ(game.heard->size(), 2u);  // the close after a success calls back nothing
  EXPECT_EQ(AdsManager::TotalInterSuccess, 1);
  EXPECT_EQ(AdsManager::TotalSuccess, 1);
  EXPECT_EQ(DataManager::UserData()->adInterstitial(), 1);
  EXPECT_TRUE(
      InOrder(Sent("ad_"), {"ad_inter_showrequest", "ad_inter_show", "ad_success", "ad_success_01",
                            "ad_inter_showsuccess", "ad_inter_close", "ad_inter_loadrequest"}));
  // Parameter values are normalised on the way out: "Kitchen" is sent as "kitchen", and the unit
  // "inter-2" as "inter_2".
  EXPECT_EQ(Param(LastSent("ad_inter_showrequest"), "placement"), "kitchen");
  EXPECT_EQ(Param(LastSent("ad_inter_showsuccess"), "id"), "inter_2");
  EXPECT_TRUE(WasSent("ad_impression_android"));
  // The close puts the rotation back on the first id, which the reload uses.
  EXPECT_EQ(Admob().adInterAdUnitIdIndex, 0);
  auto loads = sdk::Recorder::Calls("admob", "InterstitialAd.Load");
  // The three loads are inter-1, which failed, inter-2, which was shown, and inter-1 again after
  // the close. The last one succeeds, which is why LastAdEvent ends at LoadAvaiable and not at the
  // close.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads.back().Arg("adUnitId"), "inter-1");
  EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::LoadAvaiable);
  EXPECT_TRUE(NoRequestWithoutConsent());
  EXPECT_TRUE(NamesNormalised());
}

// One row of the fallback table: the entry that is called, the network asked first, what AdMob has
// loaded, and the outcome expected from these.
struct ChainCase {
  AdType entry;
  AdMediation network;
  bool inter, rewardInter, reward;  // what AdMob has ready
  bool forceInterToReward;
  // The name as it is sent, after any cut. "ad_reward_max_admob_reward_inter" is exactly 32
  // characters and stays whole, while the same name with "iron" has 33 and loses its last letter.
  const char* fallbackEvent;  // "" for none
  V heard;                    // what the caller hears within 2 s
};

// Each row is a request whose result depends on the formats AdMob has ready. The caller must hear
// the listed events and no others, and a switch to another network or format must be announced by
// exactly one analytics event.
TEST(AdsMediation, FallbackChains) {
  const P show{AdEvent::Show, AdType::Inter}, success{AdEvent::ShowSuccess, AdType::Inter};
  const P rShow{AdEvent::Show, AdType::Reward}, rSuccess{AdEvent::ShowSuccess, AdType::Reward};
  // An interstitial request tries AdMob's interstitial, then its rewarded interstitial. The plain
  // rewarded ad follows only with ADMOB as the network and forceInterToReward set; with IRON the
  // flag changes nothing. A rewarded request tries rewarded, then rewarded interstitial, and does
  // not fall back to a plain interstitial. With nothing usable, IRON ends in ShowFailed and ADMOB
  // in ShowNotAvailable. A rewarded interstitial gives the caller a reward success with no Show
  // before it.
  const ChainCase cases[] = {
      {AdType::Inter,
       AdMediation::IRON,
       true,
       true,
       false,
       false,
       "ad_inter_iron_admob_inter",
       {show, success}},
      {AdType::Inter,
       AdMediation::IRON,
       false,
       true,
       false,
       false,
       "ad_inter_iron_admob_reward_inter",
       {rSuccess}},
      {AdType::Inter,
       AdMediation::IRON,
       false,
       false,
       true,
       true,
       "",
       {{AdEvent::ShowFailed, AdType::Inter}}},
      {AdType::Inter,
       AdMediation::MAX,
       true,
       false,
       false,
       false,
       "ad_inter_max_admob_inter",
       {show, success}},
      {AdType::Inter,
       AdMediation::MAX,
       false,
       true,
       false,
       false,
       "ad_inter_max_admob_reward_inter",
       {rSuccess}},
      {AdType::Inter, AdMediation::ADMOB, true, true, true, true, "", {show, success}},
      {AdType::Inter,
       AdMediation::ADMOB,
       false,
       true,
       true,
       true,
       "ad_inter_admob_reward_inter",
       {rSuccess}},
      {AdType::Inter,
       AdMediation::ADMOB,
       false,
       false,
       true,
       true,
       "ad_inter_reward",
       {rShow, rSuccess}},
      {AdType::Inter,
       AdMediation::ADMOB,
       false,
       false,
       true,
       false,
       "",
       {{AdEvent::ShowNotAvailable, AdType::Inter}}},
      {AdType::Reward,
       AdMediation::IRON,
       false,
       true,
       true,
       false,
       "ad_reward_iron_admob_reward",
       {rShow, rSuccess}},
      // The analytics facade cuts names to 32 characters.
      {AdType::Reward,
       AdMediation::IRON,
       false,
       true,
       false,
       false,
       "ad_reward_iron_admob_reward_inte",
       {rSuccess}},
      {AdType::Reward,
       AdMediation::IRON,
       true,
       false,
       false,
       false,
       "",
       {{AdEvent::ShowFailed, AdType::Reward}}},
      {AdType::Reward,
       AdMediation::MAX,
       false,
       false,
       true,
       false,
       "ad_reward_max_admob_reward",
       {rShow, rSuccess}},
      {AdType::Reward,
       AdMediation::MAX,
       false,
       true,
       false,
       false,
       "ad_reward_max_admob_reward_inter",
       {rSuccess}},
      {AdType::Reward, AdMediation::ADMOB, false, true, true, false, "", {rShow, rSuccess}},
      {AdType::Reward,
       AdMediation::ADMOB,
       true,
       true,
       false,
       false,
       "ad_reward_admob_reward_inter",
       {rSuccess}},
      {AdType::Reward,
       AdMediation::ADMOB,
       true,
       false,
       false,
       false,
       "",
       {{AdEvent::ShowNotAvailable, AdType::Reward}}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.entry) + " " + engine::EnumName(c.network) + " inter " +
                 std::to_string(c.inter) + " rewardInter " + std::to_string(c.rewardInter) +
                 " reward " + std::to_string(c.reward) + " force " +
                 std::to_string(c.forceInterToReward));
    engine::testing::World w;
    std::vector<AdMediation> networks = {c.network};
    // The network under test goes first and AdMob second, as the one to fall back on. When AdMob
    // is itself under test it is not listed twice.
    if (c.network != AdMediation::ADMOB) networks.push_back(AdMediation::ADMOB);
    StartRun(w, {.networks = networks});
    PrepareAdmob(w, c.inter, c.rewardInter, c.reward);
    AdsManager::GameConfig()->forceInterToReward = c.forceInterToReward;
    // Starting up already sends events, so only those from this index on belong to the request.
    const size_t before = Sent().size();
    Caller game;
    if (c.entry == AdType::Inter)
      AdsManager::ShowInterstitial(game.cb(), "Bedroom", "", true);
    else
      AdsManager::ShowVideoReward(game.cb(), "gift", "");
    w.Advance(2);
    EXPECT_EQ(*game.heard, c.heard);
    std::vector<std::string> fallbacks;
    const auto sent = Sent();
    for (size_t i = before; i < sent.size(); ++i) {
      const std::string& n = sent[i];
      // Events that tell of a request's ordinary progress are set aside; rfind with position 0 is
      // a starts-with test. "ad_inter_showrequest" is dropped, while "ad_inter_iron_admob_inter"
      // matches none of the patterns and is kept. An event of an unexpected kind is kept as well
      // and fails the row.
      const bool status = n.find("_show") != std::string::npos ||
                          n.find("_load") != std::string::npos ||
                          n.find("_close") != std::string::npos || n.rfind("ad_success", 0) == 0 ||
                          n.rfind("ad_impression", 0) == 0 || n.rfind("ump_", 0) == 0;
      if (!status) fallbacks.push_back(n);
    }
    if (std::string(c.fallbackEvent).empty()) {
      // The streamed message is evaluated only when the check fails, so front() is not called on
      // an empty vector.
      EXPECT_TRUE(fallbacks.empty()) << fallbacks.front();
    } else {
      // Comparing whole vectors also catches a fallback that is announced twice or a second one on
      // the way.
      EXPECT_EQ(fallbacks, std::vector<std::string>{c.fallbackEvent});
      const auto* e = LastSent(c.fallbackEvent);
      // These three values are the same for the interstitial and the rewarded rows. Both calls
      // above pass an empty item, which is sent as "default".
      EXPECT_EQ(Param(e, "type"), "inter");
      EXPECT_EQ(Param(e, "id"), "none");
      EXPECT_EQ(Param(e, "item"), "default");
    }
    // Every request came to an end: nothing is left at ShowRequest.
    EXPECT_NE(AdsManager::LastAdEvent, AdEvent::ShowRequest);
    EXPECT_TRUE(NoRequestWithoutConsent());
    EXPECT_TRUE(NamesNormalised());
  }
}

// Three requests in one run, in an order that matters: a fallback that works, one that finds
// nothing and starts AdMob's rewarded ad, and one made after consent has been reset.
TEST(AdsMediation, FallbackLinesAndTheBackupStart) {
  engine::testing::World w;
  StartRun(w, {.networks = {AdMediation::IRON, AdMediation::ADMOB}});
  PrepareAdmob(w, true, false, false);
  Caller game;
  AdsManager::ShowInterstitial(game.cb(), "Bedroom", "complete", true);
  // The summary line is matched word for word, including the capitalised True and False and the
  // order of the networks.
  EXPECT_TRUE(
      Log::Contains("[AdsManager] ShowInterstitial IRON False MAX False ADMOB True ADMOB "
                    "InterReward False LastAdEvent LoadAvaiable Placement Bedroom Item "
                    "complete"));
  EXPECT_TRUE(Log::Contains("[AdsManager] ShowInterstitial IRON --> ADMOB Show Inter"));
  w.Advance(2);
  EXPECT_EQ(Param(LastSent("ad_inter_iron_admob_inter"), "ad_platform"), "admob");

  // Nothing ready: ironSource fails visibly and AdMob starts its rewarded ad as a backup.
  AdsManager::GameConfig()->adUseBackup = true;
  Caller later;
  AdsManager::ShowVideoReward(later.cb(), "gift", "gift");
  // The backup does not rescue the request that set it off: this caller hears the failure at once,
  // and the rewarded ad becomes ready only in the frames that follow.
  EXPECT_EQ(*later.heard, (V{{AdEvent::ShowFailed, AdType::Reward}}));
  EXPECT_TRUE(
      Log::Contains("[AdsManager] ShowVideoReward IRON --> NOT AVAIABLE --> Try init AdUseBackup"));
  EXPECT_TRUE(
      Log::Contains("[AdsManager] ShowVideoReward IRON --> NOT AVAIABLE --> ADMOB Init Reward"));
  w.Frames(3);
  EXPECT_TRUE(Admob().IsInitReward);
  EXPECT_TRUE(Admob().RewardIsReady());

  // Without consent the chain asks for it again instead.
  sdk::Script::Edit([](sdk::ScriptData& s) { s.ump.updates = {{.never = true}}; });
  engine::sdk::ump::ConsentInformation::Reset();
  Caller third;
  AdsManager::ShowInterstitial(third.cb(), "Bedroom", "complete", true);
  EXPECT_TRUE(Log::Contains(
      "[AdsManager] ShowInterstitial IRON --> ADMOB --> CanRequestAds: FALSE --> RESET"));
  w.Frames(2);
  EXPECT_TRUE(UMP::isChecking.load());
  EXPECT_TRUE(WasSent("ump_check_again"));
  EXPECT_TRUE(NoRequestWithoutConsent());
}

// One way a rewarded ad can end, with the events and the number of rewards the caller must get
// from it.
struct RewardCase {
  const char* name;
  // nullopt leaves the script's own show in place, which in the first row earns the reward and
  // closes.
  std::optional<std::vector<sdk::AdOutcome>> show;
  // Seconds until the loaded ad expires; the rows that use -1 see no expiry.
  double expireAfter;
  // Whether the rewarded format is started at all. If not, the request ends in ShowNotAvailable
  // without a Show before it.
  bool initialised;
  V heard;
  int rewards;
};

TEST(AdsMediation, RewardedOutcomes) {
  using K = sdk::AdOutcomeKind;
  const P rShow{AdEvent::Show, AdType::Reward};
  // Only a reward that was really given counts as a success. Closing without one makes the caller
  // hear Show a second time, with no ShowSuccess. In the expiry row the ad is still ready when
  // requested, so Show is heard, but its 0.3 s run out before the show is made about half a second
  // later.
  const RewardCase cases[] = {
      {"earned, then closed",
       std::nullopt,
       -1,
       true,
       {rShow, {AdEvent::ShowSuccess, AdType::Reward}},
       1},
      {"closed early",
       std::vector<sdk::AdOutcome>{{.kind = K::Opened}, {.kind = K::Closed}},
       -1,
       true,
       {rShow, rShow},
       0},
      {"closed with no reward given",
       std::vector<sdk::AdOutcome>{
           {.kind = K::Opened}, {.kind = K::Earned, .noReward = true}, {.kind = K::Closed}},
       -1,
       true,
       {rShow, rShow},
       0},
      {"show failed",
       std::vector<sdk::AdOutcome>{{.kind = K::Failed}},
       -1,
       true,
       {rShow, {AdEvent::ShowFailed, AdType::Reward}},
       0},
      {"expired before the show",
       std::nullopt,
       0.3,
       true,
       {rShow, {AdEvent::ShowNotAvailable, AdType::Reward}},
       0},
      {"not initialised",
       std::nullopt,
       -1,
       false,
       {{AdEvent::ShowNotAvailable, AdType::Reward}},
       0},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    StartRun(w);
    sdk::Script::Edit([&](sdk::ScriptData& s) {
      // The script is set before PrepareAdmob, because the load made there is the one that must
      // pick up the expiry and the outcomes.
      s.admob.units["reward-1"].loads = {{.expireAfter = c.expireAfter, .show = c.show}};
    });
    PrepareAdmob(w, false, false, c.initialised);
    Caller game;
    AdsManager::ShowVideoReward(game.cb(), "RewardEndGame", "default");
    w.Advance(2);
    EXPECT_EQ(*game.heard, c.heard);
    EXPECT_EQ(*game.rewards, c.rewards);
    // The total equals this row's own rewards, 0 or 1, so the count must start from zero in each
    // row.
    EXPECT_EQ(AdsManager::TotalRewardSuccess, c.rewards);
    EXPECT_EQ(engine::Time::timeScale, 1);  // whatever happened, the game runs again
    EXPECT_FALSE(AdsManager::IsPausedByAd());
    // The request ended: the next one is taken, not refused as a show in progress.
    Caller next;
    AdsManager::ShowVideoReward(next.cb(), "gift", "gift");
    // A fatal check, since front() on an empty vector would be undefined behaviour.
    ASSERT_FALSE(next.heard->empty());
    EXPECT_NE(next.heard->front().first, AdEvent::ShowNotTime);
    w.Advance(2);
    EXPECT_TRUE(NoRequestWithoutConsent());
  }
}

// One condition placed in front of an interstitial request. setUp changes static state of
// AdsManager, so it runs after the run has been started and just before the request.
struct GateCase {
  const char* name;
  std::function<void()> setUp;
  bool forced;
  P first;  // the first thing the caller hears
};

// The forced flag passes the level and the time gates but not the store review gate. The level
// threshold is inclusive: with 3 set, 2 completed levels are refused and 3 are served. With a
// ratio of 5, the fifth successful interstitial turns the next request into a rewarded one, and
// the fourth does not yet.
TEST(AdsMediation, GatesOfTheInterstitialEntry) {
  const P notTime{AdEvent::ShowNotTime, AdType::Inter}, show{AdEvent::Show, AdType::Inter};
  const P asReward{AdEvent::Show, AdType::Reward};
  const GateCase cases[] = {
      {"no gate", [] {}, false, show},
      {"build under store review", [] { AdsManager::GameConfig()->bundleVersion = 1; }, true,
       notTime},
      {"below the level threshold",
       [] {
         AdsManager::GameConfig()->SetAdShowFromLevel(3);
         AdsManager::UserData()->totalComplete = 2;
       },
       false, notTime},
      {"below the level threshold, forced",
       [] {
         AdsManager::GameConfig()->SetAdShowFromLevel(3);
         AdsManager::UserData()->totalComplete = 2;
       },
       true, show},
      {"at the level threshold",
       [] {
         AdsManager::GameConfig()->SetAdShowFromLevel(3);
         AdsManager::UserData()->totalComplete = 3;
       },
       false, show},
      {"too soon after the last ad",
       [] { AdsManager::SetLastTimeShowAd(engine::Clock::SteadySeconds() - 5); }, false, notTime},
      {"too soon, forced",
       [] { AdsManager::SetLastTimeShowAd(engine::Clock::SteadySeconds() - 5); }, true, show},
      {"ratio reached",
       [] {
         AdsManager::SettingsAds().ratioInterPerReward = 5;
         AdsManager::TotalInterSuccess = 5;
       },
       true, asReward},
      {"ratio not reached",
       [] {
         AdsManager::SettingsAds().ratioInterPerReward = 5;
         AdsManager::TotalInterSuccess = 4;
       },
       false, show},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    StartRun(w);
    // Both formats are loaded, so the ratio row has a rewarded ad to switch to and a refusal
    // cannot be put down to a missing ad.
    PrepareAdmob(w, true, false, true);
    c.setUp();
    Caller game;
    AdsManager::ShowInterstitial(game.cb(), "Kitchen", "complete", c.forced);
    ASSERT_FALSE(game.heard->empty());
    EXPECT_EQ(game.heard->front(), c.first);
    if (c.first == notTime) {
      // Events need a frame or two to go out; without this wait the check below could pass merely
      // because it came too early.
      w.Frames(2);
      EXPECT_FALSE(WasSent("ad_inter_showrequest"));  // a refused request is not announced
    }
    w.Advance(2);
  }
}

TEST(AdsMediation, TheRewardedEntryRefusesOnlyWhileAShowIsUnderWay) {
  engine::testing::World w;
  StartRun(w);
  PrepareAdmob(w, false, false, true);
  // The state of a show in progress is written by hand, which lets the refusal be tested without
  // an ad actually running.
  AdsManager::LastAdType = AdType::Inter;
  AdsManager::LastAdEvent = AdEvent::ShowRequest;
  Caller refused;
  AdsManager::ShowVideoReward(refused.cb(), "gift", "gift");
  EXPECT_EQ(*refused.heard, (V{{AdEvent::ShowNotTime, AdType::Reward}}));
  EXPECT_TRUE(Log::Contains("[AdsManager] ShowVideoReward - is ShowRequest --> RETURN"));
  AdsManager::LastAdType = AdType::RewardInter;
  AdsManager::LastAdEvent = AdEvent::Show;
  AdsManager::ShowVideoReward(refused.cb(), "gift", "gift");
  // The same Caller is used for both refusals, so two entries mean that the second call was
  // answered as well.
  EXPECT_EQ(refused.heard->size(), 2u);

  // An interstitial on screen does not hold a rewarded video back.
  AdsManager::LastAdType = AdType::Inter;
  Caller served;
  AdsManager::ShowVideoReward(served.cb(), "gift", "gift");
  EXPECT_EQ(*served.heard, (V{{AdEvent::Show, AdType::Reward}}));
}

// A failed request must leave LastAdEvent at ShowFailed. Were it left at ShowRequest, the rewarded
// entry would answer the next call with ShowNotTime.
TEST(AdsMediation, AFailedIronSourceRequestDoesNotBlockALaterRewardedVideo) {
  engine::testing::World w;
  StartRun(w, {.networks = {AdMediation::IRON, AdMediation::ADMOB}});
  // AdMob is started but has no format loaded, so the fallback from IRON finds nothing.
  PrepareAdmob(w, false, false, false);
  Caller first;
  AdsManager::ShowInterstitial(first.cb(), "Kitchen", "complete", true);
  EXPECT_EQ(*first.heard, (V{{AdEvent::ShowFailed, AdType::Inter}}));
  w.Frames(2);
  EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::ShowFailed);
  EXPECT_EQ(AdsManager::LastMediation, AdMediation::IRON);
  EXPECT_TRUE(WasSent("ad_inter_showfailed"));

  Caller second;
  AdsManager::ShowVideoReward(second.cb(), "gift", "gift");
  // ShowFailed here means that the request was taken and went through the chain; a blocked one
  // would hear ShowNotTime.
  EXPECT_EQ(*second.heard, (V{{AdEvent::ShowFailed, AdType::Reward}}));
  w.Frames(2);

  // Once a rewarded ad is loaded, the same call that has just failed is served through AdMob, with
  // nothing reset in between.
  Admob().RewardInit();
  w.Frames(3);
  Caller third;
  AdsManager::ShowVideoReward(third.cb(), "gift", "gift");
  w.Advance(2);
  EXPECT_EQ(*third.rewards, 1);
  EXPECT_TRUE(WasSent("ad_reward_iron_admob_reward"));
}

// Three broken setups, each in its own World. The caller must still be answered in all of them,
// though not with the same event: without settings the interstitial entry reports ShowFailed and
// the rewarded one Exception.
TEST(AdsMediation, NoDefaultNetworkNoFacadeAndMissingSettings) {
  {
    engine::testing::World w;
    StartRun(w, {.networks = {}});
    Caller inter, reward;
    AdsManager::ShowInterstitial(inter.cb(), "Kitchen", "complete", true);
    AdsManager::ShowVideoReward(reward.cb(), "gift", "gift");
    EXPECT_EQ(*inter.heard, (V{{AdEvent::ShowNotAvailable, AdType::Inter}}));
    EXPECT_EQ(*reward.heard, (V{{AdEvent::ShowNotAvailable, AdType::Reward}}));
    EXPECT_TRUE(Log::Contains(
        "[AdsManager] ShowInterstitial Show --> NOT AVAIABLE ------------------------------"));
    w.Frames(2);
    EXPECT_TRUE(WasSent("ad_inter_shownotavailable"));
    EXPECT_TRUE(WasSent("ad_reward_shownotavailable"));
  }
  {
    engine::testing::World w;
    // StartRun is left out on purpose here, so there is no facade when the entry is called.
    Caller reward;
    AdsManager::ShowVideoReward(reward.cb(), "gift", "gift");
    EXPECT_EQ(*reward.heard, (V{{AdEvent::ShowNotAvailable, AdType::Reward}}));
    EXPECT_TRUE(Log::Contains("[AdsManager] could not find the AdsManager object."));
    EXPECT_FALSE(AdsManager::instance);  // this entry does not create the facade
  }
  {
    engine::testing::World w;
    StartRun(w);
    AdsManager::SetSettingsAds(nullptr);
    // With the settings cleared and the resource roots pointing only at this World's data
    // directory, no settings can be found, which the logged message confirms.
    engine::Resources::SetRoots({w.dataDir()});
    Caller inter, reward;
    AdsManager::ShowInterstitial(inter.cb(), "Kitchen", "complete", true);
    AdsManager::ShowVideoReward(reward.cb(), "gift", "gift");
    EXPECT_EQ(*inter.heard, (V{{AdEvent::ShowFailed, AdType::Inter}}));
    EXPECT_EQ(*reward.heard, (V{{AdEvent::Exception, AdType::Reward}}));
    EXPECT_TRUE(Log::Contains(AdsSettings::kMissingMessage));
  }
}

TEST(AdsMediation, AnotherFormatsLoadFailureLeavesTheShowingAdPaused) {
  engine::testing::World w;
  StartRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.admob.units["inter-1"].loads = {
        {.show = std::vector<sdk::AdOutcome>{{.kind = sdk::AdOutcomeKind::Opened},
                                             {.kind = sdk::AdOutcomeKind::Impression},
                                             {.kind = sdk::AdOutcomeKind::Closed, .delay = 3}}}};
    // The first rewarded load, made in PrepareAdmob, succeeds. The second fails after 1 s, which
    // is timed to fall while the interstitial is on screen.
    s.admob.units["reward-1"].loads = {{}, {.delay = 1, .error = sdk::ScriptedError{3, "No fill"}}};
  });
  PrepareAdmob(w, true, false, true);
  // A scale other than 1 shows that the close brings back the value found before the show and not
  // a fixed 1.
  engine::Time::timeScale = 0.8f;
  Caller inter;
  AdsManager::ShowInterstitial(inter.cb(), "Kitchen", "complete", true);
  // At a scale of 0.8 half a second of game time takes 0.5 / 0.8 = 0.625 s, so 0.7 s is just
  // enough to reach the pause.
  w.Advance(0.7f);  // the half second before the pause runs at the game's scale
  ASSERT_EQ(engine::Time::timeScale, 0);
  // The rewarded ad's next load fails while the interstitial is still up.
  Admob().rewardedAd->Destroy();
  Admob().RewardLoad();
  // This brings the time since the request to 2.2 s: past the failed load at about 1.7 s, but
  // before the interstitial closes at about 3.6 s. The pause must therefore still hold.
  w.Advance(1.5f);
  EXPECT_EQ(Admob().StatusReward(), AdEvent::LoadNotAvaiable);
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(engine::AudioListener::pause);
  // At 3.7 s the interstitial, opened at about 0.625 s and closed 3 s later, is gone, and time and
  // sound are back.
  w.Advance(1.5f);
  EXPECT_EQ(engine::Time::timeScale, 0.8f);  // the scale the show found
  EXPECT_FALSE(engine::AudioListener::pause);
}

}  // namespace
