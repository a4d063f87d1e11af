// The facade's start in the settings' network order and its banner and MREC routing: each
// request goes to the network the settings name, keeps the game's wish in the request flags,
// and refuses without consent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/admob_app_open.h"
#include "ads/admob_mrec.h"
#include "ads/ads_banner_area.h"
#include "ads_test_util.h"
#include "engine/core/engine.h"
#include "engine/core/enum_names.h"
#include "engine/ui/rect_transform.h"

using namespace ads_test;

namespace {

// Both unit ids are filled in whatever the networks are, so a view that does not appear was
// stopped by the routing and not by a missing id. The MREC component is attached here by hand.
void StartRouting(engine::testing::World& w, AdMediation banner, AdMediation mrec) {
  StartRun(w);
  AdsSettings s = TestSettings({});
  s.ADMOB_Android.bannerIds = {"banner-1"};
  s.ADMOB_Android.mrecIds = {"mrec-1"};
  s.useBanner = banner;
  s.useMRec = mrec;
  AdsManager::SetSettingsAds(std::make_shared<AdsSettings>(s));
  Admob().mRec = Admob().gameObject()->AddComponent<AdmobMrec>();
}

// Banners and MRECs are both made through BannerView.Create, so the unit id is what tells them
// apart.
int Creates(const std::string& unit) {
  int n = 0;
  for (const auto& c : sdk::Recorder::Calls("admob", "BannerView.Create"))
    if (c.Arg("adUnitId") == unit) ++n;
  return n;
}

// rfind with position 0 tests whether the text starts with the prefix. The function reads captured
// lines, so capture has to be on before the start runs.
std::vector<std::string> InitLines() {
  std::vector<std::string> out;
  for (const engine::LogLine& l : engine::Log::Captured())
    if (l.text.rfind("[AdsManager] Init ", 0) == 0 || l.text.rfind("AdmobHelper Init ", 0) == 0)
      out.push_back(l.text);
  // The AdMob start may answer its completion twice; the order is what counts here.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

// The place of AdMob in the list decides whether it loads by itself: first in the list it loads an
// interstitial right after its start, behind another network it starts but waits to be asked.
TEST(AdsRouting, InitialisesInTheSettingsNetworkOrder) {
  struct Case {
    std::vector<AdMediation> networks;
    std::vector<std::string> lines;
    int interLoads;
  };
  const Case cases[] = {
      {{AdMediation::ADMOB, AdMediation::IRON},
       {"[AdsManager] Init ADMOB", "AdmobHelper Init TRUE --> AUTO LOAD", "[AdsManager] Init IRON"},
       1},
      {{AdMediation::IRON, AdMediation::ADMOB},
       {"[AdsManager] Init IRON", "[AdsManager] Init ADMOB",
        "AdmobHelper Init TRUE --> DON'T LOAD"},
       0},
  };
  for (const Case& c : cases) {
    engine::testing::World w;
    StartRun(w, {.networks = c.networks});
    // The start lines need debug output. Clearing the capture after StartRun leaves just the lines
    // of the start itself for the exact comparison.
    AdsManager::SetIsDebug(true);
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    StartAds(w);
    EXPECT_EQ(InitLines(), c.lines);
    EXPECT_EQ(Loads("InterstitialAd.Load"), c.interLoads);
    EXPECT_TRUE(AdsManager::IsInit);
  }
}

// The request flag records what the game wants and follows show and hide for each network, NONE
// included. An AdMob view appears when AdMob is the named network. Hiding keeps the view and makes
// it invisible; destroying removes the view but leaves the flag up.
TEST(AdsRouting, BannerRequestsGoToTheSettingsNetworkAndKeepTheWish) {
  for (AdMediation banner : {AdMediation::ADMOB, AdMediation::IRON, AdMediation::NONE}) {
    SCOPED_TRACE(engine::EnumName(banner));
    engine::testing::World w;
    StartRouting(w, banner, AdMediation::ADMOB);
    StartAds(w);
    AdsManager::InitBanner();
    EXPECT_TRUE(AdsManager::IsShowBannerRequest);
    w.Advance(2);
    const bool admob = banner == AdMediation::ADMOB;
    EXPECT_EQ(Creates("banner-1"), admob ? 1 : 0);
    if (admob) {
      ASSERT_TRUE(Admob().bannerView);
      EXPECT_TRUE(Admob().bannerView->IsVisible());  // requested: shown on arrival
    }
    AdsManager::HideBanner();
    EXPECT_FALSE(AdsManager::IsShowBannerRequest);
    if (admob) {
      EXPECT_FALSE(Admob().bannerView->IsVisible());
    }
    AdsManager::ShowBanner();
    EXPECT_TRUE(AdsManager::IsShowBannerRequest);
    if (admob) {
      EXPECT_TRUE(Admob().bannerView->IsVisible());
    }
    AdsManager::DestroyBanner();
    EXPECT_TRUE(AdsManager::IsShowBannerRequest);  // the wish stays
    EXPECT_FALSE(Admob().bannerView);
  }
}

// No InitBanner call is made: the argument true makes the facade's start request the banner
// itself. Consent is gathered first, since AdMob will not start without it.
TEST(AdsRouting, DOInitWithTheBannerStartsIt) {
  engine::testing::World w;
  StartRouting(w, AdMediation::ADMOB, AdMediation::ADMOB);
  ASSERT_TRUE(GatherConsent(w));
  ASSERT_TRUE(RunToEnd(w, AdsManager::instance.get(), AdsManager::DOInit(true)));
  w.Advance(2);
  EXPECT_TRUE(AdsManager::IsShowBannerRequest);
  EXPECT_EQ(Creates("banner-1"), 1);
}

// IRON as the MREC network still ends in an AdMob view; MAX is the value that keeps AdMob out. The
// flag, position and offset are stored in all three cases, before any view exists. The banner
// network is NONE, so no banner takes part.
TEST(AdsRouting, MrecRequestsGoToAdmobUnlessMaxIsNamed) {
  for (AdMediation mrec : {AdMediation::ADMOB, AdMediation::IRON, AdMediation::MAX}) {
    SCOPED_TRACE(engine::EnumName(mrec));
    engine::testing::World w;
    StartRouting(w, AdMediation::NONE, mrec);
    StartAds(w);
    AdsManager::ShowMrec(BannerPos::RightCenter, {-48, 0});
    EXPECT_TRUE(AdsManager::IsShowMrecRequest);
    EXPECT_EQ(AdsManager::lastMrecPos, BannerPos::RightCenter);
    EXPECT_EQ(AdsManager::lastOffsetPosition, glm::ivec2(-48, 0));
    w.Advance(3);
    EXPECT_EQ(Creates("mrec-1"), mrec == AdMediation::MAX ? 0 : 1) << sdk::Recorder::Dump();
    AdsManager::HideMrec();
    EXPECT_FALSE(AdsManager::IsShowMrecRequest);
  }
}

// The start flag is forced on so that consent is the one thing missing. All three entry points are
// tried, and none may create a view, let alone load one.
TEST(AdsRouting, NoBannerOrMrecWithoutConsent) {
  engine::testing::World w;
  StartRouting(w, AdMediation::ADMOB, AdMediation::ADMOB);
  Admob().isInit = true;  // even a started SDK asks consent first
  AdsManager::InitBanner();
  AdsManager::ShowBanner();
  AdsManager::ShowMrec(BannerPos::Center, {0, 0});
  w.Advance(3);
  EXPECT_EQ(sdk::Recorder::Count("admob", "BannerView.Create"), 0) << sdk::Recorder::Dump();
  EXPECT_EQ(sdk::Recorder::Count("admob", "BannerView.LoadAd"), 0);
}

// Banner areas -------------------------------------------------------------------------------

namespace {
// The facade measures the banner area against parentTransform, so the height given here sets the
// share: a banner of 50 in a root of 1000 takes 0.05.
engine::RectTransform* MakeRoot(float height) {
  engine::GameObject* root = engine::CreateUIObject("Root");
  auto* rt = root->GetComponent<engine::RectTransform>();
  rt->SetPlacement({0, 0}, {0, 0}, {0, 0}, {500, height});
  AdsManager::instance->parentTransform = rt;
  return rt;
}

// The area is stretched over the whole parent, anchors 0 to 1, before the component is added, so
// any change to the anchors afterwards is the component's doing.
AdsBannerArea* MakeArea(engine::RectTransform* root) {
  engine::GameObject* o = engine::CreateUIObject("Area", root->transform());
  o->GetComponent<engine::RectTransform>()->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
  return o->AddComponent<AdsBannerArea>();
}
}  // namespace

// The banner's share is cut from the side it sits on: 50 / 1000 = 0.05 raises the lower anchor to
// 0.05 for a bottom banner, or lowers the upper one to 0.95 for a top banner. With no position or
// no banner network the area keeps its full height.
TEST(AdsRouting, BannerAreasKeepClearOfTheBanner) {
  struct Case {
    BannerPos position;
    AdMediation banner;
    engine::vec2 min, max;
  };
  const Case cases[] = {
      {BannerPos::BottomCenter, AdMediation::ADMOB, {0, 0.05f}, {1, 1}},
      {BannerPos::TopCenter, AdMediation::ADMOB, {0, 0}, {1, 0.95f}},
      {BannerPos::None, AdMediation::ADMOB, {0, 0}, {1, 1}},
      {BannerPos::BottomCenter, AdMediation::NONE, {0, 0}, {1, 1}},  // the native ad instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.position) + " " + engine::EnumName(c.banner));
    engine::testing::World w;
    StartRouting(w, c.banner, AdMediation::ADMOB);
    // The settings are written before the area is made, so it finds them from its first frame.
    AdsManager::SettingsAds().customSafeBannerArea = 50;
    AdsManager::SettingsAds().bannerPosition = c.position;
    AdsBannerArea* area = MakeArea(MakeRoot(1000));
    w.Advance(1);
    auto* rt = area->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rt->anchorMin().y, c.min.y, 1e-4);
    EXPECT_NEAR(rt->anchorMax().y, c.max.y, 1e-4);
    EXPECT_EQ(AdsManager::AdsBannerAreaList.size(), 1u);
    engine::Destroy(area->gameObject());
    // The destroy takes effect within the frame. The area must then be gone from the facade's
    // list, which would otherwise hold on to a dead object.
    w.Frames(1);
    EXPECT_TRUE(AdsManager::AdsBannerAreaList.empty());
  }
}

// The start waits for a layout, but for kBannerAreaWaitMax at most. It then finishes as usual and
// leaves the anchor at 0, since a share of a zero height has no meaning. Time is read from the
// simulated clock, and the limit of 60 turns a hang into a failure.
TEST(AdsRouting, AUiRootThatNeverGetsAHeightDoesNotHangTheStart) {
  engine::testing::World w;
  StartRouting(w, AdMediation::ADMOB, AdMediation::ADMOB);
  AdsBannerArea* area = MakeArea(MakeRoot(0));  // a minimised window: no layout
  ASSERT_TRUE(GatherConsent(w));
  const double start = w.simulatedSeconds();
  ASSERT_TRUE(RunToEnd(w, AdsManager::instance.get(), AdsManager::DOInit(false), 60));
  const double took = w.simulatedSeconds() - start;
  EXPECT_GE(took, AdsManager::kBannerAreaWaitMax) << "it did wait for the layout";
  EXPECT_LE(took, AdsManager::kBannerAreaWaitMax + 1);
  EXPECT_TRUE(AdsManager::IsInit);
  EXPECT_NEAR(area->GetComponent<engine::RectTransform>()->anchorMin().y, 0, 1e-6);
}

// App-open ad on return to the foreground ------------------------------------------------------

TEST(AdsRouting, AnAppOpenAdRestoresOnlyWhatTheGameStillWantedAndAsksConsent) {
  for (const bool consent : {true, false}) {
    SCOPED_TRACE(consent ? "consent" : "no consent");
    engine::testing::World w;
    StartRouting(w, AdMediation::ADMOB, AdMediation::ADMOB);
    Admob().appOpen = Admob().gameObject()->AddComponent<AdmobAppOpen>();
    if (consent) StartAds(w);
    // Without consent StartAds is skipped, so the flag is set by hand. The return to the
    // foreground then meets a started facade in both cases, and consent is the difference between
    // them.
    AdsManager::IsInit = true;
    AdsManager::GameConfig()->SetTimeToWaitOpenAd(1);
    AdsManager::GameConfig()->SetTimePlayToShowOpenAd(1);
    // The last ad is put far back, so the pacing of 1 s set above cannot be what stops the
    // app-open ad.
    AdsManager::SetLastTimeShowAd(-600);
    // The app-open ad never arrives, so the wait of 1 s has to run out. That is the path on which
    // the hidden banner must come back.
    sdk::Script::Edit([](sdk::ScriptData& s) { s.admob.units["*"].loads = {{.never = true}}; });
    AdsManager::ShowBanner();
    AdsManager::ShowMrec(BannerPos::RightCenter, {-48, 0});
    // Shown and then hidden before the pause: the restore must bring back the wishes as they stood
    // at the pause, not whatever was once shown.
    AdsManager::HideMrec();  // the game no longer wants it
    w.Frames(2);

    w.Pause(true);
    w.Frames(1);
    w.Pause(false);
    // Half a second lies inside the 1 s wait, so the banner request is still down here. The 3 s
    // further on lie well past it.
    w.Advance(0.5);
    if (consent) {
      EXPECT_FALSE(AdsManager::IsShowBannerRequest) << "hidden while the ad is awaited";
    }
    w.Advance(3);
    EXPECT_TRUE(AdsManager::IsShowBannerRequest);
    EXPECT_FALSE(AdsManager::IsShowMrecRequest);
    EXPECT_EQ(sdk::Recorder::Count("admob", "AppOpenAd.Load"), consent ? 1 : 0)
        << sdk::Recorder::Dump();
  }
}
