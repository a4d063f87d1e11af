/*
 * Draws test ads on the local overlay and turns touches and elapsed time into the outcomes a game
 * expects. ShowFullScreenAd puts a FullScreenAdModal on the overlay, which reports through Raise
 * to the ad's RaiseOutcome. SyncBanners compares the live banner views with the record in Drawn()
 * and builds, moves or destroys their drawings. Native ads get their texts from TestNativeAssets
 * and their textures from NativePicture, linked by the product name in the headline. Drawing state
 * belongs to the main thread; the set of noted unit ids has a mutex.
 */
#include "engine/sdk/local/local_ads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/resources.h"
#include "engine/render/raster/canvas.h"
#include "engine/render/raster/font.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/admob/banner_view.h"
#include "engine/sdk/local/local_overlay.h"
#include "engine/sdk/local/local_ui.h"
#include "engine/sdk/sdk_threads.h"
#include "engine/ui/selectable.h"

namespace engine::sdk::local {
namespace {
using admob::AdFormat;
using admob::AdPosition;
using admob::BannerView;
using admob::FullScreenAd;
using ui::Rgb;

// The products the test ads advertise: friendly, made up, one emoji picture each.
struct Product {
  const char* emoji;
  const char* name;
  const char* pitch;
  const char* advertiser;
  const char* action;
  uint32_t colour;
};
// The order matters: full-screen ads pick a row by the number of their format and native ads by
// their index. No name should contain another, because ProductFor takes the first one it finds in
// the text.
constexpr Product kProducts[] = {
    {"🧽", "Sparkle Sponge", "Scrub-a-dub! The sponge that turns washing up into a game.",
     "Bubbly Toys Co.", "Install", 0x4FC3F7},
    {"🧸", "Teddy Tidy-Up", "Help Teddy put every toy back in its box before bedtime.",
     "Cuddle Games", "Play now", 0xFFB74D},
    {"🪴", "Happy Plant", "Water it, sing to it and watch your little plant grow.",
     "Green Thumb Studio", "Install", 0x81C784},
    {"🧺", "Laundry Day", "Sort the socks by colour before the washing machine sings!",
     "Fresh Fold Games", "Get", 0xBA68C8},
    {"🍓", "Berry Bakery", "Bake strawberry tarts for the whole street.", "Sweet Oven Ltd.",
     "Install", 0xF06292},
    {"🚀", "Tiny Rocket", "Build a cardboard rocket and fly it to the moon.", "Star Box Kids",
     "Play now", 0x7986CB},
};
constexpr int kProductCount = int(sizeof kProducts / sizeof kProducts[0]);

// A headline made by TestNativeAssets contains a product's name, so its pictures match its text.
// Other text, such as a banner's unit id, is hashed to a row, so the same id keeps the same
// product throughout a run.
const Product& ProductFor(const std::string& headline) {
  for (const Product& p : kProducts)
    if (headline.find(p.name) != std::string::npos) return p;
  return kProducts[std::hash<std::string>{}(headline) % kProductCount];
}

std::string Words(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded interstitial";
    case AdFormat::AppOpen:
      return "app-open";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Native:
      return "native";
  }
  return "?";
}

// The sample id of each format, on both platforms.
std::map<std::string, AdFormat> SampleFormats() {
  std::map<std::string, AdFormat> m;
  for (RuntimePlatform p : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
    m[admob::SampleAdUnitIds::AppOpen(p)] = AdFormat::AppOpen;
    m[admob::SampleAdUnitIds::Banner(p)] = AdFormat::Banner;
    m[admob::SampleAdUnitIds::Interstitial(p)] = AdFormat::Interstitial;
    m[admob::SampleAdUnitIds::Rewarded(p)] = AdFormat::Rewarded;
    m[admob::SampleAdUnitIds::RewardedInterstitial(p)] = AdFormat::RewardedInterstitial;
    m[admob::SampleAdUnitIds::Native(p)] = AdFormat::Native;
  }
  return m;
}

std::mutex g_notedMutex;
// Ids already checked by NoteUnitId, so that each is warned about at most once per run.
std::set<std::string> g_noted;

// Banners drawn now, by view (main thread only).
struct DrawnBanner {
  // Weak, so a drawing doesn't keep its view alive, and SyncBanners can tell when a new view has
  // taken an old one's address.
  std::weak_ptr<BannerView> view;
  Ref<GameObject> object;
  // The placement last applied, which SyncBanners compares with the view's present one to see
  // whether it has moved.
  AdPosition position = AdPosition::Bottom;
  glm::ivec2 custom{0};
};
std::map<const BannerView*, DrawnBanner>& Drawn() {
  static std::map<const BannerView*, DrawnBanner> d;
  return d;
}

ENGINE_STATIC_RESET(sdk_local_ads, {
  Drawn().clear();
  std::lock_guard<std::mutex> lock(g_notedMutex);
  g_noted.clear();
});

// The screen's safe insets (left, bottom, right, top) in canvas units.
vec4 SafeInsets() {
  // Converts pixels to canvas units. On a 1080 x 2400 screen with a safe area from y 60 to y 2280
  // at full width and 3 pixels to a unit, the insets are 0, 20, 0 and 40. An empty safe area
  // counts as no insets.
  float unit = Overlay::UnitPixels();
  Rect a = Screen::safeArea;
  if (a.width <= 0 || a.height <= 0) return vec4(0);
  return vec4(a.x, a.y, float(Screen::width) - a.xMax(), float(Screen::height) - a.yMax()) / unit;
}

std::string UnitCaption(const std::string& id) {
  bool sample = SampleFormats().count(id) > 0;
  return id + (sample ? "\nthe ad network's sample unit id"
                      : "\nnot a sample unit id: shown as a test ad");
}

// Every outcome of the drawn ad reaches the game through the ad's usual thread, never inside
// the overlay's own step.
void Raise(const std::shared_ptr<FullScreenAd>& ad, AdOutcome o,
           admob::RewardCallback onReward = nullptr) {
  // The lambda holds its own shared pointer to the ad, so the ad lives until the outcome is
  // delivered even if the modal has gone by then.
  SdkThreads::After(0, [ad, o, onReward] { ad->RaiseOutcome(o, onReward); });
}

// --- Full-screen ads ---------------------------------------------------------------------------

class FullScreenAdModal : public Modal {
 public:
  FullScreenAdModal(std::shared_ptr<FullScreenAd> ad, std::shared_ptr<const AdLoadAnswer> answer,
                    admob::RewardCallback onReward)
      : ad_(std::move(ad)), answer_(std::move(answer)), onReward_(std::move(onReward)) {
    // Keeps the scripted reward for Refresh to raise when the time is up. If several are scripted
    // the last one counts; with none, the default earned_ is used.
    if (answer_->show)
      for (const AdOutcome& o : *answer_->show)
        if (o.kind == AdOutcomeKind::Earned) earned_ = o;
  }

  // FullScreenAdOnScreen compares the same words with Overlay::Current(), so a word added or
  // changed here must be changed there too, or a second ad could open over the first.
  std::string Kind() const override {
    switch (ad_->format()) {
      case AdFormat::Rewarded:
        return "rewarded";
      case AdFormat::RewardedInterstitial:
        return "rewardedInterstitial";
      case AdFormat::AppOpen:
        return "appOpen";
      default:
        return "interstitial";
    }
  }

  bool rewarded() const {
    return ad_->format() == AdFormat::Rewarded || ad_->format() == AdFormat::RewardedInterstitial;
  }

  // The accent colour has to be set before the parts are built, since they paint with it. The
  // closing Refresh puts the countdown, close button and reward bar in their starting state before
  // the first Tick.
  void Build(RectTransform* root) override {
    const AdFormat f = ad_->format();
    const Product& p = kProducts[int(f) % kProductCount];
    uint32_t bg = f == AdFormat::Rewarded               ? 0xE8F5E9
                  : f == AdFormat::RewardedInterstitial ? 0xEDE7F6
                  : f == AdFormat::AppOpen              ? 0xE3F2FD
                                                        : 0xFFF3E0;
    accent_ = f == AdFormat::Rewarded               ? 0x43A047
              : f == AdFormat::RewardedInterstitial ? 0x7E57C2
              : f == AdFormat::AppOpen              ? 0x1E88E5
                                                    : 0xFF7043;
    // The whole screen is the ad: it takes every touch.
    ui::Box(root, Rgb(bg), 0, true);
    // The background covers the whole screen, but the content goes inside the insets, clear of
    // notches and system bars.
    RectTransform* safe = ui::Stretch(root, "Safe", SafeInsets());
    // The card leaves 20 units at each side up to a width of 360: a root 320 wide gives 280, one
    // 800 wide gives 360. A root not yet laid out counts as 200 and gives 160.
    float width = std::max(root->rect().width, 200.0f);
    float cardW = std::min(width - 40, 360.0f);

    ui::TestAdBadge(safe, {0, 1}, {16, -16});
    if (f == AdFormat::AppOpen) {
      BuildAppOpen(safe, cardW);
    } else {
      BuildCard(safe, cardW, p, f);
      BuildCloseCorner(safe);
    }
    RectTransform* foot = ui::Place(safe, "Unit", {0.5f, 0}, {0, 8}, {width - 24, 32});
    ui::Label(foot, UnitCaption(ad_->GetAdUnitID()), 11, Rgb(0x78909C));
    Refresh();
  }

  // Raises only the scripted Paid outcomes, after Opened and Impression. Clicked and Closed come
  // from the user's touches in Click, and Earned from the clock in Refresh.
  void Opened() override {
    Raise(ad_, {.kind = AdOutcomeKind::Opened});
    Raise(ad_, {.kind = AdOutcomeKind::Impression});
    if (answer_->show)
      for (const AdOutcome& o : *answer_->show)
        if (o.kind == AdOutcomeKind::Paid) Raise(ad_, o);
  }

  void Tick(float dt) override {
    elapsed_ += dt;
    Refresh();
  }

  // The names are those given to AddButton by the Build methods. A "cta" click leaves the ad on
  // screen and can be repeated, with each click raising its own outcome.
  void Click(const std::string& button) override {
    if (button == "close") {
      Close();
      Raise(ad_, {.kind = AdOutcomeKind::Closed});
    } else if (button == "cta") {
      Raise(ad_, {.kind = AdOutcomeKind::Clicked});
      if (Text* t = ctaLabel_.get()) t->SetText("Opened ✓");
    }
  }

 private:
  void BuildCard(RectTransform* safe, float cardW, const Product& p, AdFormat f) {
    RectTransform* card = ui::Place(safe, "Card", {0.5f, 0.5f}, {0, 30}, {cardW, 400});
    ui::Box(card, Color::white(), 20);
    RectTransform* picture = ui::Place(card, "Picture", {0.5f, 1}, {0, -20}, {cardW - 40, 160});
    ui::Box(picture, Rgb(p.colour, 0.35f), 16);
    ui::Emoji(ui::Stretch(picture, "Emoji", vec4(20)), p.emoji);
    RectTransform* title = ui::Place(card, "Headline", {0.5f, 1}, {0, -192}, {cardW - 40, 34});
    ui::Label(title, p.name, 22, Rgb(0x263238), TextAnchor::MiddleCenter, FontStyle::Bold);
    RectTransform* body = ui::Place(card, "Body", {0.5f, 1}, {0, -230}, {cardW - 48, 80});
    ui::Label(body,
              std::string(p.pitch) + "\nA test " + Words(f) +
                  " ad of the local ad stand-in: nothing came from the network.",
              14, Rgb(0x546E7A), TextAnchor::UpperCenter);
    RectTransform* cta = ui::Place(card, "Button", {0.5f, 0}, {0, 22}, {200, 48});
    Image* ctaImage = ui::Box(cta, Rgb(accent_), 24, true);
    ctaLabel_ = ui::Label(ui::Stretch(cta, "Label"), "Learn more", 18, Color::white(),
                          TextAnchor::MiddleCenter, FontStyle::Bold);
    AddButton("cta", cta, ctaImage);

    // Other formats leave rewardLabel_ and progress_ empty, which is why Refresh tests them before
    // use.
    if (rewarded()) {
      RectTransform* panel = ui::Place(safe, "Reward", {0.5f, 0.5f}, {0, -215}, {cardW, 64});
      rewardLabel_ = ui::Label(ui::Place(panel, "Label", {0.5f, 1}, {0, 0}, {cardW, 26}), "", 15,
                               Rgb(0x263238), TextAnchor::MiddleCenter, FontStyle::Bold);
      RectTransform* track = ui::Place(panel, "Track", {0.5f, 0}, {0, 12}, {cardW - 60, 16});
      ui::Box(track, Rgb(0xCFD8DC), 8);
      RectTransform* fill = ui::Stretch(track, "Fill");
      ui::Box(fill, Rgb(accent_), 8);
      // Refresh moves the right anchor of this stretched box to show the progress, so the track
      // needs no measuring.
      progress_ = fill;
    }
  }

  void BuildCloseCorner(RectTransform* safe) {
    // Interstitials count down before the close button comes; rewarded ones can be closed at
    // once (then without their reward).
    RectTransform* count = ui::Place(safe, "Countdown", {1, 1}, {-14, -12}, {44, 44});
    ui::Box(count, Rgb(0x000000, 0.35f), -1);
    countLabel_ = ui::Label(ui::Stretch(count, "Label"), "", 20, Color::white(),
                            TextAnchor::MiddleCenter, FontStyle::Bold);
    countdown_ = count->gameObject();
    // Takes the same corner, offset and size as the countdown. For an interstitial, Refresh shows
    // exactly one of the two; for rewarded ads it hides the countdown and leaves this one on.
    RectTransform* close = ui::Place(safe, "Close", {1, 1}, {-14, -12}, {44, 44});
    Image* closeImage = ui::Box(close, Rgb(0x000000, 0.55f), -1, true);
    ui::Label(ui::Stretch(close, "Label"), "✕", 22, Color::white(), TextAnchor::MiddleCenter,
              FontStyle::Bold);
    close_ = close->gameObject();
    AddButton("close", close, closeImage);
  }

  // An app-open ad has no countdown: "Continue" acts as the close button from the start, and the
  // whole card is the "cta" button. The body text serves as ctaLabel_, so a click replaces the
  // welcome message.
  void BuildAppOpen(RectTransform* safe, float cardW) {
    RectTransform* card = ui::Place(safe, "Card", {0.5f, 0.5f}, {0, 40}, {cardW, 300});
    Image* cardImage = ui::Box(card, Color::white(), 24, true);
    AddButton("cta", card, cardImage);
    RectTransform* icon = ui::Place(card, "Icon", {0.5f, 1}, {0, -24}, {120, 120});
    ui::Box(icon, Rgb(0xFFE0B2), 28);
    ui::Emoji(ui::Stretch(icon, "Emoji", vec4(16)), "🏠");
    ui::Label(ui::Place(card, "Title", {0.5f, 1}, {0, -156}, {cardW - 40, 36}),
              Application::productName(), 26, Rgb(0x263238), TextAnchor::MiddleCenter,
              FontStyle::Bold);
    ctaLabel_ = ui::Label(ui::Place(card, "Body", {0.5f, 1}, {0, -198}, {cardW - 40, 60}),
                          "Welcome back! An app-open test ad of the local ad stand-in.", 15,
                          Rgb(0x546E7A), TextAnchor::UpperCenter);
    RectTransform* go = ui::Place(safe, "Continue", {0.5f, 0}, {0, 48}, {cardW, 56});
    Image* goImage = ui::Box(go, Rgb(accent_), 28, true);
    ui::Label(ui::Stretch(go, "Label"), "Continue to app  ›", 19, Color::white(),
              TextAnchor::MiddleCenter, FontStyle::Bold);
    AddButton("close", go, goImage);
  }

  // Brings the display in line with elapsed_; runs once from Build and then on every Tick.
  // App-open ads take neither branch, as nothing on them changes with time.
  void Refresh() {
    if (ad_->format() == AdFormat::Interstitial) {
      bool ready = elapsed_ >= kCloseAfter;
      // Rounding up means that 2.1 seconds left shows 3 and 0.4 shows 1, so the count never reads
      // 0 while the close button is still hidden.
      if (GameObject* c = countdown_.get()) {
        c->SetActive(!ready);
        if (Text* t = countLabel_.get())
          t->SetText(std::to_string(int(std::ceil(kCloseAfter - elapsed_))));
      }
      if (GameObject* c = close_.get()) c->SetActive(ready);
    } else if (rewarded()) {
      if (GameObject* c = countdown_.get()) c->SetActive(false);
      // The fill is the share of kRewardAfter that has passed, so half the time fills half the
      // track. It never drops below 4 percent, so a little of the bar shows from the start.
      float t = std::clamp(elapsed_ / kRewardAfter, 0.0f, 1.0f);
      if (RectTransform* fill = progress_.get()) fill->SetAnchorMax({std::max(t, 0.04f), 1});
      // The flag is set along with the raise, since this runs on every Tick and would otherwise
      // give the reward again each time. Closing earlier stops the ticks before this point, so no
      // reward comes.
      if (!rewardGiven_ && elapsed_ >= kRewardAfter) {
        rewardGiven_ = true;
        Raise(ad_, earned_, onReward_);
      }
      // An answer marked noReward still raises its Earned outcome above; only the wording here
      // differs.
      if (Text* label = rewardLabel_.get()) {
        if (!rewardGiven_)
          label->SetText("Reward in " + std::to_string(int(std::ceil(kRewardAfter - elapsed_))) +
                         " s  (none if closed now)");
        else if (earned_.noReward)
          label->SetText("This test ad gives no reward");
        else
          label->SetText("Reward earned: " +
                         admob::Reward{earned_.rewardType, earned_.rewardAmount}.ToString() +
                         "  ✓");
      }
    }
  }

  std::shared_ptr<FullScreenAd> ad_;
  std::shared_ptr<const AdLoadAnswer> answer_;
  admob::RewardCallback onReward_;
  AdOutcome earned_{.kind = AdOutcomeKind::Earned};
  uint32_t accent_ = 0;
  // Time since the ad was built, in the seconds passed to Tick; it drives both the close countdown
  // and the reward.
  float elapsed_ = 0;
  bool rewardGiven_ = false;
  // These stay empty for formats that don't build the part, so every use goes through a null
  // check.
  Ref<GameObject> countdown_, close_;
  Ref<Text> countLabel_, rewardLabel_, ctaLabel_;
  Ref<RectTransform> progress_;
};

bool FullScreenAdOnScreen() {
  for (const char* k : {"interstitial", "rewarded", "rewardedInterstitial", "appOpen"})
    if (Overlay::Current() == k) return true;
  return false;
}

// --- Banners -------------------------------------------------------------------------------

GameObject* BuildBanner(const std::shared_ptr<BannerView>& view, Transform* parent) {
  // A size reported as zero or negative is drawn as at least 1 unit, which keeps the box valid.
  admob::AdSize size = view->size();
  vec2 box(float(std::max(size.width, 1)), float(std::max(size.height, 1)));
  RectTransform* r = ui::Place(parent, "TestBanner", {0.5f, 0}, vec2(0), box);
  GameObject* g = r->gameObject();
  ui::Box(r, Color::white(), size.height >= 200 ? 14 : 8, true);
  // The button's listener lives as long as the drawing. A strong pointer here would keep the view
  // alive through its own picture, so a click locks the weak one and does nothing if the view has
  // gone.
  std::weak_ptr<BannerView> weak = view;
  g->AddComponent<Button>()->onClick.AddListener([weak] {
    if (auto v = weak.lock()) v->ReportClick();
  });
  const Product& p = ProductFor(view->GetAdUnitID());
  // Height alone decides the layout: a 300 x 250 banner gets the picture layout, a 320 x 50 one
  // the strip.
  if (size.height >= 200) {
    // A medium rectangle: a picture over a headline and its button.
    RectTransform* pic = ui::Place(r, "Picture", {0.5f, 1}, {0, -8}, {box.x - 16, box.y * 0.52f});
    ui::Box(pic, Rgb(p.colour, 0.35f), 10);
    ui::Emoji(ui::Stretch(pic, "Emoji", vec4(10)), p.emoji);
    ui::TestAdBadge(pic, {0, 1}, {6, -6}, 0.8f);
    // The text starts below the picture: at a height of 250 the picture takes 130, and y is 144,
    // which is its offset of 8 plus 130 and a gap of 6.
    float y = box.y * 0.52f + 14;
    ui::Label(ui::Place(r, "Headline", {0, 1}, {12, -y}, {box.x - 24, 24}), p.name, 17,
              Rgb(0x263238), TextAnchor::MiddleLeft, FontStyle::Bold);
    ui::Label(ui::Place(r, "Body", {0, 1}, {12, -y - 26}, {box.x - 24, 40}), p.pitch, 12,
              Rgb(0x546E7A), TextAnchor::UpperLeft);
    RectTransform* cta = ui::Place(r, "Button", {1, 0}, {-10, 10}, {110, 34});
    ui::Box(cta, Rgb(0x43A047), 17);
    ui::Label(ui::Stretch(cta, "Label"), p.action, 14, Color::white(), TextAnchor::MiddleCenter,
              FontStyle::Bold);
    ui::Label(ui::Place(r, "Size", {0, 0}, {12, 14}, {box.x - 140, 24}),
              std::to_string(size.width) + " x " + std::to_string(size.height), 11, Rgb(0x90A4AE),
              TextAnchor::MiddleLeft);
  } else {
    // A strip: picture, badge and text, and a button at the end.
    float h = box.y;
    RectTransform* icon = ui::Place(r, "Icon", {0, 0.5f}, {6, 0}, {h - 12, h - 12});
    ui::Box(icon, Rgb(p.colour, 0.35f), 8);
    ui::Emoji(ui::Stretch(icon, "Emoji", vec4(4)), p.emoji);
    // The icon is h - 12 wide and starts at 6, so text at h leaves a gap of 6. In a strip 50 high,
    // the icon runs from 6 to 44 and the text starts at 50.
    float x = h;
    ui::TestAdBadge(r, {0, 1}, {x, -5}, 0.62f);
    // Headline and body both end 78 units before the right edge, just short of the button, which
    // is 64 wide and 8 from the edge. At a width of 320 the text ends at 242 and the button begins
    // at 248.
    ui::Label(ui::Place(r, "Headline", {0, 1}, {x + 52, -4}, {box.x - x - 130, 18}), p.name, 13,
              Rgb(0x263238), TextAnchor::MiddleLeft, FontStyle::Bold);
    ui::Label(ui::Place(r, "Body", {0, 0}, {x, 4}, {box.x - x - 78, h - 28}),
              "Test banner " + std::to_string(size.width) + " x " + std::to_string(size.height), 10,
              Rgb(0x607D8B), TextAnchor::MiddleLeft);
    RectTransform* cta = ui::Place(r, "Button", {1, 0.5f}, {-8, 0}, {64, std::min(h - 16, 30.0f)});
    ui::Box(cta, Rgb(0x43A047), std::min(h - 16, 30.0f) / 2);
    ui::Label(ui::Stretch(cta, "Label"), p.action, 12, Color::white(), TextAnchor::MiddleCenter,
              FontStyle::Bold);
  }
  return g;
}

// Gives the point used as both anchor and pivot. Positions not listed fall to the centre; Custom
// never gets here, since PlaceBanner handles it first.
vec2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::Bottom:
      return {0.5f, 0};
    case AdPosition::TopLeft:
      return {0, 1};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    default:
      return {0.5f, 0.5f};
  }
}

void PlaceBanner(DrawnBanner& d, const BannerView& v, RectTransform* safe, RectTransform* screen) {
  auto* r = static_cast<RectTransform*>(d.object->transform());
  AdPosition pos = v.position();
  glm::ivec2 custom = v.customPosition();
  // Recorded on every placement, so that SyncBanners calls this again only after the view's
  // position changes.
  d.position = pos;
  d.custom = custom;
  vec2 size = r->sizeDelta();
  if (pos == AdPosition::Custom) {
    // Custom corners count from the screen's top-left, in units, y down.
    if (r->parent() != screen) r->SetParent(screen, false);
    // The pivot is the banner's own top-left corner, and y is negated because canvas y points up:
    // a custom position of (10, 20) becomes the offset (10, -20).
    r->SetPivot({0, 1});
    r->SetPlacement({0, 1}, {0, 1}, vec2(float(custom.x), -float(custom.y)), size);
  } else {
    if (r->parent() != safe) r->SetParent(safe, false);
    // With the same point as anchor and pivot, a zero offset sets the banner flush: for Bottom,
    // (0.5, 0) puts the middle of its lower edge on that of the safe area.
    vec2 a = AnchorOf(pos);
    r->SetPivot(a);
    r->SetPlacement(a, a, vec2(0), size);
  }
}

}  // namespace

// The first Opened or Failed outcome in the script decides: Failed alone gives true, while Opened
// followed by Failed gives false. An answer with no show script, or with neither outcome in it,
// gives false.
bool FailsBeforeOpening(const AdLoadAnswer& answer) {
  if (!answer.show) return false;
  for (const AdOutcome& o : *answer.show) {
    if (o.kind == AdOutcomeKind::Opened) return false;
    if (o.kind == AdOutcomeKind::Failed) return true;
  }
  return false;
}

void ShowFullScreenAd(std::shared_ptr<FullScreenAd> ad, std::shared_ptr<const AdLoadAnswer> answer,
                      admob::RewardCallback onReward) {
  // The whole call is posted again, so the check for an ad already on screen also runs on the main
  // thread, right before the overlay is used.
  if (!IsMainThread()) {
    MainQueue::Post([ad, answer, onReward] { ShowFullScreenAd(ad, answer, onReward); });
    return;
  }
  // One full-screen ad shows at a time. The newcomer gets a Failed outcome through Raise, and the
  // ad on screen carries on undisturbed.
  if (FullScreenAdOnScreen()) {
    Raise(ad, {.kind = AdOutcomeKind::Failed,
               .error = ScriptedError{1, "Another full-screen ad is already showing."}});
    return;
  }
  Overlay::Show(
      std::make_unique<FullScreenAdModal>(std::move(ad), std::move(answer), std::move(onReward)));
}

// Makes the drawings match the live views and can be called again at any time: a banner already
// drawn and not moved is left alone. Nothing happens until both parents exist.
void SyncBanners(RectTransform* safe, RectTransform* screen) {
  if (!safe || !screen) return;
  auto& drawn = Drawn();
  std::set<const BannerView*> shown;
  for (const std::shared_ptr<BannerView>& v : admob::detail::LiveBanners()) {
    // A hidden view is left out of shown, so the loop at the end destroys its drawing; it is built
    // afresh when the view becomes visible again.
    if (!v->IsVisible()) continue;
    shown.insert(v.get());
    DrawnBanner& d = drawn[v.get()];
    if (d.object && d.view.lock() != v) {  // another view at the same address
      Destroy(d.object.get());
      d.object.Reset();
    }
    // A new banner starts under the safe area, and PlaceBanner then moves it to the screen if its
    // position is Custom.
    if (!d.object) {
      d.view = v;
      d.object = BuildBanner(v, safe);
      PlaceBanner(d, *v, safe, screen);
    } else if (d.position != v->position() || d.custom != v->customPosition()) {
      PlaceBanner(d, *v, safe, screen);
    }
  }
  // The keys are only compared here, never dereferenced, because the view behind an entry may
  // already be gone. erase returns the next entry, so the loop advances only when it keeps one.
  for (auto it = drawn.begin(); it != drawn.end();) {
    if (shown.count(it->first)) {
      ++it;
      continue;
    }
    if (GameObject* g = it->second.object.get()) Destroy(g);
    it = drawn.erase(it);
  }
}

// Checks each id the first time it is seen, whatever the format. The lock covers only the set and
// is released before the lookup and the logging.
void NoteUnitId(const std::string& id, AdFormat format) {
  {
    std::lock_guard<std::mutex> lock(g_notedMutex);
    if (!g_noted.insert(id).second) return;
  }
  static const std::map<std::string, AdFormat> kSamples = SampleFormats();
  auto it = kSamples.find(id);
  // An unknown id gets one warning and a sample id used for the wrong format another, such as a
  // banner id asked for as rewarded. A sample id with its own format logs nothing.
  if (it == kSamples.end())
    Log::Warning("Ad unit \"" + id +
                 "\" is not one of the ad network's sample ids: the local stand-in serves it "
                 "test ads all the same");
  else if (it->second != format)
    Log::Warning("Ad unit \"" + id + "\" is the ad network's sample id for " + Words(it->second) +
                 " ads, asked for " + Words(format) + " ads");
}

NativeAssets TestNativeAssets(int n) {
  // The double remainder keeps the index in range for negative n as well: with six products, -1
  // gives -1, then 5, then 5, the last product.
  const Product& p = kProducts[((n % kProductCount) + kProductCount) % kProductCount];
  NativeAssets a;
  // NativePicture finds the product again by this name, so the name has to stay in the headline
  // unchanged.
  a.headline = std::string("Test Ad: ") + p.name;
  a.body = p.pitch;
  a.advertiser = p.advertiser;
  a.callToAction = p.action;
  a.store = Application::platform == RuntimePlatform::IPhonePlayer ? "App Store" : "Google Play";
  a.price = "FREE";
  // Runs through 4.0, 4.5 and 5.0 as n counts up from 0, then starts over.
  a.starRating = 4.0 + 0.5 * (n % 3);
  return a;
}

// Paints one part of a native ad: a backdrop that depends on the part, then an emoji in the
// middle. Any part other than "adChoices" and "image" gets a rounded tile in the product's colour.
std::shared_ptr<Texture2D> NativePicture(const std::string& part, glm::ivec2 size,
                                         const std::string& headline) {
  // A zero or negative size becomes 1 pixel and a huge one is cut to 4096, so the image always has
  // an area and its memory is bounded.
  const int w = std::clamp(size.x, 1, 4096), h = std::clamp(size.y, 1, 4096);
  const Product& p = ProductFor(headline);
  raster::Image img(w, h, Color::clear());
  raster::Canvas canvas(img);
  Color colour = Rgb(p.colour);
  Color light = Color::Lerp(colour, Color::white(), 0.6f);
  std::string emoji = p.emoji;
  float emojiShare = 0.7f;
  if (part == "adChoices") {
    canvas.DrawShape({raster::ShapeKind::Ellipse, Rgb(0xECEFF1)}, raster::Affine::Rect(0, 0, w, h));
    emoji = "ℹ️";
  } else if (part == "image") {
    // A soft band of the product's colour, its picture in the middle, a badge in the corner.
    for (int y = 0; y < h; ++y)
      canvas.FillRect({0, float(y), float(w), 1},
                      Color::Lerp(light, Color::white(), float(y) / float(std::max(h - 1, 1))));
    // The badge grows with the picture: a width of 600 gives about 84 x 27 pixels. The minimums of
    // 8 x 4 keep it visible on small ones, as at a width of 50.
    float bw = std::max(8.0f, w * 0.14f), bh = std::max(4.0f, bw * 0.32f);
    canvas.DrawShape({raster::ShapeKind::RoundedRect, Rgb(0xFFD54A), Color::clear(), 0, bh / 2},
                     raster::Affine::Rect(w * 0.03f, h * 0.05f, bw, bh));
    auto font = raster::Font::Default(std::max(4, int(bh * 0.6f)));
    // Without a usable font the badge stays as a plain coloured shape.
    if (font->Valid()) {
      raster::TextBox box{int(bw), int(bh), raster::HAlign::Center, raster::VAlign::Middle, false};
      raster::Image label = font->RenderBox("Test Ad", Rgb(0x5A3B00), box);
      canvas.DrawImage(label, raster::Affine::Rect(w * 0.03f, h * 0.05f, bw, bh));
    }
    emojiShare = 0.6f;
  } else {
    canvas.DrawShape(
        {raster::ShapeKind::RoundedRect, light, colour, std::max(1.0f, w * 0.03f), w * 0.2f},
        raster::Affine::Rect(0, 0, w, h));
  }
  // The emoji is a square measured on the shorter side: a 200 x 100 "image" part gives 100 * 0.6 =
  // 60 pixels. Below 2 pixels it is left out.
  float side = std::min(w, h) * emojiShare;
  if (side >= 2) {
    SpriteRef sprite = Resources::Load<Sprite>("emoji:" + emoji);
    // If the emoji's sprite can't be loaded, the backdrop alone is returned.
    if (sprite) {
      int px = int(std::lround(side));
      raster::Image pic = SpriteCatalogue::Picture(*sprite, px, px, float(px));
      canvas.DrawImage(pic, raster::Affine::Rect((w - side) / 2, (h - side) / 2, side, side));
    }
  }
  // The texture must have the same w and h as the image, because memcpy copies all of the image's
  // bytes without checking the room in pixels().
  auto tex = std::make_shared<Texture2D>(w, h);
  std::vector<uint8_t> rgba = img.ToStraightRgba();
  std::memcpy(tex->pixels().data(), rgba.data(), rgba.size());
  tex->name = "Test Ad " + part;
  return tex;
}

}  // namespace engine::sdk::local
