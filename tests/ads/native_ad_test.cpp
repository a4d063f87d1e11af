// The native ad in the game's UI: loading through the add-on (whose answers come on its worker
// thread, hence the Threads suites), rendering with the text fall-backs, cuts and picture
// limits, reloads and unit switching, the click and impression counters in the stored
// preferences, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ads/admob_native_ui.h"
#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"
#include "foundation/game_state_manager.h"
#include "placements_test_util.h"

using engine::sdk::AdLoadAnswer;
using engine::sdk::AdOutcome;
using engine::sdk::AdOutcomeKind;
using engine::sdk::NativeAssets;
using engine::sdk::Recorder;
using engine::sdk::Script;
using engine::sdk::ScriptData;
using engine::sdk::ScriptedError;
using placements_test::AdsRun;
using placements_test::Statuses;

namespace {
// The unit id the Android run requests while a test leaves the card's own id list alone. It is
// checked in the recorded request and again inside the names given to the icon and image textures.
const std::string kSampleId =
    engine::sdk::admob::SampleAdUnitIds::Native(engine::RuntimePlatform::Android);

// The house's native ad card (its layout) under a canvas, native ads on in the configuration.
struct Native {
  // Declared first, so it is built before statuses and before the constructor body creates
  // objects, and is destroyed last.
  AdsRun run;
  Statuses statuses;
  AdmobNativeUI* ui = nullptr;

  // With allow false the consent answer and the SDK start are left to the test, which can then
  // hold back either one.
  explicit Native(bool allow = true) {
    engine::GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    engine::GameObject* tmpl = engine::Resources::LoadTemplate("Ads/NativeAd");
    EXPECT_TRUE(tmpl);
    ui = engine::Instantiate(tmpl, canvas->transform())->GetComponent<AdmobNativeUI>();
    // Off, so that the recorded loads are those the test asks for. The retry test turns it on
    // again; a click reloads even while it is off.
    ui->isAutoReload = false;
    // The placement is the middle part of the stored counter keys, as in
    // totalClick_default_default, with the item name after it.
    ui->placementName = "default";
    AdsManager::GameConfig()->adUseNative = true;
    DebugMode::SetIsOn(true);  // the component's warnings are written in debug mode only
    if (allow) run.AllowAds();
  }
  // Waits for the add-on's worker and the render's fifteen frame ends.
  void Settle(int frames = 20) { run.w.Frames(frames); }
  // Unit ids of all recorded loads in request order, automatic retries included, so one comparison
  // shows both the number of loads and the rotation.
  std::vector<std::string> LoadedIds() {
    std::vector<std::string> ids;
    for (auto& c : Recorder::Calls("admob", "AdLoader.LoadAd")) ids.push_back(c.Arg("adUnitId"));
    return ids;
  }
  // Times on the recorder's clock, not relative to the test; a caller subtracts its own start.
  std::vector<double> LoadTimes() {
    std::vector<double> t;
    for (auto& c : Recorder::Calls("admob", "AdLoader.LoadAd")) t.push_back(c.time);
    return t;
  }
  // A missing widget reference reads as "<unset>", which keeps it apart from a widget whose text
  // is empty.
  std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<unset>"; }
};

// Replaces the answers scripted for an id; "*" serves the tests whose card rotates through several
// ids. A one-entry list keeps answering: the retry test scripts a single error and gets four
// failures in a row from it.
void ScriptNative(std::vector<AdLoadAnswer> loads, const std::string& id = "*") {
  Script::Edit([&](ScriptData& s) { s.admob.units[id].loads = loads; });
}

// The other fields of the answer keep their defaults, so no error or delay is scripted along with
// the assets.
AdLoadAnswer WithAssets(NativeAssets a) { return {.native = std::move(a)}; }

// Builds n paid impressions of 900 micros, which is 0.0009 of a currency unit. The outcomes go
// into the show part of a load answer, and an n of zero gives an empty list.
std::vector<AdOutcome> Paid(int n, double every = 1) {
  std::vector<AdOutcome> out;
  for (int i = 0; i < n; ++i)
    out.push_back({.kind = AdOutcomeKind::Paid, .delay = every, .valueMicros = 900});
  return out;
}
}  // namespace

// Follows one ad from the request to the filled card. The request is checked before a frame has
// run, the widgets after the worker's answer and the render have had their frames.
TEST(NativeAdThreads, LoadsAndRendersTheAdIntoItsWidgets) {
  Native t;
  t.ui->LoadAd();
  // No frame has run yet, so LoadAd must have issued the request itself, before returning.
  auto requests = placements_test::AdRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].operation, "AdLoader.LoadAd");
  EXPECT_EQ(requests[0].Arg("adUnitId"), kSampleId) << "the platform list's first id";
  EXPECT_EQ(requests[0].consentAllowed, true);
  t.Settle();

  AdmobNativeUI& n = *t.ui;
  EXPECT_EQ(n.status(), AdEvent::Show);
  EXPECT_TRUE(n.containter->activeSelf());
  EXPECT_EQ(t.Text(n.adHeadLine), "TIDY HOUSE TEST AD");
  EXPECT_EQ(t.Text(n.adBody), "A native test ad of the ad network stand-in.");
  EXPECT_EQ(t.Text(n.advertiser), "Stand-in Ads");
  EXPECT_EQ(t.Text(n.callToActionText), "INSTALL");
  EXPECT_EQ(t.Text(n.store), "Google Play");
  EXPECT_EQ(t.Text(n.price), "FREE");
  EXPECT_TRUE(n.installGroup->activeSelf());
  // The fill is the share of five stars, so 0.9 means a rating of 4.5.
  EXPECT_FLOAT_EQ(n.starRatingFill->fillAmount(), 0.9f);
  EXPECT_TRUE(n.adChoice->gameObject()->activeSelf());
  ASSERT_TRUE(n.nativeAd);
  auto icon = n.nativeAd->GetIconTexture();
  EXPECT_EQ(icon->width(), 50) << "a 100 x 100 icon is scaled to its 50 x 50 limit";
  EXPECT_EQ(icon->name, "iconTexture_" + kSampleId);
  auto image = n.nativeAd->GetImageTextures().at(0);
  EXPECT_EQ(glm::ivec2(image->width(), image->height()), glm::ivec2(382, 200));
  // The name keeps the size the picture arrived with, although the texture itself is now 382 x
  // 200.
  EXPECT_EQ(image->name, "adImageTexture_1200x627_" + kSampleId);
  // The ratio comes from the original picture: 1200 / 627 is about 1.9139, while the scaled 382 /
  // 200 is 1.91. The tolerance is tight enough to tell the two apart.
  EXPECT_NEAR(n.adImageAspectRatioFitter->aspectRatio, 1200.0f / 627, 1e-4);
  // 382 x 200 pixels at 100 pixels per unit.
  EXPECT_EQ(n.adImage->sprite()->size, glm::vec2(3.82f, 2.0f));
  EXPECT_EQ(n.adImageCollider->size.y, 54) << "the touch area takes the configured height";

  // The expected names are in alphabetical order, not in the order the card registers them. The
  // star rating has no entry of its own.
  std::vector<std::string> parts;
  for (auto& [part, go] : n.nativeAd->registered()) parts.push_back(part);
  EXPECT_EQ(parts, (std::vector<std::string>{"adChoices", "advertiser", "body", "callToAction",
                                             "headline", "icon", "image", "price", "store"}));
  // The whole sequence is compared, so a status reported twice or in another order fails as well.
  EXPECT_EQ(t.statuses.Take(),
            (std::vector<std::string>{"Native:LoadRequest", "Native:LoadAvaiable",
                                      "Native:ShowRequest", "Native:Show"}));
}

// Each case renders one ad on a fresh card. Empty texts, a missing rating, overlong texts and
// ratings outside the scale each have to end in something the card can show.
TEST(NativeAdThreads, SparseAdsFallBackLongTextsAreCutAndRatingsHeldToFiveStars) {
  struct Case {
    const char* name;
    NativeAssets assets;
    std::string headline, body, advertiser, price;
    // The expected fill from 0 to 1, not the number of stars.
    float stars;
    bool installShown;
  };
  // 300 characters are shown as the first 256 plus three dots, 259 in all.
  const std::string body300(300, 'b');
  NativeAssets sparse;
  // Present but empty texts must trigger the fall-backs. The store keeps its default here, which
  // is why this case still shows the install group.
  sparse.headline = sparse.body = sparse.advertiser = sparse.price = "";
  sparse.starRating = std::nullopt;
  NativeAssets wordy;
  // Shown as its first 24 characters in capitals plus three dots, 27 in all.
  wordy.headline = "A headline of thirty letters!!";  // 30 characters
  wordy.body = body300;
  // Above the scale: held to five stars, a fill of 1 instead of 7 / 5 = 1.4.
  wordy.starRating = 7;
  NativeAssets zero;
  zero.starRating = 0;
  // An empty store hides the install group; the zero rating beside it is not the cause, since the
  // sparse and accents cases also show no stars and keep the group.
  zero.store = "";
  NativeAssets accents;
  // 31 characters. The 24 that are kept hold five accented letters of two bytes each in UTF-8, so
  // they take 29 bytes, and a cut at 24 bytes would come out shorter.
  accents.headline = "Ménage été déjà fait, très bien";
  // Below the scale: held to a fill of 0.
  accents.starRating = -2;
  const std::string defBody = "A native test ad of the ad network stand-in.";
  const std::vector<Case> cases = {
      {"sparse", sparse, "THANK FOR PLAYING OUT GAME",
       "We apologize for any inconvenience the advertisement may cause!", "Google AdMob", "FREE", 0,
       true},
      {"wordy", wordy, "A HEADLINE OF THIRTY LET...", std::string(256, 'b') + "...", "Stand-in Ads",
       "FREE", 1, true},
      {"no store, no stars", zero, "TIDY HOUSE TEST AD", defBody, "Stand-in Ads", "FREE", 0, false},
      // Cut by characters, not bytes: the accented letters stay whole (case kept outside ASCII).
      {"accents", accents, "MéNAGE éTé DéJà FAIT, TR...", defBody, "Stand-in Ads", "FREE", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Native t;
    // Scripted after the card exists but before LoadAd, because the request picks up its answer
    // from the script.
    ScriptNative({WithAssets(c.assets)});
    t.ui->LoadAd();
    t.Settle();
    EXPECT_EQ(t.ui->status(), AdEvent::Show);
    EXPECT_EQ(t.Text(t.ui->adHeadLine), c.headline);
    EXPECT_EQ(t.Text(t.ui->adBody), c.body);
    EXPECT_EQ(t.Text(t.ui->advertiser), c.advertiser);
    EXPECT_EQ(t.Text(t.ui->price), c.price);
    EXPECT_FLOAT_EQ(t.ui->starRatingFill->fillAmount(), c.stars);
    EXPECT_EQ(t.ui->installGroup->activeSelf(), c.installShown);
  }
}

// FitSize is static and needs no card. A picture within both limits keeps its size; otherwise the
// height becomes the limit's and the width follows the ratio. For 40 x 60 in 50 x 50 that is
// floor(40 / 60 * 50) = 33. One side over is enough: 10000 x 10 becomes 200 high, and its computed
// width of 200000 is held to 4 * 200 = 800. For 10 x 10000 the computed 0.2 is raised to 1.
TEST(NativeAdRender, PicturesBeyondTheirLimitsAreScaledToTheLimitsHeight) {
  struct Case {
    glm::ivec2 size, limit;
    // Empty means there is nothing to show, as opposed to a size of zero.
    std::optional<glm::ivec2> shown;
  };
  const std::vector<Case> cases = {
      {{1200, 627}, {200, 200}, glm::ivec2(382, 200)},  // floor(1200 / 627 * 200) = 382
      {{150, 150}, {200, 200}, glm::ivec2(150, 150)},
      {{100, 100}, {50, 50}, glm::ivec2(50, 50)},
      {{40, 60}, {50, 50}, glm::ivec2(33, 50)},
      {{40, 40}, {50, 50}, glm::ivec2(40, 40)},
      {{10000, 10}, {200, 200}, glm::ivec2(800, 200)},  // held to four times the limit's width
      {{10, 10000}, {200, 200}, glm::ivec2(1, 200)},    // at least a pixel wide
      {{0, 10}, {200, 200}, std::nullopt},              // no area: the picture is skipped
      {{10, 0}, {200, 200}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
    EXPECT_EQ(AdmobNativeUI::FitSize(c.size.x, c.size.y, c.limit), c.shown);
  }
}

// The resize goes through a temporary render target and writes back into the given texture, so the
// object's identity, its size and its picture all have to be checked.
TEST(NativeAdRender, ResizeScalesTheSameTextureOnTheDeviceAndKeepsItsPicture) {
  engine::testing::World w;
  // Two flat halves, so that a lost, mirrored or shifted picture shows up in single pixels.
  auto tex = std::make_shared<engine::Texture2D>(40, 20, 0xFF3366CCu);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) tex->SetPixel(x, y, 0xFF22AA11u);  // right half green
  auto same = AdmobNativeUI::Resize(tex, 20, 10);
  // The caller gets its own texture back, so whoever already holds it sees the new size too.
  EXPECT_EQ(same.get(), tex.get());
  EXPECT_EQ(tex->width(), 20);
  EXPECT_EQ(tex->height(), 10);
  // The halves now meet at x = 10. Pixels 2 and 17 lie far enough from that edge for filtering not
  // to mix the colours.
  EXPECT_EQ(tex->GetPixel(2, 5), 0xFF3366CCu);
  EXPECT_EQ(tex->GetPixel(17, 5), 0xFF22AA11u);
  EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 0) << "the temporary target is released";
}

// Takes the extreme sizes of the FitSize cases through a real load, then an ad that brings no
// pictures at all.
TEST(NativeAdThreads, HugeOrAreaLessPicturesStayBoundedOrFallBackToTheDefaults) {
  NativeAssets wide;
  wide.images = {{10000, 10}};
  wide.icon = glm::ivec2(40, 60);
  {
    // The block ends this card and its world before the second one is set up.
    Native t;
    ScriptNative({WithAssets(wide)});
    t.ui->LoadAd();
    t.Settle();
    auto image = t.ui->nativeAd->GetImageTextures().at(0);
    EXPECT_EQ(glm::ivec2(image->width(), image->height()), glm::ivec2(800, 200));
    auto icon = t.ui->nativeAd->GetIconTexture();
    EXPECT_EQ(glm::ivec2(icon->width(), icon->height()), glm::ivec2(33, 50));
  }
  // With no images, icon or AdChoices the ad must still reach Show, on the component's own default
  // sprites.
  NativeAssets bare;
  bare.images = {};
  bare.icon = std::nullopt;
  bare.adChoices = std::nullopt;
  {
    Native t;
    ScriptNative({WithAssets(bare)});
    t.ui->LoadAd();
    t.Settle();
    EXPECT_EQ(t.ui->status(), AdEvent::Show);
    EXPECT_EQ(t.ui->adIcon->sprite(), t.ui->adIconSprite);
    EXPECT_EQ(t.ui->adImage->sprite(), t.ui->adImageSprite);
    EXPECT_FALSE(t.ui->adChoice->gameObject()->activeSelf());
    EXPECT_TRUE(t.ui->nativeAd->registered().count("adChoices"))
        << "a hidden AdChoices widget is registered all the same";
  }
}

TEST(NativeAdThreads, TheImagesTouchAreaFollowsTheConfiguredHeight) {
  // A positive height replaces the layout's value, while 0 means leave it as it is.
  for (int height : {150, 0}) {
    SCOPED_TRACE(height);
    Native t;
    // Read before the load, because rendering may overwrite it.
    const float before = t.ui->adImageCollider->size.y;
    AdsManager::GameConfig()->SetAdUseNativeBannerHeight(height);
    t.ui->LoadAd();
    t.Settle();
    EXPECT_EQ(t.ui->adImageCollider->size.y, height ? float(height) : before);
  }
}

// Two different states refuse a load: a request still under way, and a paid ad younger than 30 s.
// Both only log, and the count of requests stays at one.
TEST(NativeAdThreads, NoSecondLoadWhileOneRunsOrAPaidAdIsNotDueYet) {
  Native t;
  // The two-second delay keeps the first request open while the second call is made three frames
  // later.
  ScriptNative({{.delay = 2, .show = Paid(1, 0.5)}});
  t.ui->LoadAd();
  t.run.w.Frames(3);
  t.ui->LoadAd();
  EXPECT_TRUE(engine::Log::Contains("LoadAd NOTTIME to reload LoadRequest"));
  EXPECT_EQ(Recorder::Count("admob", "AdLoader.LoadAd"), 1);

  // Passes the two-second answer; the frames after it leave time for the render and for the
  // impression half a second into the show.
  t.run.w.Advance(2.5f);
  t.Settle(60);
  EXPECT_EQ(t.ui->status(), AdEvent::ShowSuccess);
  // Cleared so that the next check can find only what the second refusal writes.
  engine::Log::ClearCaptured();
  t.ui->LoadAd();  // 30 s have not passed since the load
  EXPECT_TRUE(engine::Log::Contains("LoadAd NOTTIME to reload ShowSuccess"));
  EXPECT_EQ(Recorder::Count("admob", "AdLoader.LoadAd"), 1);
}

// The 30 s wait protects an ad that has been paid for. One that is merely in Show may be replaced
// at once.
TEST(NativeAdThreads, ARenderedAdWithoutImpressionIsReplacedByTheNextLoad) {
  Native t;
  ScriptNative({{}});
  t.ui->LoadAd();
  t.Settle();
  ASSERT_EQ(t.ui->status(), AdEvent::Show);
  // Kept so that the old ad can still be questioned after the component has dropped it.
  auto first = t.ui->nativeAd;
  t.ui->LoadAd();
  // Checked before another frame runs: the old ad is destroyed within LoadAd, not when its
  // successor arrives.
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_EQ(Recorder::Count("admob", "AdLoader.LoadAd"), 2);
  t.Settle();
  EXPECT_EQ(t.ui->status(), AdEvent::Show);
  EXPECT_NE(t.ui->nativeAd, first);
}

// The waits add up from each failure: 0, then 15, 15 + 30 = 45 and 45 + 45 = 90. The fourth
// failure moves to the second id, which is asked one second later, at 91.
TEST(NativeAdThreads, FailuresRetryAfter15_30And45SecondsThenSwitchIdsAfterOne) {
  Native t;
  t.ui->_adUnitIdAndroidList = {"native-1", "native-2"};
  // With no current id the component takes the first one from the list just set; a leftover id
  // would be requested instead.
  t.ui->_adUnitId = "";
  t.ui->isAutoReload = true;
  ScriptNative({{.error = ScriptedError{3, "No fill"}}});
  // Setting up the run may already have used some time, so the loads are measured from here.
  const double start = engine::Clock::SteadySeconds();
  t.ui->LoadAd();
  t.run.w.Advance(95);
  std::vector<long> at;
  // Rounding to whole seconds absorbs the frames between a wait's end and the request.
  for (double s : t.LoadTimes()) at.push_back(std::lround(s - start));
  EXPECT_EQ(at, (std::vector<long>{0, 15, 45, 90, 91}));
  EXPECT_EQ(t.LoadedIds(),
            (std::vector<std::string>{"native-1", "native-1", "native-1", "native-1", "native-2"}));
}

TEST(NativeAdThreads, AClickIsCountedAndReloadsHalfASecondLaterWithTheNextId) {
  Native t;
  t.ui->_adUnitIdAndroidList = {"native-1", "native-2"};
  t.ui->_adUnitId = "";
  // The first answer brings a click one second into the show. The second is a plain fill, so the
  // reload does not produce another click.
  ScriptNative(
      {{.show = std::vector<AdOutcome>{{.kind = AdOutcomeKind::Clicked, .delay = 1}}}, {}});
  t.ui->LoadAd();
  t.Settle();
  // Taken after the render but before the click is due, so a later rise belongs to the click.
  const int savesBefore = t.run.w.prefs().saves;
  // Long enough for the click but not for the half second after it; the reload falls into the next
  // advance.
  t.run.w.Advance(1.2f);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("totalClick_default_default"), 1);
  EXPECT_GT(t.run.w.prefs().saves, savesBefore) << "the click count is saved at once";
  t.run.w.Advance(1);
  EXPECT_EQ(t.LoadedIds(), (std::vector<std::string>{"native-1", "native-2"}));
  auto times = t.LoadTimes();
  ASSERT_EQ(times.size(), 2u);
}

// The switch happens in two steps: the impressions only raise a counter, and the next LoadAd acts
// on it, changes the id and sets the counter back to zero.
TEST(NativeAdThreads, ThreePaidImpressionsOfOneIdMoveTheNextLoadToTheNextId) {
  Native t;
  t.ui->_adUnitIdAndroidList = {"native-1", "native-2"};
  t.ui->_adUnitId = "";
  ScriptNative({{.show = Paid(3)}});
  t.ui->LoadAd();
  t.run.w.Advance(5);
  EXPECT_EQ(t.ui->countShowSuccessToSwitch, 3);
  // The total starts at 0.001, so three impressions give 3.001. The stored value carries the same
  // offset.
  EXPECT_FLOAT_EQ(t.ui->totalShowSuccess(), 3.001f);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("totalShowSuccess_default_default"), 3.001f);
  // Without this wait LoadAd would refuse, since the last status is a paid impression.
  t.run.w.Advance(30);  // the ad is due for reloading
  t.ui->LoadAd();
  EXPECT_EQ(t.LoadedIds(), (std::vector<std::string>{"native-1", "native-2"}));
  EXPECT_EQ(t.ui->countShowSuccessToSwitch, 0);
}

// The game state sets the card's item name, which is the last part of the preference key, so
// changing the state also changes which counters are read.
TEST(NativeAdThreads, CountersAreKeptPerPlacementItemAndGameState) {
  Native t;
  EXPECT_FLOAT_EQ(t.ui->totalShowSuccess(), 0.001f) << "no division by zero in the click rate";
  EXPECT_FLOAT_EQ(t.ui->clickRate(), 0);
  engine::GameObject::Create("GameState")->AddComponent<GameStateManager>();
  GameStateManager::Main(false, {});
  EXPECT_EQ(t.ui->itemName, "Main");
  ScriptNative({{.show = Paid(1)}});
  t.ui->LoadAd();
  t.run.w.Advance(3);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("totalShowSuccess_default_Main"), 1.001f);
  // The impression must not be counted under the item name the card had before the state changed.
  EXPECT_FALSE(engine::Prefs::HasKey("totalShowSuccess_default_default"));
  GameStateManager::Play({});
  EXPECT_FLOAT_EQ(t.ui->totalShowSuccess(), 0.001f) << "each state has its own counts";
}

// Both refusals are final for the scene: one Cancel to the callback and to the status listeners,
// no loader built, and the card destroyed.
TEST(NativeAdThreads, NativeAdsOffOrABuildUnderReviewRefuseAndRemoveTheCard) {
  for (bool review : {false, true}) {
    SCOPED_TRACE(review ? "under review" : "native ads off");
    Native t;
    if (review) {
      // Version 42 running against a released 41 marks the build as under review.
      engine::GameObject::Create("DataManager")->AddComponent<DataManager>()->bundleVersion = 42;
      t.run.w.Frames(1);
      ASSERT_TRUE(DataManager::IsLoaded());
      // The data manager brings its own configuration, so native ads are switched on there too;
      // otherwise this pass could be refused for the other reason.
      DataManager::GameConfig()->adUseNative = true;
      DataManager::GameConfig()->bundleVersion = 41;  // the released build is older
    } else {
      AdsManager::GameConfig()->adUseNative = false;
    }
    std::vector<std::string> heard;
    t.ui->onResult = [&](AdType ty, AdEvent e) {
      heard.push_back(engine::EnumName(ty) + ":" + engine::EnumName(e));
    };
    // Taken before the load, because the component goes with its card and t.ui must not be used
    // afterwards. The reference itself turns false once the object is destroyed.
    engine::Ref<engine::GameObject> card = t.ui->gameObject();
    t.ui->LoadAd();
    t.run.w.Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Native:Cancel"}));
    EXPECT_EQ(t.statuses.Take(), (std::vector<std::string>{"Native:Cancel"}));
    EXPECT_FALSE(card) << "the native area goes for the rest of the scene";
    EXPECT_EQ(Recorder::Count("admob", "AdLoader.Build"), 0);
  }
}

TEST(NativeAdThreads, AnEmptyIdListLogsItsErrorAndNeverReachesTheAddOn) {
  // 0 takes the ordinary path. 9999 is far past the three impressions that cause a switch, so the
  // id rotation also has to cope with an empty list.
  for (float count : {0.0f, 9999.0f}) {
    SCOPED_TRACE(count);
    Native t;
    t.ui->_adUnitIdAndroidList.clear();
    t.ui->_adUnitId = "";
    t.ui->countShowSuccessToSwitch = count;  // a switch is due: nothing to switch to
    t.ui->LoadAd();
    EXPECT_TRUE(engine::Log::Contains("ADMOB NATIVE LoadAd ID NULL"));
    EXPECT_EQ(Recorder::Count("admob", "AdLoader.Build"), 0);
    EXPECT_EQ(t.ui->status(), AdEvent::None);
  }
}

// Each pass meets one of the two conditions and withholds the other, so neither is enough alone.
// Unlike native ads being off, this leaves the card in place for a later try.
TEST(NativeAdThreads, NothingIsLoadedWithoutConsentOrBeforeTheSdkStarted) {
  for (bool consent : {false, true}) {
    SCOPED_TRACE(consent ? "sdk not started" : "no consent");
    Native t(false);
    t.run.Consent(consent ? engine::sdk::ump::ConsentStatus::NotRequired
                          : engine::sdk::ump::ConsentStatus::Required);
    if (!consent) t.run.StartSdk();
    t.ui->LoadAd();
    t.Settle();
    EXPECT_TRUE(placements_test::AdRequests().empty());
    EXPECT_TRUE(t.ui->gameObject()) << "a refusal for now is not a refusal for good";
    EXPECT_FALSE(t.ui->containter->activeSelf());
  }
}

// The request is never answered, so only the caller's limit of 3 s can end the routine. The
// callback gets the format before the event, the reverse of the full-screen ads' callbacks.
TEST(NativeAdThreads, DOLoadAdReportsItsTimeOutToTheCallerFormatFirst) {
  Native t;
  ScriptNative({{.never = true}});
  std::vector<std::string> heard;
  const double took = t.run.RunToEnd(t.ui->DOLoadAd(
      [&](AdType ty, AdEvent e) {
        heard.push_back(engine::EnumName(ty) + ":" + engine::EnumName(e));
      },
      "", "house", "default", 3, true, false));
  EXPECT_NEAR(took, 3, 0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Native:LoadTimeOut"}));
  EXPECT_EQ(t.ui->status(), AdEvent::LoadTimeOut);
}
