// The ad network stand-in in scripted mode: timing in simulated time, outcomes in order,
// per-unit answers, banners, native ads and what is recorded of each call.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/sdk/admob/banner_view.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/admob/native_ad.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/ump/consent_information.h"
#include "engine/testing/world.h"
#include "sdk_test_util.h"

using namespace engine;
using namespace engine::sdk;
using namespace engine::sdk::admob;

namespace {
// Ad events on the main thread keep these tests free of waiting for workers.
struct AdMobStandIn : ::testing::Test {
  engine::testing::World w;
  AdMobStandIn() { MobileAds::SetRaiseAdEventsOnMainThread(true); }
};

// What one load reported. calls tells a load without an answer (0) from a failed one, and at is
// the simulated time of the answer, or -1 before it.
struct Loaded {
  std::shared_ptr<InterstitialAd> ad;
  std::shared_ptr<LoadAdError> error;
  int calls = 0;
  double at = -1;
};

// The callback keeps references to out and w, so both must live until the answer arrives. A caller
// with a short-lived Loaded has to run the frames for the answer before it goes out of scope.
void LoadInterstitial(const std::string& id, Loaded& out, const engine::testing::World& w) {
  InterstitialAd::Load(id, {}, [&out, &w](auto ad, auto error) {
    out.ad = ad;
    out.error = error;
    out.calls++;
    out.at = w.simulatedSeconds();
  });
}
}  // namespace

TEST_F(AdMobStandIn, LoadAnswersAfterItsDelayFailsOrNeverAnswersPerUnit) {
  Script::Edit([](ScriptData& s) {
    // The map key is the ad unit id, and the list holds the answers to successive loads of that
    // unit. Fields that are not set keep their defaults, here an immediate success.
    s.admob.units["slow"].loads = {{.delay = 2.0}};
    s.admob.units["broken"].loads = {{.delay = 0.5, .error = ScriptedError{3, "No fill"}}};
    s.admob.units["silent"].loads = {{.never = true}};
  });
  Loaded slow, broken, silent, other;
  LoadInterstitial("slow", slow, w);
  LoadInterstitial("broken", broken, w);
  LoadInterstitial("silent", silent, w);
  LoadInterstitial("other", other, w);  // no entry: success at once
  // Past broken's 0.5 s but short of slow's 2 s, so one step checks an answer that is due and one
  // that is not.
  w.Advance(1.9f);
  EXPECT_EQ(slow.calls, 0);
  EXPECT_EQ(other.calls, 1);
  EXPECT_TRUE(other.ad && !other.error);
  EXPECT_LT(other.at, 0.05);
  ASSERT_EQ(broken.calls, 1);
  EXPECT_FALSE(broken.ad);
  ASSERT_TRUE(broken.error);
  EXPECT_EQ(broken.error->GetCode(), 3);
  EXPECT_EQ(broken.error->GetMessage(), "No fill");
  // A failed load has no ad but still carries response info.
  EXPECT_TRUE(broken.error->GetResponseInfo());
  // Answers arrive on frame boundaries, so one may come up to a frame (1/60 s) late; the small
  // extra absorbs rounding.
  EXPECT_NEAR(broken.at, 0.5, 1.0 / 60 + 1e-6);
  // Brings the total to 2.1 s, just past slow's delay.
  w.Advance(0.2f);
  ASSERT_EQ(slow.calls, 1);
  EXPECT_TRUE(slow.ad && slow.ad->CanShowAd());
  EXPECT_GE(slow.at, 2.0 - 1e-6);
  EXPECT_EQ(slow.ad->GetAdUnitID(), "slow");
  w.Advance(600);
  EXPECT_EQ(silent.calls, 0) << "a load scripted never to answer stays silent";
}

TEST_F(AdMobStandIn, EachLoadTakesTheNextAnswerAndTheLastRepeats) {
  Script::Edit([](ScriptData& s) {
    // "*" serves units without an entry of their own, such as any-unit. The first load fails and
    // the second succeeds; the third finds the list used up and gets the second answer again,
    // hence false, true, true.
    s.admob.units["*"].loads = {{.error = ScriptedError{2, "Network error"}}, {}};
  });
  std::vector<bool> results;
  for (int i = 0; i < 3; ++i) {
    Loaded l;
    LoadInterstitial("any-unit", l, w);
    // The answer has to arrive within this frame, because l ends with the loop pass and the
    // callback refers to it.
    w.Frames(1);
    results.push_back(l.ad != nullptr);
  }
  EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
  Loaded blank;
  // By now the script would answer with success, so the error must come from the check of the id
  // and not from the list.
  LoadInterstitial(" any-unit", blank, w);  // the network refuses an id with blanks
  w.Frames(1);
  ASSERT_TRUE(blank.error);
  EXPECT_EQ(blank.error->GetCode(), 1);
}

TEST_F(AdMobStandIn, AnAdExpiresInSimulatedTimeAndThenFailsToShow) {
  Script::Edit([](ScriptData& s) { s.admob.units["inter"].loads = {{.expireAfter = 3600}}; });
  Loaded l;
  LoadInterstitial("inter", l, w);
  w.Frames(1);
  ASSERT_TRUE(l.ad);
  // 3599 s after loading is one second short of the 3600 s limit; the next step of 2 s crosses it.
  w.Advance(3599);
  EXPECT_TRUE(l.ad->CanShowAd());
  w.Advance(2);
  EXPECT_FALSE(l.ad->CanShowAd());
  std::string failed;
  // Showing an expired ad reports through this event, so the handler has to be attached before
  // Show.
  l.ad->OnAdFullScreenContentFailed += [&](const AdError& e) { failed = e.GetMessage(); };
  l.ad->Show();
  w.Frames(1);
  EXPECT_EQ(failed, "The ad has expired.");
}

TEST_F(AdMobStandIn, ShowOutcomesArriveInOrderWithTheirDelaysValuesAndReward) {
  Script::Edit([](ScriptData& s) {
    // Each delay counts from the outcome before it and not from Show. The amount is in millionths
    // of the currency, so 15000 is 0.015 EUR, and it reaches OnAdPaid unconverted.
    s.admob.units["reward"].loads = {
        {.show = std::vector<AdOutcome>{
             {.kind = AdOutcomeKind::Opened},
             {.kind = AdOutcomeKind::Impression, .delay = 0.1},
             {.kind = AdOutcomeKind::Paid,
              .delay = 0.1,
              .valueMicros = 15000,
              .currency = "EUR",
              .precision = PrecisionType::Estimated},
             {.kind = AdOutcomeKind::Earned, .delay = 5, .rewardType = "stars", .rewardAmount = 10},
             {.kind = AdOutcomeKind::Closed, .delay = 1}}}};
  });
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("reward", {}, [&](auto a, auto) { ad = a; });
  w.Frames(1);
  ASSERT_TRUE(ad);
  std::vector<std::pair<std::string, double>> seen;
  // Stores the simulated time with each event, so that order and timing can be checked separately.
  auto note = [&](std::string what) { seen.emplace_back(what, w.simulatedSeconds()); };
  ad->OnAdFullScreenContentOpened += [&] { note("opened"); };
  ad->OnAdImpressionRecorded += [&] { note("impression"); };
  ad->OnAdPaid += [&](const AdValue& v) {
    note("paid " + std::to_string(v.value) + " " + v.currencyCode + " " + ToString(v.precision));
  };
  ad->OnAdFullScreenContentClosed += [&] { note("closed"); };
  double shownAt = w.simulatedSeconds();
  // The reward arrives through the callback given to Show, while the other outcomes are events on
  // the ad.
  ad->Show([&](std::optional<Reward> r) { note(r ? "earned " + r->ToString() : "earned none"); });
  // Checked before a frame has run: the call to Show itself uses the ad up, not its opening or
  // closing.
  EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
  w.Advance(7);
  std::vector<std::string> names;
  for (auto& [n, t] : seen) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"opened", "impression", "paid 15000 EUR Estimated",
                                             "earned 10 stars", "closed"}));
  // Running sums of the scripted delays: 0, then 0.1, 0.1 + 0.1 = 0.2, 0.2 + 5 = 5.2 and 5.2 + 1 =
  // 6.2. The 7 s advanced above cover them.
  double expected[] = {0, 0.1, 0.2, 5.2, 6.2};
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_NEAR(seen[i].second - shownAt, expected[i], 1.0 / 60 + 1e-6) << names[i];
}

TEST_F(AdMobStandIn, DefaultOutcomesAndNothingAfterDestroy) {
  std::shared_ptr<RewardedInterstitialAd> ad;
  // No script is set, so the ad plays its default outcomes, whose first two arrive within two
  // frames.
  RewardedInterstitialAd::Load("ri", {}, [&](auto a, auto) { ad = a; });
  w.Frames(1);
  ASSERT_TRUE(ad);
  std::vector<std::string> seen;
  ad->OnAdFullScreenContentOpened += [&] { seen.push_back("opened"); };
  ad->OnAdImpressionRecorded += [&] {
    seen.push_back("impression");
    // Runs while the ad is raising this very event. The test's shared_ptr still owns the object,
    // so it outlives the call, and neither the reward nor the close may follow.
    ad->Destroy();  // the game may destroy the ad inside an event
  };
  ad->OnAdFullScreenContentClosed += [&] { seen.push_back("closed"); };
  ad->Show([&](std::optional<Reward>) { seen.push_back("earned"); });
  w.Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "impression"}));
}

TEST_F(AdMobStandIn, InitializeAnswersOncePerCallAndAfterItsDelay) {
  Script::Edit([](ScriptData& s) {
    s.admob.initialize = {{.delay = 1.0}};
    s.admob.adapters["MobileAds"] = AdapterStatus{AdapterState::Ready, "ok", 12};
    // An adapter that is not ready is listed in the status but does not keep IsInitialized from
    // becoming true.
    s.admob.adapters["StandInMediation"] = AdapterStatus{AdapterState::NotReady, "timeout", 0};
  });
  std::vector<std::string> heard;
  MobileAds::Initialize([&](std::shared_ptr<const InitializationStatus> s) {
    heard.push_back("first " + (s ? s->ToString() : std::string("none")));
  });
  w.Advance(0.5f);
  // Joins the start already under way and does not restart its delay. Both callbacks are due at
  // 1.0 s and heard at 1.1 s; a fresh delay would put this one at 1.5 s and leave one entry in
  // heard.
  MobileAds::Initialize([&](auto) { heard.push_back("second"); });  // while starting
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(MobileAds::IsInitialized());
  w.Advance(0.6f);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "first InitializationStatus{MobileAds: Ready, StandInMediation: NotReady}");
  EXPECT_TRUE(MobileAds::IsInitialized());
  MobileAds::Initialize([&](auto) { heard.push_back("third"); });  // after: at once
  w.Frames(1);
  EXPECT_EQ(heard.size(), 3u);
  // All three calls are recorded, and the starts argument tells the one that began the work from
  // the one that joined it.
  EXPECT_EQ(Recorder::Count("admob", "MobileAds.Initialize"), 3);
  EXPECT_EQ(Recorder::Calls("admob", "MobileAds.Initialize")[0].Arg("starts"), "true");
  EXPECT_EQ(Recorder::Calls("admob", "MobileAds.Initialize")[1].Arg("starts"), "false");
}

TEST_F(AdMobStandIn, AFailedStartGivesNoStatusAndTheNextCallTriesAgain) {
  Script::Edit([](ScriptData& s) { s.admob.initialize = {{.withoutStatus = true}, {}}; });
  std::vector<bool> withStatus;
  MobileAds::Initialize([&](auto s) { withStatus.push_back(s != nullptr); });
  w.Frames(1);
  // Because the failed attempt leaves the state uninitialized, the next call takes the second
  // scripted answer and does not simply report the first again.
  EXPECT_FALSE(MobileAds::IsInitialized());
  MobileAds::Initialize([&](auto s) { withStatus.push_back(s != nullptr); });
  w.Frames(1);
  EXPECT_EQ(withStatus, (std::vector<bool>{false, true}));
}

TEST_F(AdMobStandIn, RecordsEveryRequestWithItsArgumentsAndTheConsentOfThatMoment) {
  Script::Edit([](ScriptData& s) {
    // Required means that ads are not allowed until the form has been dealt with, which the script
    // puts one second after it is asked for.
    s.ump.updates = {{.status = ump::ConsentStatus::Required}};
    s.ump.forms = {{.delay = 1}};
  });
  ump::ConsentInformation::Update({}, nullptr);
  w.Frames(1);
  AdRequest collapsible;
  collapsible.extras["collapsible"] = "bottom";
  auto banner = BannerView::Create("banner-1", AdSize::Banner, AdPosition::Bottom);
  banner->LoadAd(collapsible);  // asked before consent
  ump::ConsentForm::LoadAndShowConsentFormIfRequired(nullptr);
  // Passes the form's delay of 1 s, so consent is given before the next request. It also makes the
  // two requests more than a second apart, as checked below.
  w.Advance(1.1f);
  AppOpenAd::Load("open-1", {}, nullptr);  // after consent
  auto loads = Recorder::Calls("admob");
  std::vector<RecordedCall> requests;
  for (auto& c : loads)
    if (c.consentAllowed) requests.push_back(c);
  ASSERT_EQ(requests.size(), 2u) << Recorder::Dump();
  EXPECT_EQ(requests[0].operation, "BannerView.LoadAd");
  EXPECT_EQ(requests[0].Arg("adUnitId"), "banner-1");
  EXPECT_EQ(requests[0].Arg("extras"), "collapsible=bottom");
  EXPECT_EQ(requests[0].Arg("size"), "320x50");
  EXPECT_FALSE(*requests[0].consentAllowed);
  EXPECT_EQ(requests[1].operation, "AppOpenAd.Load");
  EXPECT_TRUE(*requests[1].consentAllowed);
  EXPECT_GT(requests[1].time, requests[0].time + 1.0);
  EXPECT_FALSE(Recorder::Calls("admob", "BannerView.Create")[0].consentAllowed)
      << "only requests carry the consent flag";
}

TEST_F(AdMobStandIn, BannerIsVisibleOnceLoadedUnlessHiddenAndHearsItsOutcomes) {
  Script::Edit([](ScriptData& s) {
    // A banner's outcomes run from the moment it has loaded, without a call to show it. The second
    // answer serves the second LoadAd below.
    s.admob.units["banner"].loads = {
        {.delay = 0.5,
         .show =
             std::vector<AdOutcome>{{.kind = AdOutcomeKind::Paid, .delay = 1, .valueMicros = 900},
                                    {.kind = AdOutcomeKind::Clicked, .delay = 1}}},
        {.error = ScriptedError{3, "No fill"}}};
  });
  // 420 dpi over the 160 dpi baseline gives the scale 2.625, and 1080 / 2.625 = 411.4 is cut to
  // 411.
  Screen::Set(1080, 2400, 420);
  auto size = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  EXPECT_EQ(size.width, 411);  // 1080 px at 2.625 px per unit
  EXPECT_EQ(size.height, 64);
  auto view = BannerView::Create("banner", size, AdPosition::Top);
  EXPECT_FLOAT_EQ(view->GetWidthInPixels(), 411 * 2.625f);
  // 64 units times 2.625.
  EXPECT_FLOAT_EQ(view->GetHeightInPixels(), 168);
  std::vector<std::string> seen;
  view->OnBannerAdLoaded += [&] { seen.push_back("loaded"); };
  view->OnBannerAdLoadFailed +=
      [&](const LoadAdError& e) { seen.push_back("failed " + e.GetMessage()); };
  view->OnAdPaid += [&](const AdValue& v) { seen.push_back("paid " + std::to_string(v.value)); };
  view->OnAdClicked += [&] { seen.push_back("clicked"); };
  view->LoadAd({});
  // Creating the view and asking for an ad shows nothing yet; the ad is due after 0.5 s.
  EXPECT_FALSE(view->IsVisible());
  w.Advance(0.6f);
  EXPECT_TRUE(view->IsVisible());
  // Hiding keeps the ad: no further LoadAd follows, and its payment and click still arrive.
  view->Hide();
  EXPECT_FALSE(view->IsVisible());
  view->Show();
  // Giving coordinates replaces the named position, so position() changes from Top to Custom.
  view->SetPosition(0, 849);
  EXPECT_EQ(view->position(), AdPosition::Custom);
  EXPECT_EQ(view->customPosition(), glm::ivec2(0, 849));
  // The payment is due 1.5 s after LoadAd and the click at 2.5 s. With the 0.6 s before, this step
  // reaches 2.6 s.
  w.Advance(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "paid 900", "clicked"}));
  seen.clear();
  view->LoadAd({});
  w.Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed No fill"}));
  view->Destroy();
  // The last scripted answer would repeat and add a second failure if the destroyed view still
  // listened.
  view->LoadAd({});
  w.Frames(2);
  EXPECT_EQ(seen.size(), 1u) << "a destroyed view hears nothing";
}

TEST_F(AdMobStandIn, DeviceUtilitiesFollowTheScreenOrTheScript) {
  Screen::Set(1080, 2400, 420);
  EXPECT_FLOAT_EQ(MobileAds::Utils::GetDeviceScale(), 2.625f);
  EXPECT_EQ(MobileAds::Utils::GetDeviceSafeWidth(), 411);
  Script::Edit([](ScriptData& s) {
    // A scripted zero is an answer in its own right and does not fall back to the values of the
    // screen.
    s.admob.deviceScale = 0;  // a device that reports nothing
    s.admob.deviceSafeWidth = 0;
  });
  EXPECT_EQ(MobileAds::Utils::GetDeviceScale(), 0);
  EXPECT_EQ(MobileAds::Utils::GetDeviceSafeWidth(), 0);
  auto view = BannerView::Create("mrec", AdSize::MediumRectangle, AdPosition::Center);
  // 300 units give 787.5 pixels at the screen's 2.625, although the script reports a scale of 0.
  EXPECT_FLOAT_EQ(view->GetWidthInPixels(), 300 * 2.625f) << "pixels come from the screen itself";
}

TEST_F(AdMobStandIn, NativeAdGivesItsAssetsAndStartsItsOutcomesWhenAPartIsRegistered) {
  Script::Edit([](ScriptData& s) {
    AdLoadAnswer a;
    // Three kinds of absence are covered: an empty headline stays an empty string, a missing star
    // rating reads as NaN and a missing logo gives no texture.
    a.native.headline = "";
    a.native.starRating = std::nullopt;
    a.native.icon = glm::ivec2(40, 60);
    a.native.adChoices = std::nullopt;
    a.native.images = {{1200, 627}, {150, 150}};
    // Makes registering the headline return false, although a valid object is passed.
    a.native.refuse = {"headline"};
    a.show = std::vector<AdOutcome>{{.kind = AdOutcomeKind::Impression},
                                    {.kind = AdOutcomeKind::Paid, .delay = 1, .valueMicros = 50},
                                    {.kind = AdOutcomeKind::Clicked, .delay = 1}};
    s.admob.units["native"].loads = {a};
  });
  auto loader = AdLoader::Builder("native").ForNativeAd().Build();
  sdktest::Arrivals got;
  // Guards ad, which the loaded handler writes and the test body reads, in case the two run on
  // different threads.
  std::mutex m;
  std::shared_ptr<NativeAd> ad;
  loader->OnNativeAdLoaded += [&](const NativeAdEventArgs& e) {
    std::lock_guard<std::mutex> lock(m);
    ad = e.nativeAd;
    got.Note("loaded");
  };
  loader->OnNativeAdImpression += [&] { got.Note("impression"); };
  loader->OnNativeAdClicked += [&] { got.Note("clicked"); };
  loader->LoadAd({});
  w.Frames(1);
  sdktest::Settle();
  std::shared_ptr<NativeAd> native;
  {
    std::lock_guard<std::mutex> lock(m);
    // Takes an own reference and releases the lock, so the rest of the test works on the ad
    // without holding it.
    native = ad;
  }
  ASSERT_TRUE(native);
  native->OnPaidEvent +=
      [&](const AdValueEventArgs& e) { got.Note("paid " + std::to_string(e.adValue.value)); };
  EXPECT_EQ(native->GetHeadlineText(), "");
  // NaN is not equal even to itself, so a plain comparison could not check this.
  EXPECT_TRUE(std::isnan(native->GetStarRating()));
  ASSERT_TRUE(native->GetIconTexture());
  EXPECT_EQ(native->GetIconTexture()->width(), 40);
  EXPECT_EQ(native->GetIconTexture()->height(), 60);
  EXPECT_FALSE(native->GetAdChoicesLogoTexture());
  ASSERT_EQ(native->GetImageTextures().size(), 2u);
  EXPECT_EQ(native->GetImageTextures()[0]->width(), 1200);
  // The scripted outcomes need 2 s in total, so silence after 3 s shows that their clock has not
  // started.
  w.Advance(3);
  sdktest::Settle();
  EXPECT_EQ(got.names(), (std::vector<std::string>{"loaded"})) << "nothing before it is on screen";
  GameObject* headline = GameObject::Create("Headline");
  GameObject* icon = GameObject::Create("Icon");
  // Refused by the script, and the next call for want of an object. The icon is the first part to
  // be accepted, and its registration sets the outcomes going.
  EXPECT_FALSE(native->RegisterHeadlineTextGameObject(headline));
  EXPECT_FALSE(native->RegisterBodyTextGameObject(nullptr));
  EXPECT_TRUE(native->RegisterIconImageGameObject(icon));
  EXPECT_EQ(native->registered().count("icon"), 1u);
  // Counted from the registration, the impression comes at once, the payment after 1 s and the
  // click after 2 s.
  w.Advance(2.1f);
  sdktest::Settle();
  EXPECT_EQ(got.names(), (std::vector<std::string>{"loaded", "impression", "paid 50", "clicked"}));
}
