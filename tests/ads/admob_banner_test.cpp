// The AdMob banner against the scripted network: the consent and start gate, a banner that
// loads unasked, the paid-impression switch, click reloads, failure back-off, a destroy during
// a load, and the custom position rule.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads_test_util.h"
#include "engine/core/application.h"
#include "engine/sdk/admob/banner_view.h"
#include "foundation/game_config.h"

using namespace ads_test;
namespace admob = engine::sdk::admob;
using sdk::AdOutcome;
using sdk::AdOutcomeKind;

namespace {

// The settings are replaced after StartRun, so the run works with these three ids. Three differing
// ids let a test read the rotation off the recorded loads, and BottomCenter is what later appears
// as AdPosition::Bottom.
void StartBannerRun(engine::testing::World& w) {
  StartRun(w);
  AdsSettings s = TestSettings({});
  s.ADMOB_Android.bannerIds = {"b-1", "b-2", "b-3"};
  s.bannerPosition = BannerPos::BottomCenter;
  AdsManager::SetSettingsAds(std::make_shared<AdsSettings>(s));
}

// Consent has to come before DOInit, which refuses to start without it. IsInit is set by hand
// because the facade's own start is not run here. A failed ASSERT leaves this helper but not the
// calling test, so later failures in a test may have their cause here.
void StartAdmob(engine::testing::World& w) {
  ASSERT_TRUE(GatherConsent(w));
  AdsManager::IsInit = true;
  ASSERT_TRUE(RunToEnd(w, &Admob(), Admob().DOInit(nullptr)));
}

struct Load {
  std::string unit;
  double at;
};

// Loads come back in the order they were recorded, so tests can compare neighbours by index and
// subtract their times.
std::vector<Load> BannerLoads() {
  std::vector<Load> out;
  for (const auto& c : sdk::Recorder::Calls("admob", "BannerView.LoadAd"))
    out.push_back({c.Arg("adUnitId"), c.time});
  return out;
}

// The delay counts from the outcome before it: three Paid(1) in a row arrive 1, 2 and 3 s after
// the banner shows. The value is in micros, so 1000 is 0.001 of the currency unit.
AdOutcome Paid(double delay) {
  return {.kind = AdOutcomeKind::Paid, .delay = delay, .valueMicros = 1000};
}

}  // namespace

// Each half gets its own world, so the started flag and the consent of one cannot reach the other.
// The first has consent but no start, the second a start but no consent; either lack alone must
// stop the request.
TEST(AdmobBanner, NothingIsLoadedOrShownWithoutConsentOrBeforeTheStart) {
  {
    engine::testing::World w;
    StartBannerRun(w);
    ASSERT_TRUE(GatherConsent(w));
    Admob().BannerInit();  // the SDK has not started
    w.Advance(2);
    EXPECT_EQ(sdk::Recorder::Count("admob", "BannerView.Create"), 0) << sdk::Recorder::Dump();
  }
  {
    engine::testing::World w;
    StartBannerRun(w);
    Admob().isInit = true;  // started, but consent was never given
    Admob().BannerInit();
    Admob().BannerLoad();
    // An MREC is also made through BannerView.Create, so the count of 0 below covers this call as
    // well as the two banner calls.
    Admob().MrecShow(BannerPos::Center, {0, 0}, "p", "i");
    w.Advance(2);
    EXPECT_EQ(sdk::Recorder::Count("admob", "BannerView.Create"), 0) << sdk::Recorder::Dump();
    EXPECT_EQ(Admob().StatusBanner(), AdEvent::None);
  }
}

TEST(AdmobBanner, ABannerLoadedUnaskedStaysHiddenUntilShown) {
  engine::testing::World w;
  StartBannerRun(w);
  // The load succeeds, but its show list is empty. No impression follows, so the status rests at
  // LoadAvaiable and can be checked without a race.
  sdk::Script::Edit(
      [](sdk::ScriptData& s) { s.admob.units["*"].loads = {{.show = std::vector<AdOutcome>{}}}; });
  StartAdmob(w);
  // The request flag decides whether a banner appears on arrival, so it must be off before
  // BannerInit. BannerShow later reveals the same loaded view.
  AdsManager::IsShowBannerRequest = false;
  Admob().BannerInit();
  w.Advance(2);
  ASSERT_TRUE(Admob().bannerView);
  EXPECT_EQ(Admob().StatusBanner(), AdEvent::LoadAvaiable);
  EXPECT_TRUE(Admob().bannerView->IsLoaded());
  EXPECT_FALSE(Admob().bannerView->IsVisible());

  AdsManager::IsShowBannerRequest = true;
  Admob().BannerShow();
  EXPECT_TRUE(Admob().bannerView->IsVisible());
  EXPECT_EQ(Admob().StatusBanner(), AdEvent::Show);
  EXPECT_EQ(Admob().bannerView->position(), admob::AdPosition::Bottom);
}

// With a switch count of 3 and a delay of 30 s, impressions at 1, 2 and 3 s bring the b-2 load at
// 33 s. With a delay of 0 the third impression is counted but no reload follows, so b-1 stays the
// single load.
TEST(AdmobBanner, PaidImpressionsSwitchToTheNextIdAfterTheReloadDelay) {
  struct Case {
    int reloadAfter;
    size_t loadsBy100s;
  };
  for (const Case c : {Case{30, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.reloadAfter);
    engine::testing::World w;
    StartBannerRun(w);
    AdsManager::GameConfig()->SetAdUseBannerSwitch(3);
    AdsManager::GameConfig()->SetAdUseBannerTimeReLoad(c.reloadAfter);
    sdk::Script::Edit([](sdk::ScriptData& s) {
      // The entry for b-1 is used ahead of the "*" entry. The ids after it get no impressions, so
      // the count cannot reach 3 again and cause a third load within the 100 s.
      s.admob.units["b-1"].loads = {{.show = std::vector<AdOutcome>{Paid(1), Paid(1), Paid(1)}}};
      s.admob.units["*"].loads = {{.show = std::vector<AdOutcome>{}}};
    });
    StartAdmob(w);
    Admob().BannerInit();
    // At 2.5 s two of the three impressions have arrived, which shows the count just before it
    // reaches the switch value.
    w.Advance(2.5);
    EXPECT_EQ(Admob().StatusBanner(), AdEvent::ShowSuccess);
    EXPECT_EQ(Admob().adUseBannerSwitchCount, 2);
    w.Advance(97.5);
    const auto loads = BannerLoads();
    ASSERT_EQ(loads.size(), c.loadsBy100s) << sdk::Recorder::Dump();
    EXPECT_EQ(loads[0].unit, "b-1");
    if (c.reloadAfter > 0) {
      EXPECT_EQ(loads[1].unit, "b-2");
      EXPECT_NEAR(loads[1].at - loads[0].at, 3 + 30, 0.1);  // third impression + 30 s
      EXPECT_EQ(Admob().StatusBanner(), AdEvent::LoadAvaiable);
    } else {
      // No reload took place, so nothing has set the count back from 3.
      EXPECT_EQ(Admob().adUseBannerSwitchCount, 3);
    }
  }
}

// The impression comes at 1 s and the click at 2 s, so the next load is due at 3 s. The impression
// had raised the switch count to 1; the 0 checked below shows that the click reload clears it.
TEST(AdmobBanner, AClickLoadsTheNextIdAfterASecondAndRestartsTheCount) {
  engine::testing::World w;
  StartBannerRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.admob.units["b-1"].loads = {
        {.show = std::vector<AdOutcome>{Paid(1), {.kind = AdOutcomeKind::Clicked, .delay = 1}}}};
    s.admob.units["*"].loads = {{.show = std::vector<AdOutcome>{}}};
  });
  StartAdmob(w);
  Admob().BannerInit();
  w.Advance(10);
  const auto loads = BannerLoads();
  ASSERT_EQ(loads.size(), 2u) << sdk::Recorder::Dump();
  EXPECT_EQ(loads[1].unit, "b-2");
  EXPECT_NEAR(loads[1].at - loads[0].at, 2 + 1, 0.1);
  EXPECT_EQ(Admob().adUseBannerSwitchCount, 0);
  // The first view was destroyed by the reload.
  EXPECT_EQ(sdk::Recorder::Count("admob", "BannerView.Create"), 2);
}

// Loads fall at 0, 5, 15 and 30 s, each wait 5 s longer than the last, and the fourth wraps round
// to b-1. Running on to 150 s leaves two minutes in which an unwanted fifth load would show up.
TEST(AdmobBanner, FailuresBackOffWithTheNextIdThreeTimesPerRun) {
  engine::testing::World w;
  StartBannerRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.admob.units["*"].loads = {{.error = sdk::ScriptedError{3, "No fill"}}};
  });
  StartAdmob(w);
  Admob().BannerInit();
  w.Advance(150);
  const auto loads = BannerLoads();
  ASSERT_EQ(loads.size(), 4u) << sdk::Recorder::Dump();
  const std::vector<std::string> ids = {loads[0].unit, loads[1].unit, loads[2].unit, loads[3].unit};
  EXPECT_EQ(ids, (std::vector<std::string>{"b-1", "b-2", "b-3", "b-1"}));
  const double gaps[] = {5, 10, 15};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(loads[i + 1].at - loads[i].at, gaps[i], 0.1);
  EXPECT_EQ(Admob().StatusBanner(), AdEvent::LoadNotAvaiable);
}

TEST(AdmobBanner, ALoadInFlightRefusesAnotherButADestroyEndsIt) {
  engine::testing::World w;
  StartBannerRun(w);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // The entries are used in turn: the first load never answers, which keeps the status at
    // LoadRequest, and the second one succeeds.
    s.admob.units["b-1"].loads = {{.never = true}, {.show = std::vector<AdOutcome>{}}};
  });
  StartAdmob(w);
  Admob().BannerInit();
  w.Advance(1);
  ASSERT_EQ(Admob().StatusBanner(), AdEvent::LoadRequest);
  Admob().BannerLoad();  // in flight: nothing changes
  EXPECT_EQ(BannerLoads().size(), 1u);

  // The destroy has to take the status off LoadRequest as well as drop the view. If it stayed
  // there, the next BannerLoad would be refused as in flight, and this load never answers to end
  // that.
  Admob().BannerDestroy();
  EXPECT_FALSE(Admob().bannerView);
  EXPECT_NE(Admob().StatusBanner(), AdEvent::LoadRequest);
  Admob().BannerLoad();
  w.Advance(1);
  EXPECT_EQ(BannerLoads().size(), 2u) << sdk::Recorder::Dump();
  EXPECT_EQ(Admob().StatusBanner(), AdEvent::LoadAvaiable);
}

// The position rule -------------------------------------------------------------------------

TEST(AdmobBanner, CustomPositionRule) {
  // Points are in ad units from the top left, and fit 411 units across 1080 pixels. For the whole
  // screen, 2400 * 411 / 1080 = 913.3, less a height of 64, gives y = 849. For the MREC of 300 x
  // 250, x = 411 - 300 - 48 = 63 and y = (875.3 - 250) / 2 = 312. The y offset is turned round: 7
  // becomes -7.
  struct Case {
    const char* name;
    engine::Rect safe;  // {} : an empty safe area
    float deviceScale;
    admob::AdSize size;
    BannerPos position;
    glm::ivec2 offset;
    glm::ivec2 point;
    float scaleAfter;
  };
  const admob::AdSize wide{411, 64};
  // Paired with scale 0, this size is the 0/0 case. It must end at the same {45, 863} as the wide
  // banner: (411 - 320) / 2 = 45 and 913 - 50 = 863.
  const admob::AdSize none{0, 0};
  const Case cases[] = {
      {"whole screen",
       {0, 0, 1080, 2400},
       2.625f,
       wide,
       BannerPos::BottomCenter,
       {0, 0},
       {0, 849},
       2.625f},
      {"100 px cut at the top",
       {0, 0, 1080, 2300},
       2.625f,
       wide,
       BannerPos::BottomCenter,
       {0, 0},
       {0, 811},
       2.625f},
      {"MREC right",
       {0, 0, 1080, 2300},
       2.625f,
       admob::AdSize::MediumRectangle,
       BannerPos::RightCenter,
       {-48, 0},
       {63, 312},
       2.625f},
      // Scale 0: the ad falls back to 320 x 50 and the scale becomes 3.
      {"scale 0", {0, 0, 1080, 2400}, 0, wide, BannerPos::BottomCenter, {0, 0}, {45, 863}, 3},
      {"scale 0, empty view (0/0)",
       {0, 0, 1080, 2400},
       0,
       none,
       BannerPos::BottomCenter,
       {0, 0},
       {45, 863},
       3},
      // An empty safe area counts as the whole screen.
      {"empty safe area", {}, 2.625f, wide, BannerPos::BottomCenter, {0, 0}, {0, 849}, 2.625f},
      {"top with offset",
       {0, 0, 1080, 2400},
       2.625f,
       wide,
       BannerPos::TopCenter,
       {5, 7},
       {5, -7},
       2.625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    // StartRun is not called in this test, so the dispatcher it needs is made by hand.
    engine::GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
    engine::Screen::Set(1080, 2400, 420);  // 2.625 pixels per unit
    engine::Screen::safeArea = c.safe;
    const float scale = c.deviceScale;
    sdk::Script::Edit([scale](sdk::ScriptData& s) {
      s.admob.deviceScale = scale;
      s.admob.deviceSafeWidth = 411;
    });
    // The view starts at Bottom, so finding Custom afterwards proves that the call moved it.
    auto view = admob::BannerView::Create("b-1", c.size, admob::AdPosition::Bottom);
    AdmobHelper::PlaceAtCustomPosition(view, c.position, c.offset);
    ASSERT_EQ(view->position(), admob::AdPosition::Custom);
    EXPECT_EQ(view->customPosition(), c.point);
    EXPECT_FLOAT_EQ(AdmobHelper::DeviceScalePixel, c.scaleAfter);
  }
}

// The direct call reports a missing view to its caller by throwing. SetAdCustomPosition, which
// goes through the queue, logs it instead, as the next test shows.
TEST(AdmobBanner, CustomPositionOfNoViewThrows) {
  engine::testing::World w;
  EXPECT_THROW(AdmobHelper::PlaceAtCustomPosition(nullptr, BannerPos::Center, {0, 0}),
               std::invalid_argument);
}

TEST(AdmobBanner, TheQueuedRulePlacesTheIosAdaptiveBannerAFrameLater) {
  engine::testing::World w;
  // The platform is set before the run starts, so that the start and the banner creation both see
  // iOS.
  engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
  StartBannerRun(w);
  engine::Screen::Set(1080, 2400, 420);
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.admob.deviceScale = 2.625f;
    s.admob.deviceSafeWidth = 411;
    s.admob.units["*"].loads = {{.show = std::vector<AdOutcome>{}}};
  });
  StartAdmob(w);
  AdsManager::IsShowBannerRequest = true;
  Admob().BannerInit();
  w.Advance(2);
  ASSERT_TRUE(Admob().bannerView);
  EXPECT_EQ(Admob().bannerView->position(), admob::AdPosition::Custom);
  // The height of an adaptive banner is not fixed in advance, so the expected y is worked out from
  // the view's own size: 2400 * 411 / 1080 = 913, less that height.
  const glm::ivec2 p = Admob().bannerView->customPosition();
  EXPECT_EQ(p.y, 913 - Admob().bannerView->size().height);  // along the bottom edge

  // A missing view is logged at exception level from the queue, not thrown into the caller.
  engine::Log::SetCapture(true);
  engine::Log::ClearCaptured();
  AdmobHelper::SetAdCustomPosition(nullptr, BannerPos::Center, {0, 0});
  // The placement runs from the dispatcher queue, so nothing is logged until frames have passed.
  w.Frames(2);
  bool logged = false;
  for (const engine::LogLine& l : engine::Log::Captured())
    logged = logged || (l.level == engine::LogLevel::Exception &&
                        l.text.find("Ad NULL") != std::string::npos);
  EXPECT_TRUE(logged);
}
