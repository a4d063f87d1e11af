// The stand-ins' local mode, as a tester of a phone build sees it: drawn test ads that hold
// the pointer while they cover the game, banners at their places, the consent and review
// dialogs, and the files in the data directory (analytics, crash reports, remote values,
// settings).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/input_capture.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/sdk/admob/banner_view.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/admob/native_ad.h"
#include "engine/sdk/device_store.h"
#include "engine/sdk/firebase/crashlytics.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/local/local_ads.h"
#include "engine/sdk/local/local_dialogs.h"
#include "engine/sdk/local/local_files.h"
#include "engine/sdk/local/local_overlay.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/review/review_manager.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_settings.h"
#include "engine/sdk/ump/consent_information.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "sdk_test_util.h"

using namespace engine;
using namespace engine::sdk;
using namespace engine::sdk::admob;
using engine::testing::World;
using engine::testing::WorldOptions;
using local::Overlay;

namespace {

// 540 x 960 pixels at 240 dpi: one ad unit is 1.5 pixels, the screen 360 x 640 units.
WorldOptions Phone() {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  o.dpi = 240;
  return o;
}

constexpr Color kGameColour{0.2f, 0.6f, 0.9f, 1};

// What the game under the ad hears: collider presses, UI clicks and its own Input reads.
struct GameSide {
  int colliderDowns = 0, uiClicks = 0, inputDowns = 0;
};
GameSide* g_game = nullptr;

class GameProbe : public Behaviour {
 public:
  void Update() override {
    if (g_game && Input::GetMouseButtonDown(0)) g_game->inputDowns++;
  }
  void OnMouseDown() override {
    if (g_game) g_game->colliderDowns++;
  }
};
ENGINE_COMPONENT(GameProbe);

// A world in local mode with a game under the ads: a camera over a blue room, a collider at
// its centre and a game button over the whole screen.
struct LocalMode : ::testing::Test {
  World w{Phone()};
  GameSide game;
  LocalMode() {
    g_game = &game;
    SetMode(Mode::Local);
    MobileAds::SetRaiseAdEventsOnMainThread(true);
    BuildGame();
  }
  ~LocalMode() override { g_game = nullptr; }

  void BuildGame() {
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = kGameColour;
    auto* box = GameObject::Create("Sofa");
    box->AddComponent<BoxCollider>()->size = vec3(20, 20, 1);
    box->AddComponent<GameProbe>();
    GameObject* canvas = CreateUIObject("Game Canvas");
    canvas->AddComponent<Canvas>();
    auto* r = static_cast<RectTransform*>(CreateUIObject("Play", canvas->transform())->transform());
    r->SetPlacement({0, 0}, {1, 1}, vec2(0), vec2(0));
    auto* im = r->gameObject()->AddComponent<Image>();
    im->color = Color::clear();
    r->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { game.uiClicks++; });
  }

  void TapScreen(vec2 p) {
    w.PressScreen(p);
    w.Release();
  }
  // Taps a button of the modal on screen; false when it has no such button now.
  bool TapButton(const std::string& name) {
    auto at = Overlay::ButtonCentre(name);
    if (!at) return false;
    TapScreen(*at);
    return true;
  }

  raster::Image Screenshot(const std::string& name) {
    Renderer::Enable(true);
    w.Frames(1);
    std::string path = w.dataDir() + "/" + name + ".png";
    EXPECT_TRUE(Renderer::Screenshot(path));
    // TIDY_SDK_SHOTS=dir keeps a copy to look at.
    if (const char* keep = std::getenv("TIDY_SDK_SHOTS"))
      std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    auto img = raster::LoadPng(path);
    EXPECT_TRUE(img) << path;
    return img ? *img : raster::Image();
  }
};

// A screen point (origin bottom-left) in a picture (rows from the top).
Color At(const raster::Image& img, vec2 screen) {
  return img.ReadPixel(int(screen.x), img.Height() - 1 - int(screen.y));
}
bool Near(Color a, Color b, float tol = 0.06f) {
  return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}
// The share of pixels in a screen rectangle that differ from the colour.
float ShareNot(const raster::Image& img, Rect r, Color c) {
  int n = 0, other = 0;
  for (int y = int(r.y); y < int(r.yMax()); y += 2)
    for (int x = int(r.x); x < int(r.xMax()); x += 2, ++n)
      if (!Near(At(img, {float(x), float(y)}), c)) ++other;
  return n ? float(other) / float(n) : 0;
}

std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "not one JSON object: " << line;
    out.push_back(j);
  }
  return out;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct AdEvents {
  std::vector<std::string> names;
  std::optional<Reward> reward;
  int rewardCalls = 0;
  void Watch(FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened += [this] { names.push_back("opened"); };
    ad.OnAdImpressionRecorded += [this] { names.push_back("impression"); };
    ad.OnAdClicked += [this] { names.push_back("clicked"); };
    ad.OnAdPaid += [this](const AdValue& v) { names.push_back("paid " + std::to_string(v.value)); };
    ad.OnAdFullScreenContentClosed += [this] { names.push_back("closed"); };
    ad.OnAdFullScreenContentFailed +=
        [this](const AdError& e) { names.push_back("failed: " + e.GetMessage()); };
  }
  RewardCallback OnReward() {
    return [this](std::optional<Reward> r) {
      rewardCalls++;
      reward = r;
    };
  }
};

template <class Ad>
std::shared_ptr<Ad> LoadAd(World& w, const std::string& id) {
  std::shared_ptr<Ad> loaded;
  Ad::Load(id, {},
           [&loaded](std::shared_ptr<Ad> ad, std::shared_ptr<LoadAdError>) { loaded = ad; });
  w.WaitUntil([&] { return loaded != nullptr; }, 3);
  return loaded;
}

}  // namespace

// --- Full-screen ads ---------------------------------------------------------------------------

TEST_F(LocalMode, AFullScreenTestAdCoversTheGameAndHoldsThePointerUntilClosed) {
  const std::string id = SampleAdUnitIds::Interstitial(RuntimePlatform::Android);
  std::shared_ptr<InterstitialAd> ad;
  double filledAt = -1;
  InterstitialAd::Load(id, {}, [&](std::shared_ptr<InterstitialAd> a, auto) {
    ad = a;
    filledAt = w.simulatedSeconds();
  });
  ASSERT_TRUE(w.WaitUntil([&] { return ad != nullptr; }, 3));
  EXPECT_NEAR(filledAt, local::kFillDelay, 0.05);  // a short wait, as a test device has

  // Before the ad, a tap is the game's.
  TapScreen({270, 480});
  EXPECT_EQ(game.colliderDowns, 1);
  EXPECT_EQ(game.uiClicks, 1);
  EXPECT_EQ(game.inputDowns, 1);

  AdEvents events;
  events.Watch(*ad);
  ad->Show();
  EXPECT_EQ(Overlay::Current(), "interstitial");
  EXPECT_TRUE(InputCapture::IsCaptured());
  w.Frames(1);
  EXPECT_EQ(events.names, (std::vector<std::string>{"opened", "impression"}));

  raster::Image shot = Screenshot("interstitial");
  ASSERT_EQ(shot.Width(), 540);
  // The game's blue room is gone under the ad; its yellow "Test Ad" badge sits at the top left
  // (16 units in, 24 high: 1.5 pixels a unit).
  EXPECT_GT(ShareNot(shot, {0, 0, 540, 960}, kGameColour), 0.98f);
  EXPECT_TRUE(Near(At(shot, {16 * 1.5f + 8, 960 - 16 * 1.5f - 18}), Color::FromHex(0xFFD54AFF)))
      << "no Test Ad badge";

  // Taps on the ad reach nothing of the game: not its collider, its UI or its Input reads.
  TapScreen({270, 480});
  TapScreen({100, 300});
  EXPECT_EQ(game.colliderDowns, 1);
  EXPECT_EQ(game.uiClicks, 1);
  EXPECT_EQ(game.inputDowns, 1);

  // The close button comes after the countdown; closing gives the game its pointer back.
  EXPECT_FALSE(Overlay::ButtonCentre("close"));
  w.Advance(local::kCloseAfter);
  ASSERT_TRUE(TapButton("close"));
  w.Frames(1);
  EXPECT_EQ(events.names.back(), "closed");
  EXPECT_FALSE(ad->IsShowing());
  EXPECT_EQ(Overlay::Current(), "");
  EXPECT_FALSE(InputCapture::IsCaptured());
  EXPECT_EQ(game.colliderDowns, 1);  // the tap on close was the ad's
  EXPECT_EQ(game.uiClicks, 1);
  EXPECT_EQ(game.inputDowns, 1);
  raster::Image after = Screenshot("after");
  EXPECT_LT(ShareNot(after, {0, 0, 540, 960}, kGameColour), 0.01f);
  TapScreen({270, 480});
  EXPECT_EQ(game.colliderDowns, 2);
  EXPECT_EQ(game.uiClicks, 2);
  EXPECT_EQ(game.inputDowns, 2);
}

TEST_F(LocalMode, EachFullScreenFormatHasItsWayOut) {
  struct Case {
    const char* kind;
    std::function<void(AdEvents&)> show;
    bool reward;
  };
  std::shared_ptr<FullScreenAd> held;
  auto rewarded = [&](AdEvents& e) {
    auto ad = LoadAd<RewardedAd>(w, SampleAdUnitIds::Rewarded(RuntimePlatform::Android));
    held = ad;
    e.Watch(*ad);
    ad->Show(e.OnReward());
  };
  auto rewardedInter = [&](AdEvents& e) {
    auto ad = LoadAd<RewardedInterstitialAd>(
        w, SampleAdUnitIds::RewardedInterstitial(RuntimePlatform::IPhonePlayer));
    held = ad;
    e.Watch(*ad);
    ad->Show(e.OnReward());
  };
  auto appOpen = [&](AdEvents& e) {
    auto ad = LoadAd<AppOpenAd>(w, SampleAdUnitIds::AppOpen(RuntimePlatform::Android));
    held = ad;
    e.Watch(*ad);
    ad->Show();
  };
  const Case cases[] = {
      {"rewarded", rewarded, true},
      {"rewardedInterstitial", rewardedInter, true},
      {"appOpen", appOpen, false},
  };
  Time::timeScale = 0;  // games pause themselves under an ad: its clock is unscaled
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AdEvents e;
    c.show(e);
    EXPECT_EQ(Overlay::Current(), c.kind);
    EXPECT_TRUE(Overlay::ButtonCentre("close").has_value());
    Screenshot(c.kind);
    if (c.reward) {
      // The reward comes after its seconds, while the ad still shows; then the user closes.
      w.Advance(local::kRewardAfter - 0.5f);
      EXPECT_EQ(e.rewardCalls, 0);
      w.Advance(0.6f);
      EXPECT_EQ(e.rewardCalls, 1);
      ASSERT_TRUE(e.reward);
      EXPECT_EQ(e.reward->type, "coins");
      EXPECT_EQ(Overlay::Current(), c.kind);
    }
    ASSERT_TRUE(TapButton("close"));
    w.Frames(1);
    EXPECT_EQ(e.names, (std::vector<std::string>{"opened", "impression", "closed"}));
    EXPECT_EQ(Overlay::Current(), "");
    EXPECT_FALSE(InputCapture::IsCaptured());
  }
}

TEST_F(LocalMode, ARewardedAdClosedEarlyGivesNoRewardAndTheButtonIsAClick) {
  auto ad = LoadAd<RewardedAd>(w, SampleAdUnitIds::Rewarded(RuntimePlatform::Android));
  ASSERT_TRUE(ad);
  AdEvents e;
  e.Watch(*ad);
  ad->Show(e.OnReward());
  ASSERT_TRUE(TapButton("cta"));
  w.Advance(1);
  ASSERT_TRUE(TapButton("close"));
  w.Advance(local::kRewardAfter);
  EXPECT_EQ(e.rewardCalls, 0);
  EXPECT_EQ(e.names, (std::vector<std::string>{"opened", "impression", "clicked", "closed"}));
}

TEST_F(LocalMode, TheScriptStillDecidesFillsRewardsAndFailedShows) {
  Script::Edit([](ScriptData& s) {
    s.admob.units["nofill"].loads = {{.delay = 0.3, .error = ScriptedError{3, "No fill"}}};
    s.admob.units["broken"].loads = {
        {.show = std::vector<AdOutcome>{
             {.kind = AdOutcomeKind::Failed, .error = ScriptedError{0, "Internal error"}}}}};
    s.admob.units["gems"].loads = {
        {.show = std::vector<AdOutcome>{
             {.kind = AdOutcomeKind::Opened},
             {.kind = AdOutcomeKind::Paid, .valueMicros = 1500},
             {.kind = AdOutcomeKind::Earned, .rewardType = "gems", .rewardAmount = 3},
             {.kind = AdOutcomeKind::Closed}}}};
  });
  std::shared_ptr<LoadAdError> error;
  InterstitialAd::Load("nofill", {}, [&](auto, std::shared_ptr<LoadAdError> e) { error = e; });
  w.Advance(0.4f);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetCode(), 3);

  auto broken = LoadAd<InterstitialAd>(w, "broken");
  AdEvents be;
  be.Watch(*broken);
  broken->Show();
  w.Frames(2);
  EXPECT_EQ(Overlay::Current(), "");  // scripted to fail: nothing drawn
  EXPECT_EQ(be.names, (std::vector<std::string>{"failed: Internal error"}));

  auto gems = LoadAd<RewardedAd>(w, "gems");
  AdEvents ge;
  ge.Watch(*gems);
  gems->Show(ge.OnReward());
  w.Advance(local::kRewardAfter + 0.1f);
  ASSERT_TRUE(ge.reward);
  EXPECT_EQ(ge.reward->ToString(), "3 gems");
  EXPECT_EQ(ge.names, (std::vector<std::string>{"opened", "impression", "paid 1500"}));
  // A second full-screen ad cannot show over the first one.
  auto second = LoadAd<InterstitialAd>(w, "other");
  AdEvents se;
  se.Watch(*second);
  second->Show();
  w.Frames(1);
  EXPECT_EQ(se.names,
            (std::vector<std::string>{"failed: Another full-screen ad is already showing."}));
  EXPECT_EQ(Overlay::Current(), "rewarded");
}

TEST_F(LocalMode, UnitIdsThatAreNotSampleIdsAreServedWithOneWarningEach) {
  EXPECT_TRUE(SampleAdUnitIds::IsSample(SampleAdUnitIds::Native(RuntimePlatform::IPhonePlayer)));
  EXPECT_FALSE(SampleAdUnitIds::IsSample("ca-app-pub-1234567890123456/1111111111"));
  LoadAd<InterstitialAd>(w, SampleAdUnitIds::Interstitial(RuntimePlatform::Android));
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
  const std::string mine = "ca-app-pub-1234567890123456/1111111111";
  EXPECT_TRUE(LoadAd<InterstitialAd>(w, mine));
  EXPECT_TRUE(LoadAd<InterstitialAd>(w, mine));
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(mine + "\" is not one of the ad network's sample ids"));
  // The banner's sample id asked for an interstitial is served, and said.
  LoadAd<InterstitialAd>(w, SampleAdUnitIds::Banner(RuntimePlatform::Android));
  EXPECT_TRUE(Log::Contains("sample id for banner ads, asked for interstitial ads"));
}

// --- Banners and native ads --------------------------------------------------------------------

TEST_F(LocalMode, BannersAreDrawnAtTheirPlaceWhileVisibleAndTakeTheirTaps) {
  auto strip = BannerView::Create(SampleAdUnitIds::Banner(RuntimePlatform::Android), AdSize::Banner,
                                  AdPosition::Bottom);
  auto box = BannerView::Create(SampleAdUnitIds::Banner(RuntimePlatform::Android),
                                AdSize::MediumRectangle, AdPosition::Top);
  int clicks = 0;
  strip->OnAdClicked += [&] { clicks++; };
  strip->LoadAd({});
  box->LoadAd({});
  w.Advance(local::kFillDelay + 0.1f);
  ASSERT_TRUE(strip->IsVisible());

  // 320 x 50 units at the bottom centre, 300 x 250 at the top: 1.5 pixels a unit.
  const Rect stripPx{270 - 240, 0, 480, 75};
  const Rect boxPx{270 - 225, 960 - 375, 450, 375};
  raster::Image shot = Screenshot("banners");
  EXPECT_GT(ShareNot(shot, stripPx, kGameColour), 0.95f);
  EXPECT_GT(ShareNot(shot, boxPx, kGameColour), 0.95f);
  EXPECT_LT(ShareNot(shot, {0, 120, 540, 400}, kGameColour), 0.01f);  // the game between them
  EXPECT_FALSE(InputCapture::IsCaptured());  // banners leave the pointer to the game

  // A tap on the banner is the banner's (the game's UI under it hears nothing); beside it the
  // game's.
  TapScreen({270, 30});
  w.Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(game.uiClicks, 0);
  TapScreen({270, 480});
  EXPECT_EQ(game.uiClicks, 1);

  // Hidden, destroyed or dropped views are taken down; a moved one follows.
  strip->Hide();
  box->SetPosition(AdPosition::Bottom);
  shot = Screenshot("moved");
  EXPECT_GT(ShareNot(shot, {270 - 225, 0, 450, 375}, kGameColour), 0.95f);
  EXPECT_LT(ShareNot(shot, boxPx, kGameColour), 0.01f);
  box->Destroy();
  strip.reset();
  w.Frames(1);
  shot = Screenshot("gone");
  EXPECT_LT(ShareNot(shot, {0, 0, 540, 960}, kGameColour), 0.01f);
}

TEST_F(LocalMode, NativeAdsHaveGeneratedTextsAndPictures) {
  auto loader =
      AdLoader::Builder(SampleAdUnitIds::Native(RuntimePlatform::Android)).ForNativeAd().Build();
  std::vector<std::shared_ptr<NativeAd>> ads;
  loader->OnNativeAdLoaded += [&](const NativeAdEventArgs& e) { ads.push_back(e.nativeAd); };
  loader->LoadAd({});
  loader->LoadAd({});
  w.Advance(local::kFillDelay + 0.1f);
  sdktest::Settle();
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0]->GetHeadlineText().rfind("Test Ad", 0), 0u);
  EXPECT_NE(ads[0]->GetHeadlineText(), ads[1]->GetHeadlineText());
  EXPECT_FALSE(ads[0]->GetBodyText().empty());
  EXPECT_FALSE(ads[0]->GetCallToActionText().empty());
  // Pictures, not flat colour: the icon's corners are clear, its middle the emoji.
  auto icon = ads[0]->GetIconTexture();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 100);
  std::set<uint32_t> colours(icon->pixels().begin(), icon->pixels().end());
  EXPECT_GT(colours.size(), 50u);
  EXPECT_EQ(icon->GetPixel(0, 0) >> 24, 0u);
  if (const char* keep = std::getenv("TIDY_SDK_SHOTS")) {
    for (auto& [tex, name] : {std::pair{icon, "native_icon"},
                              std::pair{ads[1]->GetImageTextures()[0], "native_image"}}) {
      std::vector<uint8_t> bytes(tex->pixels().size() * 4);
      std::memcpy(bytes.data(), tex->pixels().data(), bytes.size());
      raster::SavePng(raster::Image::FromStraightRgba(bytes.data(), tex->width(), tex->height(),
                                                      tex->width() * 4),
                      std::string(keep) + "/" + name + ".png");
    }
  }
  ASSERT_EQ(ads[0]->GetImageTextures().size(), 1u);
  EXPECT_EQ(ads[0]->GetImageTextures()[0]->width(), 1200);
}

// --- Dialogs -----------------------------------------------------------------------------------

TEST_F(LocalMode, TheConsentDialogAsksAndItsAnswerOutlivesARestart) {
  for (const char* choice : {"agree", "decline"}) {
    SCOPED_TRACE(choice);
    ump::ConsentInformation::Reset();
    std::vector<std::string> done;
    ump::ConsentInformation::Update({},
                                    [&](auto e) { done.push_back(e ? e->message : "updated"); });
    w.Frames(1);
    sdktest::Settle();
    ASSERT_EQ(ump::ConsentInformation::GetConsentStatus(), ump::ConsentStatus::Required);
    ump::ConsentForm::LoadAndShowConsentFormIfRequired(
        [&](auto e) { done.push_back(e ? e->message : "dismissed"); });
    w.Frames(1);
    EXPECT_EQ(Overlay::Current(), "consent");
    EXPECT_TRUE(InputCapture::IsCaptured());
    raster::Image shot = Screenshot(std::string("consent_") + choice);
    EXPECT_GT(ShareNot(shot, {0, 0, 540, 960}, kGameColour), 0.99f);  // dimmed, and the card
    TapScreen({270, 480});  // on the card, not a button: nothing happens
    EXPECT_EQ(Overlay::Current(), "consent");
    EXPECT_EQ(game.uiClicks, 0);
    ASSERT_TRUE(TapButton(choice));
    w.Frames(1);
    sdktest::Settle();
    EXPECT_EQ(done, (std::vector<std::string>{"updated", "dismissed"}));
    EXPECT_EQ(Overlay::Current(), "");
    EXPECT_FALSE(InputCapture::IsCaptured());
    EXPECT_TRUE(ump::ConsentInformation::CanRequestAds());

    // A new run remembers it from the data directory, and asks no more.
    w.Restart();
    SetMode(Mode::Local);
    EXPECT_EQ(ump::ConsentInformation::GetConsentStatus(), ump::ConsentStatus::Obtained);
    EXPECT_EQ(DeviceStore::Get(local::kConsentChoiceKey), choice);
    bool dismissed = false;
    ump::ConsentInformation::Update({}, [&](auto) {
      ump::ConsentForm::LoadAndShowConsentFormIfRequired([&](auto) { dismissed = true; });
    });
    w.Frames(3);
    sdktest::Settle();
    w.Frames(1);
    sdktest::Settle();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(Overlay::Current(), "");
    BuildGame();
  }
}

TEST_F(LocalMode, LocalPlayAsksForConsentUnlessTheRequestIsOutsideTheEea) {
  for (auto [geography, expected] :
       {std::pair{ump::DebugGeography::Disabled, ump::ConsentStatus::Required},
        std::pair{ump::DebugGeography::EEA, ump::ConsentStatus::Required},
        std::pair{ump::DebugGeography::NotEEA, ump::ConsentStatus::NotRequired}}) {
    ump::ConsentRequestParameters request;
    request.consentDebugSettings.debugGeography = geography;
    ump::ConsentInformation::Update(request, nullptr);
    w.Frames(1);
    EXPECT_EQ(ump::ConsentInformation::GetConsentStatus(), expected) << ToString(geography);
  }
}

TEST_F(LocalMode, ThePrivacyOptionsAndReviewDialogs) {
  Script::Edit([](ScriptData& s) {
    s.ump.updates = {{.status = ump::ConsentStatus::Required,
                      .privacyOptions = ump::PrivacyOptionsRequirementStatus::Required}};
  });
  ump::ConsentInformation::Update({}, nullptr);
  w.Frames(1);
  bool privacyDone = false;
  ump::ConsentForm::ShowPrivacyOptionsForm([&](auto e) { privacyDone = !e; });

  review::ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  w.Frames(1);
  ASSERT_TRUE(request.IsSuccessful());
  auto launch = manager.LaunchReviewFlow(request.GetResult());
  w.Frames(1);
  // One dialog at a time: the review waits behind the privacy options.
  EXPECT_EQ(Overlay::Current(), "privacyOptions");
  EXPECT_EQ(Overlay::Queued(), 1);
  ASSERT_TRUE(TapButton("decline"));
  w.Frames(1);
  sdktest::Settle();
  EXPECT_TRUE(privacyDone);
  EXPECT_EQ(DeviceStore::Get(local::kConsentChoiceKey), "decline");
  EXPECT_EQ(ump::ConsentInformation::GetConsentStatus(), ump::ConsentStatus::Obtained);

  EXPECT_EQ(Overlay::Current(), "review");
  Screenshot("review");
  ASSERT_TRUE(TapButton("submit"));  // no star yet: nothing to send
  EXPECT_EQ(Overlay::Current(), "review");
  ASSERT_TRUE(TapButton("star4"));
  ASSERT_TRUE(TapButton("submit"));
  w.Frames(1);
  EXPECT_TRUE(launch.IsDone());
  EXPECT_TRUE(launch.IsSuccessful());
  EXPECT_EQ(Overlay::Current(), "");
  auto answers = Recorder::Calls("review", "ReviewDialog.Answer");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Arg("stars"), "4");
}

// --- Files -------------------------------------------------------------------------------------

// Written from the SDK's worker thread too: this suite also runs under tsan.
using LocalModeThreads = LocalMode;

TEST_F(LocalModeThreads, AnalyticsGoesToTheDataDirectoryOneJsonObjectALine) {
  using firebase::FirebaseAnalytics;
  using firebase::Parameter;
  FirebaseAnalytics::LogEvent("level_start", {Parameter("level", 3), Parameter("room", "Kitchen"),
                                              Parameter("progress", 0.5)});
  FirebaseAnalytics::LogEvent("odd \"name\"");  // refused by the service: not written
  FirebaseAnalytics::SetUserProperty("character", "Bunny \"Bo\"\n");
  w.Advance(1);
  // From the SDK's worker thread too, as a task continuation would.
  SdkThreads::Firebase().Post([] { FirebaseAnalytics::LogEvent("ad_impression", "value", 7); });
  sdktest::Settle();
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
  FirebaseAnalytics::LogEvent("while_off");

  auto lines = ReadLines(w.dataDir() + "/" + local::kAnalyticsFile);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["kind"], "event");
  EXPECT_EQ(lines[0]["name"], "level_start");
  EXPECT_EQ(lines[0]["parameters"],
            nlohmann::json::parse(R"({"level": 3, "room": "Kitchen", "progress": 0.5})"));
  // The device's local date and time, with its offset from UTC.
  EXPECT_TRUE(std::regex_match(lines[0]["time"].get<std::string>(),
                               std::regex(R"(2026-03-0[12]T\d\d:\d\d:\d\d[+-]\d{4})")))
      << lines[0]["time"];
  EXPECT_EQ(lines[1]["kind"], "userProperty");
  EXPECT_EQ(lines[1]["name"], "character");
  EXPECT_EQ(lines[1]["parameters"]["value"], "Bunny \"Bo\"\n");
  EXPECT_EQ(lines[2]["name"], "ad_impression");
  EXPECT_EQ(lines[2]["parameters"]["value"], 7);
  EXPECT_GE(lines[2]["seconds"].get<double>(), 1.0);
  for (auto& l : lines) EXPECT_TRUE(l.contains("time") && l.contains("parameters"));

  // Crash reports have their own file; the scripted mode writes none of these.
  firebase::Crashlytics::Log("opened the dressing room");
  firebase::Crashlytics::LogException(std::runtime_error("sock lost"));
  auto crashes = ReadLines(w.dataDir() + "/" + local::kCrashReportsFile);
  ASSERT_EQ(crashes.size(), 2u);
  EXPECT_EQ(crashes[1]["kind"], "exception");
  EXPECT_EQ(crashes[1]["message"], "sock lost");
  SetMode(Mode::Scripted);
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
  FirebaseAnalytics::LogEvent("scripted");
  EXPECT_EQ(ReadLines(w.dataDir() + "/" + local::kAnalyticsFile).size(), 3u);
}

namespace {
// Defaults, fetch and activation as the game runs them; the value of a key afterwards.
std::string FetchedValue(World& w, const std::string& key, firebase::ValueSource* source) {
  auto& rc = firebase::FirebaseRemoteConfig::DefaultInstance();
  rc.SetDefaultsAsync({{"timePlayToShowAd", 15}, {"adUseNative", false}});
  w.Frames(1);
  rc.FetchAsync(std::chrono::seconds(0));
  w.Frames(1);
  rc.ActivateAsync();
  w.Frames(1);
  firebase::ConfigValue v = rc.GetValue(key);
  if (source) *source = v.Source();
  return v.StringValue();
}
}  // namespace

TEST_F(LocalMode, RemoteValuesComeFromTheDataDirectoryOrTheAssetDefaults) {
  firebase::ValueSource source;
  // No file: the asset's values.
  EXPECT_EQ(FetchedValue(w, "timePlayToShowAd", &source), "15");
  EXPECT_EQ(source, firebase::ValueSource::RemoteValue);
  EXPECT_EQ(FetchedValue(w, "rewardByAd", nullptr), "500");

  // The file's values win; the keys it leaves out keep the asset's.
  WriteFile(w.dataDir() + "/remote_config.json",
            R"({"timePlayToShowAd": 4.5, "adUseNative": true, "forceVersion": "1.2.0"})");
  EXPECT_EQ(FetchedValue(w, "timePlayToShowAd", nullptr), "4.5");
  EXPECT_EQ(FetchedValue(w, "adUseNative", nullptr), "true");
  EXPECT_EQ(FetchedValue(w, "forceVersion", nullptr), "1.2.0");
  EXPECT_EQ(FetchedValue(w, "rewardByAd", nullptr), "500");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(LocalMode, AMalformedRemoteValuesFileNamesItselfAndItsEntry) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"timePlayToShowAd": [4]})",
       "entry \"timePlayToShowAd\": expected a text, a number or true/false, got a list"},
      {R"({"adUseNative": null})",
       "entry \"adUseNative\": expected a text, a number or true/false, got null"},
      {R"([1, 2])", "expected an object of values, got a list"},
      {R"({"timePlayToShowAd": 4,)", "not valid JSON"},
      {R"({"timePlayToShowAd": 1e400})",
       "entry \"timePlayToShowAd\": the number 1e400 is too large"},
  };
  const std::string path = w.dataDir() + "/remote_config.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Log::ClearCaptured();
    WriteFile(path, c.text);
    EXPECT_EQ(FetchedValue(w, "timePlayToShowAd", nullptr), "15");  // the game's defaults
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains("Remote values \"" + path + "\": "));
    EXPECT_TRUE(Log::Contains(c.says));
  }
  // Something there that is no file is told, never waited on (a pipe would hang the start).
  Log::ClearCaptured();
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(FetchedValue(w, "timePlayToShowAd", nullptr), "15");
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains("Remote values \"" + path + "\": cannot be read (it is a directory)"));
  std::filesystem::remove(path);

  // A misspelt key is told, not refused.
  Log::ClearCaptured();
  WriteFile(path, R"({"timePlayToShowAdd": 3})");
  FetchedValue(w, "timePlayToShowAd", nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_TRUE(Log::Contains("entry \"timePlayToShowAdd\" is not a key of"));
}

// --- Settings and flags ------------------------------------------------------------------------

TEST(SdkSettings, FlagsWinOverTheSettingsFileWhichWinsOverTheDefault) {
  World w;
  const std::string dir = w.dataDir();
  WriteFile(dir + "/soak/consent.json", R"({"ump": {"updates": [{"status": "Required"}]}})");
  std::string why;

  ASSERT_TRUE(StartSdk({}, Mode::Local, &why));
  EXPECT_EQ(GetMode(), Mode::Local);  // nothing chosen: the caller's default

  WriteFile(dir + "/sdk_settings.json", R"({"mode": "scripted", "script": "soak/consent.json"})");
  ASSERT_TRUE(StartSdk({}, Mode::Local, &why));
  EXPECT_EQ(GetMode(), Mode::Scripted);
  ASSERT_EQ(Script::Get().ump.updates.size(), 1u);  // relative to the settings file

  Script::Clear();
  ASSERT_TRUE(StartSdk({Mode::Local, ""}, Mode::Scripted, &why));
  EXPECT_EQ(GetMode(), Mode::Local);
  EXPECT_EQ(Script::Get().ump.updates.size(), 1u);

  // A script on the command line that cannot be used stops the run with the reason.
  WriteFile(dir + "/bad.json", R"({"admob": {"unitz": {}}})");
  EXPECT_FALSE(StartSdk({std::nullopt, dir + "/bad.json"}, Mode::Local, &why));
  EXPECT_NE(why.find("admob.unitz: unknown entry"), std::string::npos) << why;
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST(SdkSettings, AMalformedSettingsFileIsOneErrorAndTheRunGoesOnItsDefaults) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"mode": "locale"})", "mode: unknown value \"locale\" (known: local, scripted)"},
      {R"({"mode": 1})", "mode: expected \"local\" or \"scripted\""},
      {R"({"mdoe": "local"})", "mdoe: unknown entry (known: mode, script)"},
      {R"({"script": ""})", "script: expected the path of a script file"},
      {R"({"mode": "local")", "not valid JSON"},
      {R"({"mode": 1e400})", "mode: the number 1e400 is too large"},
      {R"({"script": "missing.json"})", "missing.json\": cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    World w;
    WriteFile(w.dataDir() + "/sdk_settings.json", c.text);
    std::string why;
    EXPECT_TRUE(StartSdk({}, Mode::Scripted, &why));
    EXPECT_EQ(GetMode(), Mode::Scripted);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(c.says))
        << (Log::Captured().empty() ? "" : Log::Captured().back().text);
    EXPECT_TRUE(Log::Contains("sdk_settings.json") || Log::Contains("missing.json"));
  }
}

TEST(SdkSettings, AnEngineResetGoesBackToTheScriptedMode) {
  World w;
  SetMode(Mode::Local);
  w.Restart();
  EXPECT_EQ(GetMode(), Mode::Scripted);
  EXPECT_EQ(ParseMode("local"), Mode::Local);
  EXPECT_EQ(ParseMode("Local"), std::nullopt);
}
