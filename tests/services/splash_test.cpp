// The start-up sequence from scene 0's own file, with the scripted SDKs in simulated time.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ads/admob_mrec.h"
#include "ads/ump.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/ui/selectable.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/main_thread_dispatcher.h"
#include "services/att_helper.h"
#include "services/firebase_manager.h"
#include "services/in_app_update.h"
#include "tests/services/splash_test_util.h"

namespace {

using namespace splash_test;
using engine::SceneManager;

// Runs a whole first start with no script and no remote values, then checks it from several sides:
// progress texts, log lines, analytics events, the sound ramp, loaded scenes, ad requests and
// stored prefs. Nobody touches the age gate here, so the expected end of it is the countdown and
// year_confirm_auto_close, not a click event.
TEST(StartupThreads, FirstStartRunsEveryStepInOrderAndHandsOverToTheHouse) {
  engine::testing::World w;
  Boot();
  Watch watch;
  ASSERT_TRUE(RunStart(w, &watch)) << engine::Log::Captured().size();

  // Every change of the countdown text is a call of its own; each whole second shows.
  std::vector<std::string> progress;
  // Only neighbouring repeats are folded. A step that came back later would still add a second
  // entry and break the comparison, so the list also proves that no step runs twice.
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

  // Other lines may lie between the listed ones; what counts is that each listed line comes after
  // the one before it.
  EXPECT_TRUE(InOrder(
      LogLines(),
      {"Data manager initialize....", "Checking ATT...", "Firebase Manager initialize...",
       "Firebase manager getting remote config...", "gameConfig.adUseNativeBannerHeight:150",
       "Checking UMP...", "interAd.isCanShowAd: True"}));
  EXPECT_TRUE(
      InOrder(Sent(), {"ad_manganger_init", "load_scene_main", "load_scene_game",
                       "active_scene_game", "year_confirm_show", "year_confirm_auto_close"}));

  // Muted from the first frame until the finish, then up to 1 in 20 frames.
  EXPECT_TRUE(watch.gateSeen);
  EXPECT_EQ(watch.RampFrames(), 20);
  EXPECT_EQ(engine::AudioListener::volume, 1.0f);

  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(2)->isLoaded);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
  // One request per format: the first id of each list fills, so the later tiers are not needed.
  EXPECT_EQ(MrecRequests(), std::vector<std::string>{kMrec1});
  EXPECT_EQ(InterRequests(), std::vector<std::string>{kInter1});
  EXPECT_EQ(engine::Prefs::GetInt("isShowInterstitial"), 1);  // it opened
  EXPECT_TRUE(AdsManager::IsShowBannerRequest);
  EXPECT_GE(sdk::Recorder::Count("admob", "BannerView.LoadAd"), 2);  // the MREC and the banner
  // The splash outlives the finish by one simulated second; the tolerance of 0.05 s leaves room
  // for the frame on which it is noticed.
  EXPECT_NEAR(watch.splashGoneAt - watch.finishAt, 1.0, 0.05);
  EXPECT_TRUE(NoRequestWithoutConsent());
}

// Confirming a year stores isShowBanner as 1. With that value set before Boot, the start skips
// both the gate and the MREC shown with it, while the interstitial is still requested once.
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

namespace {

// One consent or configuration situation. A null script leaves the SDKs at their default answers,
// an empty remote map leaves the configuration at its defaults, and adsOn is the one expectation
// shared by the MREC, the interstitial and the age gate.
struct AdsCase {
  const char* name;
  std::function<void(sdk::ScriptData&)> script;
  std::map<std::string, std::string> remote;
  bool consentStoredBefore;  // a first run stored the service's answer on the device
  bool adsOn;
};

// Each case starts in a world of its own, so no consent answer or pref passes from one to the
// next. The last case leaves consent at its default and switches the opening ads off through the
// remote bundleVersion value alone.
TEST(StartupThreads, OpeningAdsRunOnlyWhenConsentAllowsAndTheBuildIsNotUnderReview) {
  namespace ump = sdk::ump;
  const std::vector<AdsCase> cases = {
      {"consent not required", nullptr, {}, false, true},
      {"consent required, the form fails",
       [](sdk::ScriptData& s) {
         s.ump.updates = {{.status = ump::ConsentStatus::Required}};
         // Consent is required and its form cannot be shown, so no answer is ever obtained and the
         // ads must stay off.
         s.ump.forms = {{.error = sdk::ScriptedError{1, "Form unavailable"}}};
       },
       {},
       false,
       false},
      {"the consent update fails on a fresh device",
       [](sdk::ScriptData& s) {
         s.ump.updates = {{.error = sdk::ScriptedError{2, "Network"}}};
       },
       {},
       false,
       false},
      {"the consent update never answers",
       [](sdk::ScriptData& s) { s.ump.updates = {{.never = true}}; },
       {},
       false,
       false},
      {"the consent update fails, the stored answer allows",
       [](sdk::ScriptData& s) {
         // The same failed update as on the fresh device, but with the opposite result, because
         // the full first run below has left a stored answer. The contrast shows that a failed
         // update falls back on what is stored.
         s.ump.updates = {{.error = sdk::ScriptedError{2, "Network"}}};
       },
       {{"adShowInterFTUE", "2"}},
       true,
       true},
      {"a build under review", nullptr, {{"bundleVersion", "0"}}, false, false},
  };
  for (const AdsCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    // The first run takes the default consent answer and is left to finish. Its gate closes by
    // itself, which keeps isShowBanner at 0, so the gate can open again in the second run and
    // gateSeen can match adsOn.
    if (c.consentStoredBefore) {
      Boot();
      ASSERT_TRUE(RunStart(w));
      w.Restart();
      // Drops the calls recorded in the first run; otherwise its MREC and interstitial requests
      // would count for the second.
      sdk::Recorder::Clear();
    }
    Boot({.remote = c.remote, .script = c.script});
    Watch watch;
    ASSERT_TRUE(RunStart(w, &watch));
    EXPECT_EQ(!MrecRequests().empty(), c.adsOn);
    EXPECT_EQ(!InterRequests().empty(), c.adsOn);
    // The gate opens together with a loaded MREC, so it follows the ads here although it is no ad
    // itself.
    EXPECT_EQ(watch.gateSeen, c.adsOn);
    EXPECT_TRUE(NoRequestWithoutConsent());
    // Whatever the ads did, the child reaches the house with sound and without the toast.
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
    EXPECT_EQ(watch.RampFrames(), 20);
    EXPECT_FALSE(AdsToast::instance->content->activeSelf());
    EXPECT_TRUE(AdsManager::IsShowBannerRequest);
    EXPECT_NEAR(watch.splashGoneAt - watch.finishAt, 1.0, 0.05);
  }
}

}  // namespace

namespace {

// Tiers walk the platform's list; only a tier without fill moves on to the next.
struct TierCase {
  const char* name;
  int ids;                                            // how many ids the list holds (0: none)
  // The outer index matches the list of ids. An empty inner list scripts no failure for that id,
  // and its request then loads.
  std::vector<std::vector<sdk::AdLoadAnswer>> loads;  // per id, in list order
  // May name a position more than once: with one id and three tiers the walk wraps round to {0, 0,
  // 0}.
  std::vector<int> requested;                         // list positions asked for, in order
  bool loaded;
};

// Runs each case once for the MREC and once for the interstitial, since both formats follow the
// same tier rules. With three ids and no fill from the first two, the tiers ask for positions 0, 1
// and 2 and the third loads. A time-out on the first tier ends the walk at {0}, even though the
// two later ids would fill.
TEST(OpeningAdsThreads, EachOpeningAdTriesThreeTiersWalkingItsIds) {
  const sdk::AdLoadAnswer noFill{.error = NoFill()};
  const std::vector<TierCase> cases = {
      {"one id without fill", 1, {{noFill}}, {0, 0, 0}, false},
      {"three ids, the first two without fill", 3, {{noFill}, {noFill}, {}}, {0, 1, 2}, true},
      {"the first tier times out", 3, {{{.never = true}}, {}, {}}, {0}, false},
      {"an empty list", 0, {}, {}, false},
  };
  for (bool mrec : {true, false}) {
    const std::vector<std::string> all = mrec ? std::vector<std::string>{kMrec1, kMrec2, kMrec3}
                                              : std::vector<std::string>{kInter1, kInter2, kInter3};
    for (const TierCase& c : cases) {
      SCOPED_TRACE(std::string(mrec ? "MREC: " : "interstitial: ") + c.name);
      engine::testing::World w;
      StartOptions o;
      std::vector<std::string> ids(all.begin(), all.begin() + c.ids);
      (mrec ? o.mrecIds : o.interIds) = ids;
      // The lambda holds references to ids and c, which both live until the end of the loop body
      // and so outlast the start. The index runs over loads and is used on ids as well, so a case
      // may not script more ids than it lists.
      o.script = [&](sdk::ScriptData& s) {
        for (size_t i = 0; i < c.loads.size(); ++i) s.admob.units[ids[i]].loads = c.loads[i];
      };
      Boot(o);
      Watch watch;
      ASSERT_TRUE(RunStart(w, &watch));
      // Turns positions into ids: {0, 1, 2} becomes the first, second and third id, and {0, 0, 0}
      // the first id three times.
      std::vector<std::string> expected;
      for (int i : c.requested) expected.push_back(all[i]);
      EXPECT_EQ(mrec ? MrecRequests() : InterRequests(), expected);
      // A load shows itself differently per format: a loaded MREC opens the age gate, while a
      // shown interstitial raises the isShowInterstitial pref from 0 to 1.
      if (mrec)
        EXPECT_EQ(watch.gateSeen, c.loaded);
      else
        EXPECT_EQ(engine::Prefs::GetInt("isShowInterstitial"), c.loaded ? 1 : 0);
      EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
      EXPECT_TRUE(NoRequestWithoutConsent());
    }
  }
}

// A configured value above zero is used as it is; zero or a negative one falls back to 8.6 s. The
// result is doubled while the user has seen no interstitial. So "3" gives 3 * 2 = 6 s for a new
// user and 3 s after two interstitials, and "-1" gives 8.6 * 2 = 17.2 s.
TEST(OpeningAdsThreads, TheLoadTimeOutComesFromTheConfigurationAndDoublesForANewUser) {
  struct Case {
    const char* timeToWaitOpenAd;
    int interstitialsSeen;
    float timeOut;
  };
  for (const Case& c : std::vector<Case>{{"8.6", 0, 17.2f},
                                         {"0", 0, 17.2f},
                                         {"-1", 0, 17.2f},
                                         {"3", 0, 6.0f},
                                         {"3", 2, 3.0f},
                                         {"0", 2, 8.6f}}) {
    SCOPED_TRACE(std::string(c.timeToWaitOpenAd) + " after " + std::to_string(c.interstitialsSeen) +
                 " interstitials");
    engine::testing::World w;
    // The first tier never answers: the start waits exactly one load time-out for it.
    Boot({.remote = {{"timeToWaitOpenAd", c.timeToWaitOpenAd}},
          .script = [](sdk::ScriptData& s) { s.admob.units[kMrec1].loads = {{.never = true}}; }});
    const int seen = c.interstitialsSeen;
    // The number of interstitials seen is planted when the data manager reports its load: by then
    // the user data is there, and the ad step that derives the time-out is still to come. For a
    // new user the handler changes nothing.
    const int sub = DataManager::OnLoaded.Add([seen] {
      if (seen) DataManager::UserData()->SetAdInterstitial(seen);
    });
    // Time is taken from the first MREC request, not from Boot, so that the length of the earlier
    // steps does not enter the measurement.
    ASSERT_TRUE(w.WaitUntil([&] { return !MrecRequests().empty(); }, 30));
    const double asked = w.simulatedSeconds();
    ASSERT_TRUE(w.WaitUntil([&] { return SceneManager::GetSceneByBuildIndex(1)->isLoaded; }, 60));
    const double answered = w.simulatedSeconds();
    DataManager::OnLoaded.Remove(sub);
    // The computed field is compared closely, the elapsed time below with half a second of slack,
    // because that span also holds the scene load and the frames between two checks.
    EXPECT_NEAR(Splash()->timeOutLoadAd, c.timeOut, 1e-4);
    EXPECT_NEAR(answered - asked, c.timeOut, 0.5);  // the scene load follows the tier
    // Without a loaded MREC the gate stays shut.
    EXPECT_FALSE(Splash()->actionScreen->activeSelf());
    EXPECT_TRUE(NoRequestWithoutConsent());
  }
}

}  // namespace

namespace {

// Heights of -1 and 54 are replaced by 150 and 90 is kept, so the limit lies somewhere above 54
// and not above 90. The update is asked for by default and inAppUpdate "false" stops it, but a
// forceVersion of 9.0.0 brings it back in spite of that "false".
TEST(StartupThreads, TheVersionStepRepairsTheNativeBannerHeightAndAsksForUpdatesWhenTold) {
  struct Case {
    std::map<std::string, std::string> remote;
    int height;
    bool updateAsked;
  };
  for (const Case& c : std::vector<Case>{
           {{{"adUseNativeBannerHeight", "-1"}}, 150, true},
           {{{"adUseNativeBannerHeight", "54"}}, 150, true},
           {{{"adUseNativeBannerHeight", "90"}, {"inAppUpdate", "false"}}, 90, false},
           {{{"inAppUpdate", "false"}, {"forceVersion", "9.0.0"}}, 150, true},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.remote));
    engine::testing::World w;
    Boot({.remote = c.remote});
    ASSERT_TRUE(RunStart(w));
    EXPECT_EQ(DataManager::GameConfig()->adUseNativeBannerHeight(), c.height);
    EXPECT_TRUE(
        engine::Log::Contains("gameConfig.adUseNativeBannerHeight:" + std::to_string(c.height)));
    const auto p = Progress();
    // Counts in the unfolded list, so the value 1 also means that the text was set just once.
    EXPECT_EQ(std::count(p.begin(), p.end(), "0.25 Checking new version..."),
              c.updateAsked ? 1 : 0);
    EXPECT_TRUE(NoRequestWithoutConsent());
  }
}

}  // namespace

namespace {

// A first start up to the open age gate; the splash.
AdsSplash* OpenGate(engine::testing::World& w) {
  Boot();
  // The splash is tested for null first, because the condition may be polled before scene 0 has
  // created it.
  const bool open =
      w.WaitUntil([] { return Splash() && Splash()->actionScreen->activeSelf(); }, 60);
  // A fatal assertion can't be used in a function that returns a value, so the failure is recorded
  // here and null goes back; callers assert on the pointer before they touch it.
  EXPECT_TRUE(open);
  return open ? Splash() : nullptr;
}

std::string Shown(const engine::Ref<engine::Text>& t) { return t->text(); }
bool ConfirmShown(AdsSplash* s) { return s->yearConfirmButton->gameObject()->activeSelf(); }
// The presses follow one another without a frame between them, so no simulated time passes however
// many there are.
void Tap(const engine::Ref<engine::Button>& b, int times = 1) {
  for (int i = 0; i < times; ++i) b->Press();
}

// With nothing picked, the side buttons offer ages 17 and 15 around an empty middle. A press moves
// the offered year into the middle and shifts both sides by one.
TEST(AgeGateThreads, OpensAroundSixteenAndAPickedYearIsConfirmedAndStored) {
  engine::testing::World w;
  AdsSplash* s = OpenGate(w);
  ASSERT_TRUE(s);
  const int y = AdsSplash::CurrentYear();
  EXPECT_EQ(Shown(s->yearPrevButtonContent), std::to_string(y - 17));
  EXPECT_EQ(Shown(s->yearNextButtonContent), std::to_string(y - 15));
  EXPECT_EQ(Shown(s->yearSelectContent), "- - - -");
  EXPECT_FALSE(ConfirmShown(s));

  Tap(s->yearNextButton);  // age 15
  EXPECT_EQ(Shown(s->yearSelectContent), std::to_string(y - 15));
  EXPECT_EQ(Shown(s->yearNextButtonContent), std::to_string(y - 14));
  // Picking a year also switches the consent pref on, without a touch on the toggle.
  EXPECT_EQ(engine::Prefs::GetInt("consentIsOn"), 1);
  EXPECT_TRUE(engine::Log::Contains("0.9 Auto close and show later in 5s"));  // 5 s from now

  // Down to 9 is accepted; 8 is refused and leaves 9 in the middle.
  Tap(s->yearNextButton, 6);
  EXPECT_EQ(Shown(s->yearSelectContent), std::to_string(y - 9));
  EXPECT_TRUE(s->yearNextButton->interactable);
  Tap(s->yearNextButton);
  EXPECT_TRUE(engine::Log::Contains("Age Select too small 8"));
  // A refused age blocks only the direction that led to it; the way back stays open.
  EXPECT_FALSE(s->yearNextButton->interactable);
  EXPECT_TRUE(s->yearPrevButton->interactable);
  EXPECT_EQ(Shown(s->yearSelectContent), std::to_string(y - 9));

  // Age 8 still lies in the window of the confirm button, which comes 2 s later.
  w.Advance(1.9f);
  EXPECT_FALSE(ConfirmShown(s));
  // The two checks stand at 1.9 s and 2.1 s after the taps, one on each side of the 2 s delay.
  w.Advance(0.2f);
  ASSERT_TRUE(ConfirmShown(s));
  Tap(s->yearConfirmButton);
  std::optional<sdk::firebase::LoggedEvent> click;
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents())
    if (e.name == "year_confirm_click") click = e;
  // The event and then its parameter are asserted before use, as reading through an empty optional
  // or a null result would be undefined.
  ASSERT_TRUE(click);
  ASSERT_TRUE(click->Find("age"));
  EXPECT_EQ(click->Find("age")->ValueText(), std::to_string(y - 9));  // the year, not the age
  EXPECT_EQ(engine::Prefs::GetInt("yearSelected"), y - 9);
  EXPECT_EQ(engine::Prefs::GetInt("isShowBanner"), 1);
  EXPECT_FALSE(s->actionScreen->activeSelf());
  EXPECT_EQ(sdk::Recorder::Count("admob", "BannerView.Destroy"), 1);  // the MREC went with it
  // The rest of the start is played out first, so that an automatic close coming late would be
  // caught by the next check.
  ASSERT_TRUE(RunStart(w));
  EXPECT_FALSE(WasSent("year_confirm_auto_close"));
}

TEST(AgeGateThreads, SixtyIsTooOldAndTheFiftiesCloseWithoutAConfirmButton) {
  engine::testing::World w;
  AdsSplash* s = OpenGate(w);
  ASSERT_TRUE(s);
  const int y = AdsSplash::CurrentYear();
  // The first press picks age 17, so 43 presses end at 17 + 42 = 59.
  Tap(s->yearPrevButton, 43);  // age 59
  EXPECT_EQ(Shown(s->yearSelectContent), std::to_string(y - 59));
  // Read before the refused press; as presses take no time, it holds for both.
  const double lastPick = w.simulatedSeconds();
  Tap(s->yearPrevButton);
  EXPECT_TRUE(engine::Log::Contains("Age Select too old 60"));
  EXPECT_FALSE(s->yearPrevButton->interactable);
  EXPECT_TRUE(s->yearNextButton->interactable);
  EXPECT_EQ(Shown(s->yearSelectContent), std::to_string(y - 59));

  bool confirmSeen = false;
  ASSERT_TRUE(w.WaitUntil(
      [&] {
        // Remembers any sighting of the button during the wait. A look at the end alone would miss
        // one that appeared and went away again.
        confirmSeen = confirmSeen || ConfirmShown(s);
        return !s->actionScreen->activeSelf();
      },
      10));
  EXPECT_FALSE(confirmSeen);
  EXPECT_NEAR(w.simulatedSeconds() - lastPick, 5.0, 0.05);  // half the gate's time
  // A pick that runs out sends neither closing event and leaves isShowBanner at 0, so it does not
  // count as a confirmed age.
  EXPECT_FALSE(WasSent("year_confirm_auto_close"));
  EXPECT_FALSE(WasSent("year_confirm_click"));
  EXPECT_EQ(engine::Prefs::GetInt("isShowBanner"), 0);
}

// Neither the policy link nor the toggle shortens the ten seconds, in contrast to a picked year,
// after which five remain.
TEST(AgeGateThreads, LeftAloneItClosesAfterTenSecondsAndThePolicyLinkCountsAsNoPick) {
  engine::testing::World w;
  AdsSplash* s = OpenGate(w);
  ASSERT_TRUE(s);
  const double opened = w.simulatedSeconds();
  Tap(s->privacyPolicyButton);
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(engine::Application::openedUrls().empty());
  EXPECT_EQ(engine::Application::openedUrls().back(),
            AdsManager::SettingsAds().urlPrivacyPolicyANDROID);
  EXPECT_TRUE(WasSent("year_confirm_click_none"));
  s->igreeToogle->SetIsOn(true);
  EXPECT_EQ(engine::Prefs::GetInt("consentIsOn"), 1);
  s->igreeToogle->SetIsOn(false);
  EXPECT_EQ(engine::Prefs::GetInt("consentIsOn"), 0);

  ASSERT_TRUE(w.WaitUntil([&] { return !s->actionScreen->activeSelf(); }, 12));
  EXPECT_NEAR(w.simulatedSeconds() - opened, 10.0, 0.05);
  EXPECT_TRUE(WasSent("year_confirm_auto_close"));
  EXPECT_EQ(engine::Prefs::GetInt("isShowBanner"), 0);  // offered again at the next start
}

}  // namespace

namespace {

// What the child must always get, however the start went: the game scene, sound, no toast, no
// splash left over, and no ad asked for without consent.
void ExpectHandedOver(const Watch& watch) {
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
  EXPECT_EQ(watch.RampFrames(), 20);
  // A missing toast counts as no toast: a start with a broken step need not have created one.
  EXPECT_FALSE(AdsToast::instance && AdsToast::instance->content->activeSelf());
  EXPECT_NEAR(watch.splashGoneAt - watch.finishAt, 1.0, 0.05);
  EXPECT_TRUE(NoRequestWithoutConsent());
}

// Breaks one step per case and expects its name in the error line, no request for either opening
// ad, no gate, and the same hand-over as after a good start.
TEST(StartupThreads, AStepThatRaisesTurnsAdsOffAndTheStartGoesOn) {
  struct Case {
    const char* name;
    const char* step;  // the step named in the error line
    std::function<void(engine::testing::World&)> breakIt;
    // Passed on to Boot, and also decides the moment of the break: true means after Boot, when the
    // scene's objects can be found and destroyed, false means before it, so that the start already
    // finds the resources without the asset.
    bool settings;
  };
  auto destroy = [](const char* object) {
    return [object](engine::testing::World& w) {
      w.Frames(1);  // scene 0 is there, its sequence not yet started
      // Removed at once and not at the end of the frame, so the sequence cannot still meet the
      // object.
      engine::DestroyImmediate(engine::GameObject::Find(object));
    };
  };
  const std::vector<Case> cases = {
      {"no consent component", "Checking UMP", destroy("UMP"), true},
      {"no data manager", "Checking new version", destroy("DataManager"), true},
      {"no advertising settings asset", "Ads manager init",
       [](engine::testing::World& w) {
         // The resources as they are, less the settings asset.
         const std::string dir = w.dataDir() + "/res";
         // Works on a copy in the world's own data directory; the shared resources stay complete
         // for the other cases and tests.
         std::filesystem::copy(engine::Resources::assetsDir() + "/Resources", dir,
                               std::filesystem::copy_options::recursive);
         std::filesystem::remove(dir + "/AdsSettingsAsset.json");
         engine::Resources::SetRoots({dir});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    if (!c.settings) c.breakIt(w);
    Boot({.settings = c.settings});
    if (c.settings) c.breakIt(w);
    Watch watch;
    ASSERT_TRUE(RunStart(w, &watch));
    EXPECT_TRUE(engine::Log::Contains(std::string("Start-up step \"") + c.step + "\" failed"));
    EXPECT_TRUE(MrecRequests().empty());
    EXPECT_TRUE(InterRequests().empty());
    EXPECT_FALSE(watch.gateSeen);
    ExpectHandedOver(watch);
  }
}

template <class T>
int Count() {
  return static_cast<int>(engine::FindObjectsOfType<T>(true).size());
}

// The first start goes through a confirmed gate and a shown interstitial, which leaves both prefs
// at 1. The second must then offer neither, and the services that scene 0 brings along again must
// not add to those that survived.
TEST(StartupThreads, SceneZeroLoadedAgainRunsTheStartAgainWithOneOfEachServiceAndThePacingKept) {
  engine::testing::World w;
  AdsSplash* s = OpenGate(w);
  ASSERT_TRUE(s);
  s->yearNextButton->Press();
  // The button appears 2 s after the pick and the gate closes after 5 s, so the press has to fall
  // in between.
  ASSERT_TRUE(w.WaitUntil([&] { return ConfirmShown(s); }, 5));
  s->yearConfirmButton->Press();
  ASSERT_TRUE(RunStart(w));
  // Both values are preconditions of the second start: without them the missing gate and ads below
  // would prove nothing.
  ASSERT_EQ(engine::Prefs::GetInt("isShowBanner"), 1);
  ASSERT_EQ(engine::Prefs::GetInt("isShowInterstitial"), 1);

  // The house's return button loads scene 0 alone.
  sdk::Recorder::Clear();
  SceneManager::LoadScene(0);
  Watch watch;
  ASSERT_TRUE(RunStart(w, &watch));
  EXPECT_FALSE(watch.gateSeen);
  EXPECT_TRUE(MrecRequests().empty());
  EXPECT_TRUE(InterRequests().empty());
  ExpectHandedOver(watch);
  EXPECT_TRUE(InOrder(Progress(), {"0.05 Data manager initialize...", "0.35 Ads manager init..."}));
  EXPECT_EQ(Count<MainThreadDispatcher>(), 1);
  EXPECT_EQ(Count<DataManager>(), 1);
  EXPECT_EQ(Count<FirebaseManager>(), 1);
  EXPECT_EQ(Count<ATTHelper>(), 1);
  EXPECT_EQ(Count<UMP>(), 1);
  EXPECT_EQ(Count<AdsToast>(), 1);
  EXPECT_EQ(Count<InAppUpdate>(), 1);
  EXPECT_EQ(Count<AdsManager>(), 1);
  EXPECT_EQ(sdk::Recorder::Count("admob", "MobileAds.Initialize"), 0);  // started once per run
}

}  // namespace

namespace {

// Scene 1 is loaded unless it is there already, then the game scene unless it is there, and then
// the game scene is made active. When the game index is 1, the first load has already covered it,
// so no load_scene_game is sent, yet active_scene_game still is.
TEST(OpeningAdsThreads, TheSceneLoaderLoadsOnlyWhatIsMissingAndActivatesTheGameScene) {
  struct Case {
    const char* name;
    bool selectionLoaded;
    int gameIndex;
    std::vector<std::string> events;
    int active;
  };
  for (const Case& c : std::vector<Case>{
           {"a fresh start",
            false,
            2,
            {"load_scene_main", "load_scene_game", "active_scene_game"},
            2},
           {"character selection already there",
            true,
            2,
            {"load_scene_game", "active_scene_game"},
            2},
           {"the game index is the main one",
            false,
            1,
            {"load_scene_main", "active_scene_game"},
            1},
       }) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    ads_test::StartRun(w);
    SetTestBuildList();
    if (c.selectionLoaded) {
      SceneManager::LoadScene(1);
      w.Frames(1);
    }
    // Setting up the run may send events of its own; the comparison starts behind them.
    const size_t before = Sent().size();
    // A splash that is never switched on: only its scene loader runs, on another object.
    auto* g = engine::GameObject::Create("Splash");
    // Switched off before the component is added, so the splash is at no time active and its own
    // start sequence cannot mix with the loader under test.
    g->SetActive(false);
    auto* splash = g->AddComponent<AdsSplash>();
    splash->loadSceneGameIndex = c.gameIndex;
    auto* host = engine::GameObject::Create("Host")->AddComponent<engine::Behaviour>();
    // Both objects must survive the scene loads: the host carries the running routine, and the
    // routine works on the splash.
    engine::DontDestroyOnLoad(host->gameObject());
    engine::DontDestroyOnLoad(g);
    ASSERT_TRUE(ads_test::RunToEnd(w, host, splash->IELoadGameScene()));
    // Kept in one variable because both iterators below must come from the same vector.
    const std::vector<std::string> all = Sent();
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.events);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, c.active);
    EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  }
}

}  // namespace

namespace {

// The link is emptied in the settings before the start reads them. A listener count of zero shows
// that the button was not wired at all, which a press without effect could not tell apart from a
// handler that ignores an empty link.
TEST(AgeGateThreads, WithoutAPolicyLinkTheNoticeIsHiddenAndTheButtonDoesNothing) {
  engine::testing::World w;
  Boot({.editSettings = [](AdsSettings& s) { s.urlPrivacyPolicyANDROID.clear(); }});
  ASSERT_TRUE(w.WaitUntil([] { return Splash() && Splash()->actionScreen->activeSelf(); }, 60));
  AdsSplash* s = Splash();
  EXPECT_FALSE(s->consentNotice->activeSelf());
  EXPECT_EQ(s->privacyPolicyButton->onClick.listenerCount(), 0u);
}

}  // namespace
