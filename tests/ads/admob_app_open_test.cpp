// The app-open ad: load on demand with its time-out, the show and its wait, a late ad kept for
// the next return, refusals, and the facade's return-to-the-app flow around it.
#include "ads/admob_app_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/sdk/admob/ad_types.h"
#include "placements_test_util.h"

using engine::sdk::AdOutcome;
using engine::sdk::AdOutcomeKind;
using engine::sdk::Recorder;
using engine::sdk::Script;
using engine::sdk::ScriptData;
using engine::sdk::ScriptedError;
using placements_test::AdsRun;
using placements_test::Statuses;

namespace {
// The settings' first Android app-open id.
std::string AppOpenId() { return AdsManager::SettingsAds().ADMOB_Android.appOpenIds.at(0); }

// The component belongs to the game object created here, so ad is a plain pointer. Callback
// captures this, so the fixture must stay in place while a routine can still call back.
struct AppOpen {
  AdsRun run;
  Statuses statuses;
  AdmobAppOpen* ad = nullptr;
  std::vector<std::string> heard;  // what the caller's callback heard

  AppOpen() {
    ad = engine::GameObject::Create("AppOpen")->AddComponent<AdmobAppOpen>();
    run.AllowAds();
  }
  AdResultCallback Callback() {
    return [this](AdEvent e, AdType t) {
      heard.push_back(engine::EnumName(t) + ":" + engine::EnumName(e));
    };
  }
  // The whole show as the facade runs it, with its time-out; the seconds it took.
  double Show(float timeOut) {
    return run.RunToEnd(ad->WaitUntilShow(Callback(), "app_open", "default", timeOut));
  }
};

// Replaces the scripted loads of the first app-open id, so the settings must still hold at least
// one id when this runs.
void ScriptAppOpen(std::vector<engine::sdk::AdLoadAnswer> loads) {
  Script::Edit([&](ScriptData& s) { s.admob.units[AppOpenId()].loads = loads; });
}

// The delays run one after another: ClosesAfter(5) closes 5.1 s after opening, 0.1 s up to the
// impression and 5 s more.
std::vector<AdOutcome> ClosesAfter(double seconds) {
  return {{.kind = AdOutcomeKind::Opened},
          {.kind = AdOutcomeKind::Impression, .delay = 0.1},
          {.kind = AdOutcomeKind::Closed, .delay = seconds}};
}
}  // namespace

TEST(AppOpen, LoadsOnDemandShowsPausedAndEndsWhenTheAdCloses) {
  AppOpen t;
  ScriptAppOpen({{.delay = 1, .show = ClosesAfter(5)}});
  float pausedScale = -1;
  const double start = t.run.w.simulatedSeconds();
  // Started as a routine instead of through Show, which would run to the end and leave no chance
  // to look at the time scale during the ad.
  engine::RoutineHandle h =
      t.run.host->StartRoutine(t.ad->WaitUntilShow(t.Callback(), "app_open", "default", 17.2f));
  ASSERT_TRUE(t.run.w.WaitUntil([&] { return t.ad->status() == AdEvent::ShowSuccess; }, 5));
  t.run.w.Frames(2);
  pausedScale = engine::Time::timeScale;
  t.run.w.WaitUntil([&] { return !h.running(); }, 10);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(pausedScale, 0) << "the game stands still behind the ad";
  t.run.w.Frames(2);
  EXPECT_EQ(engine::Time::timeScale, 1);
  // One second for the load, 5.1 s for the scripted show and 0.25 s on top give 6.35 s, with 0.2 s
  // of tolerance.
  EXPECT_NEAR(t.run.w.simulatedSeconds() - start, 1 + 0.25 + 5.1, 0.2);

  // The caller hears two events, while the status passes through seven steps and comes back to
  // None, ready for another show.
  EXPECT_EQ(t.heard, (std::vector<std::string>{"AppOpen:Show", "AppOpen:Close"}));
  EXPECT_EQ(t.statuses.Take(),
            (std::vector<std::string>{"AppOpen:LoadRequest", "AppOpen:LoadAvaiable",
                                      "AppOpen:ShowRequest", "AppOpen:Show", "AppOpen:ShowSuccess",
                                      "AppOpen:Close", "AppOpen:None"}));
  EXPECT_EQ(t.ad->status(), AdEvent::None);
  EXPECT_FALSE(t.ad->OpenAd) << "a closed ad is destroyed";
  auto loads = Recorder::Calls("admob", "AppOpenAd.Load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].Arg("adUnitId"), AppOpenId());

  t.Show(17.2f);
  EXPECT_EQ(Recorder::Count("admob", "AppOpenAd.Load"), 2) << "every return loads a fresh ad";
}

TEST(AppOpen, ALoadPastTheTimeOutEndsTheWaitAndIsShownOnTheNextReturn) {
  AppOpen t;
  // The 30 s answer lies well past the 17.2 s time-out, so the first wait can't end through the
  // load.
  ScriptAppOpen({{.delay = 30, .show = ClosesAfter(1)}});
  const double took = t.Show(17.2f);
  EXPECT_NEAR(took, 17.2, 0.1) << "the wait ends at the time-out";
  EXPECT_EQ(t.heard, (std::vector<std::string>{"AppOpen:LoadTimeOut"}));
  EXPECT_EQ(t.ad->status(), AdEvent::LoadTimeOut);

  // 17.2 s have passed already, so 15 more bring the clock to about 32.2 s, just beyond the
  // answer.
  t.run.w.Advance(15);  // the load answers at 30 s
  EXPECT_EQ(t.ad->status(), AdEvent::LoadAvaiable);
  ASSERT_TRUE(t.ad->isReady());
  t.heard.clear();
  // The kept ad closes after 1.1 s, which fits under 2 s; a new load with the same script would
  // have waited until the time-out again.
  const double second = t.Show(17.2f);
  EXPECT_LT(second, 2) << "shown at once, without waiting for a load";
  EXPECT_EQ(Recorder::Count("admob", "AppOpenAd.Load"), 1);
  EXPECT_EQ(t.heard, (std::vector<std::string>{"AppOpen:Show", "AppOpen:Close"}));
}

TEST(AppOpen, LoadErrorsMissingIdsAndRefusedRequestsEndWithoutAShow) {
  struct Case {
    const char* name;
    bool consent, sdk, emptyIds;
    std::vector<std::string> heard;
    int loads;
  };
  // Only the first case reaches the network, so only it hears LoadNotAvaiable before
  // ShowNotAvailable. The other three are turned down before a load and hear a single event.
  const std::vector<Case> cases = {
      {"no fill", true, true, false, {"AppOpen:LoadNotAvaiable", "AppOpen:ShowNotAvailable"}, 1},
      {"no unit id", true, true, true, {"AppOpen:ShowNotAvailable"}, 0},
      {"no consent", false, true, false, {"AppOpen:ShowNotAvailable"}, 0},
      {"sdk not started", true, false, false, {"AppOpen:ShowNotAvailable"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case keeps consent, SDK state and recorded loads apart. The ids emptied
    // by the second case must also be back for the third, since ScriptAppOpen reads the first one.
    AdsRun run;
    if (c.consent)
      run.Consent(engine::sdk::ump::ConsentStatus::NotRequired);
    else
      run.Consent(engine::sdk::ump::ConsentStatus::Required);
    if (c.sdk) run.StartSdk();
    ScriptAppOpen({{.delay = 0.5, .error = ScriptedError{3, "No fill"}}});
    // Cleared only after ScriptAppOpen, whose at(0) would throw on an empty list.
    if (c.emptyIds) AdsManager::SettingsAds().ADMOB_Android.appOpenIds.clear();
    auto* ad = engine::GameObject::Create("AppOpen")->AddComponent<AdmobAppOpen>();
    std::vector<std::string> heard;
    const double took = run.RunToEnd(ad->WaitUntilShow(
        [&](AdEvent e, AdType ty) {
          heard.push_back(engine::EnumName(ty) + ":" + engine::EnumName(e));
        },
        "app_open", "default", 17.2f));
    // The slowest case waits 0.5 s for its error, so anything near 17.2 s would mean the wait ran
    // to the time-out instead of ending on the refusal.
    EXPECT_LT(took, 1.5);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(Recorder::Count("admob", "AppOpenAd.Load"), c.loads);
    EXPECT_EQ(engine::Time::timeScale, 1);
  }
}

TEST(AppOpen, AShowStartedWhileAnotherIsUnderWayIsAnsweredShowRequest) {
  AppOpen t;
  ScriptAppOpen({{.show = ClosesAfter(3)}});
  engine::RoutineHandle first =
      t.run.host->StartRoutine(t.ad->WaitUntilShow(t.Callback(), "app_open", "default", 17.2f));
  ASSERT_TRUE(t.run.w.WaitUntil([&] { return t.ad->status() == AdEvent::ShowSuccess; }, 3));
  std::vector<std::string> second;
  // No frame runs between this call and the check below, so the refusal has to arrive before the
  // second routine's first wait.
  t.run.host->StartRoutine(
      t.ad->WaitUntilShow([&](AdEvent e, AdType) { second.push_back(engine::EnumName(e)); },
                          "app_open", "default", 17.2f));
  EXPECT_EQ(second, (std::vector<std::string>{"ShowRequest"}));
  ASSERT_TRUE(t.ad->OpenAd) << "the ad on screen stays";
  EXPECT_FALSE(t.ad->OpenAd->IsDestroyed());
  // The first show must run on to its own close: the refused call may not replace its callback or
  // destroy its ad.
  t.run.w.WaitUntil([&] { return !first.running(); }, 5);
  EXPECT_EQ(t.heard, (std::vector<std::string>{"AppOpen:Show", "AppOpen:Close"}))
      << "the first caller still hears its close";
  EXPECT_EQ(Recorder::Count("admob", "AppOpenAd.Load"), 1);
}

TEST(AppOpen, TestIdsUseTheNetworksSampleAppOpenId) {
  AppOpen t;
  // The component already exists when the flag is set, so this also checks that the unit id is
  // chosen at load time and not when the component is created.
  AdsManager::SettingsAds().useAdmobTestAdUnitId = true;
  t.Show(17.2f);
  auto loads = Recorder::Calls("admob", "AppOpenAd.Load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].Arg("adUnitId"),
            engine::sdk::admob::SampleAdUnitIds::AppOpen(engine::RuntimePlatform::Android));
}

// The facade's return-to-the-app flow, once its members have landed: pacing, banner and MREC
// hidden, the load time-out at twice timeToWaitOpenAd, banner and MREC restored.
namespace {
// M and H are template parameters so that a missing member makes this false; with the plain class
// names it would be a compile error.
template <class M = AdsManager, class H = AdmobHelper>
constexpr bool kFlowLanded = requires(H& h, AdmobAppOpen* a) {
  h.appOpen = a;
  M::ShowMrec(BannerPos::RightCenter, glm::ivec2(-48, 0));
  M::ShowBanner();
  M::HideBanner();
  M::HideMrec();
};

template <class M = AdsManager, class H = AdmobHelper>
void ForegroundFlow(float timeToWaitOpenAd) {
  // The branch not taken is discarded only because this is a template with dependent types.
  // GTEST_SKIP returns from this function alone, so the tests call it as their last statement.
  if constexpr (!kFlowLanded<M, H>) {
    GTEST_SKIP() << "the facade's app-open routing has not landed yet";
  } else {
    AdsRun run(false);
    Statuses statuses;
    M::CheckInstance();  // the resource object, with its network helpers
    H* helper = M::ADMOB();
    ASSERT_TRUE(helper);
    auto* appOpen = M::instance->gameObject()->template AddComponent<AdmobAppOpen>();
    helper->appOpen = appOpen;
    run.AllowAds();
    run.w.Frames(2);
    M::IsInit = true;
    M::GameConfig()->SetTimeToWaitOpenAd(timeToWaitOpenAd);
    M::GameConfig()->SetTimePlayToShowOpenAd(1);
    // A last show this far in the past keeps the pacing value of 1 from holding back the ad.
    M::SetLastTimeShowAd(-600);
    // No load ever answers, so the app-open wait can end only through its time-out.
    Script::Edit([](ScriptData& s) { s.admob.units["*"].loads = {{.never = true}}; });
    // Both are requested before the pause so that the flow has something to hide and restore; the
    // position and offset are compared again at the end.
    M::ShowBanner();
    M::ShowMrec(BannerPos::RightCenter, glm::ivec2(-48, 0));
    run.w.Frames(2);

    run.w.Pause(true);
    run.w.Frames(1);
    run.w.Pause(false);
    // With 2 the time-out is 4 s: the first look comes at 2 s, in the middle of the wait, and the
    // second at 4.5 s, just after it. With 0 there is no wait to look into, so the other branch
    // only checks that no load was made.
    const float w = 2 * timeToWaitOpenAd;
    if (w > 0) {
      run.w.Advance(w / 2);
      EXPECT_FALSE(M::IsShowMrecRequest) << "the MREC is hidden while the ad is awaited";
      EXPECT_FALSE(M::IsShowBannerRequest);
      run.w.Advance(w / 2 + 0.5f);
      EXPECT_EQ(placements_test::Count(statuses.seen, "AppOpen:LoadTimeOut"), 1);
      EXPECT_EQ(Recorder::Count("admob", "AppOpenAd.Load"), 1);
    } else {
      run.w.Advance(2);
      EXPECT_EQ(Recorder::Count("admob", "AppOpenAd.Load"), 0) << "nothing is shown";
    }
    // Checked for both values: with 0 the banner and MREC must also be requested at the end,
    // though no ad was awaited.
    EXPECT_TRUE(M::IsShowMrecRequest) << "restored after the app-open ad";
    EXPECT_TRUE(M::IsShowBannerRequest);
    EXPECT_EQ(M::lastMrecPos, BannerPos::RightCenter);
    EXPECT_EQ(M::lastOffsetPosition, glm::ivec2(-48, 0));
  }
}
}  // namespace

TEST(AppOpenFlow, ReturnToTheAppWaitsTwiceTimeToWaitOpenAdThenRestoresBannerAndMrec) {
  ForegroundFlow(2);
}

TEST(AppOpenFlow, TimeToWaitOpenAdZeroShowsNothing) { ForegroundFlow(0); }
