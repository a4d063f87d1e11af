/*
 * Plays a banner's life from a script: a load is answered after a delay, then impressions, clicks
 * and paid values follow on timers. Each timer hands its event to DeliverEvent, which picks the
 * thread, and the view's state is checked again just before the handlers run. A load counter and
 * the destroyed flag decide whether a pending event still counts. A global list of weak pointers
 * lets the drawn test banners find the views without keeping them alive.
 */
#include "engine/sdk/admob/banner_view.h"

#include "engine/core/engine.h"
#include "engine/core/main_queue.h"
#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/local/local_ads.h"
#include "engine/sdk/local/local_overlay.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::admob {
namespace {
std::mutex g_viewsMutex;
std::vector<std::weak_ptr<BannerView>> g_views;
ENGINE_STATIC_RESET(sdk_admob_banners, {
  std::lock_guard<std::mutex> lock(g_viewsMutex);
  g_views.clear();
});

void Remember(const std::shared_ptr<BannerView>& v) {
  {
    // The inner scope releases the list before the overlay is called. Dropping expired entries on
    // each creation keeps the list from growing with views the game has let go.
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    std::erase_if(g_views, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    g_views.push_back(v);
  }
  // The drawn banners live on the overlay: it must be there when the view first shows.
  if (IsLocal() && IsMainThread()) local::Overlay::Ensure();
}

AdSize Resolve(AdSize s) {
  // Done once, in the constructor. size_ is not written afterwards, which is why it is read
  // without the mutex.
  if (s.width == AdSize::FullWidth) s.width = MobileAds::Utils::GetDeviceSafeWidth();
  return s;
}
std::string SizeText(const AdSize& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) +
         (s.type == AdSize::Type::AnchoredAdaptive ? " adaptive" : "");
}
}  // namespace

BannerView::BannerView(Passkey, std::string adUnitId, AdSize size, AdPosition position,
                       glm::ivec2 custom)
    : adUnitId_(std::move(adUnitId)), size_(Resolve(size)), position_(position), custom_(custom) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
  // The view must be owned by a shared_ptr, because LoadAd and ReportClick call shared_from_this.
  // The record below uses v->size_, so it shows the resolved width and not -1.
  auto v = std::make_shared<BannerView>(Passkey{}, adUnitId, size, position, glm::ivec2(0));
  Remember(v);
  Recorder::Record(
      "admob", "BannerView.Create",
      {{"adUnitId", adUnitId}, {"size", SizeText(v->size_)}, {"position", ToString(position)}});
  return v;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, int x,
                                               int y) {
  auto v =
      std::make_shared<BannerView>(Passkey{}, adUnitId, size, AdPosition::Custom, glm::ivec2(x, y));
  Remember(v);
  Recorder::Record("admob", "BannerView.Create",
                   {{"adUnitId", adUnitId},
                    {"size", SizeText(v->size_)},
                    {"position", std::to_string(x) + "," + std::to_string(y)}});
  return v;
}

void BannerView::LoadAd(const AdRequest& request) {
  Recorder::Record("admob", "BannerView.LoadAd",
                   {{"adUnitId", adUnitId_},
                    {"size", SizeText(size_)},
                    {"extras", detail::ExtrasText(request)},
                    {"initialized", MobileAds::IsInitialized() ? "true" : "false"}},
                   detail::ConsentAllows());
  // The request is recorded even for a destroyed view, but it takes no scripted answer and raises
  // no event.
  if (destroyed_) return;
  int load;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    load = ++loads_;
  }
  auto self = shared_from_this();
  // Tells whether this load is still the newest on a live view. After two quick calls the first
  // holds 1 while loads_ is 2, so its events are dropped. The lock is released before any handler
  // runs, so a handler may itself call LoadAd or Destroy.
  auto current = [self, load] {
    std::lock_guard<std::mutex> lock(self->mutex_);
    return !self->destroyed_ && self->loads_ == load;
  };
  if (detail::InvalidUnitId(adUnitId_)) {
    auto err = detail::InvalidUnitIdError(adUnitId_);
    SdkThreads::After(0, [self, err, current] {
      detail::DeliverEvent([self, err, current] {
        if (current()) self->OnBannerAdLoadFailed.Invoke(*err);
      });
    });
    return;
  }
  if (IsLocal()) local::NoteUnitId(adUnitId_, AdFormat::Banner);
  auto answer = detail::NextLoad(adUnitId_);
  // No event comes from this load, yet the counter has already moved on, so an older pending load
  // is silenced too.
  if (answer->never) return;
  SdkThreads::After(answer->delay, [self, answer, current] {
    // Checked here so that an outdated load cannot change loaded_, and again at delivery because
    // the view may be destroyed or reloaded in between.
    if (!current()) return;
    if (IsLocal()) local::Overlay::Ensure();
    if (answer->error) {
      // A failed reload also takes a visible banner off the screen. Until the answer comes,
      // loaded_ keeps its earlier value, so a reloading banner stays visible.
      self->loaded_ = false;
      auto err = detail::LoadError(*answer->error, self->adUnitId_);
      detail::DeliverEvent([self, err, current] {
        if (current()) self->OnBannerAdLoadFailed.Invoke(*err);
      });
      return;
    }
    self->loaded_ = true;
    detail::DeliverEvent([self, current] {
      if (current()) self->OnBannerAdLoaded.Invoke();
    });
    // What happens to a shown banner counts from its load: it is on screen unless hidden.
    std::vector<AdOutcome> outcomes =
        answer->show ? *answer->show : detail::DefaultOutcomes(AdFormat::Banner);
    double at = 0;
    for (const AdOutcome& o : outcomes) {
      // Each delay counts from the outcome before it: delays of 1, 2 and 0.5 fire at 1, 3 and 3.5
      // after the load.
      at += o.delay;
      SdkThreads::After(at, [self, o, current] {
        detail::DeliverEvent([self, o, current] {
          if (!current()) return;
          switch (o.kind) {
            case AdOutcomeKind::Impression:
              self->OnAdImpressionRecorded.Invoke();
              break;
            case AdOutcomeKind::Clicked:
              self->OnAdClicked.Invoke();
              break;
            case AdOutcomeKind::Paid:
              self->OnAdPaid.Invoke(AdValue{o.valueMicros, o.currency, o.precision});
              break;
            default:
              break;  // a banner is not opened, closed or rewarded
          }
        });
      });
    }
  });
}

void BannerView::Show() {
  Recorder::Record("admob", "BannerView.Show", {{"adUnitId", adUnitId_}});
  hidden_ = false;
}

void BannerView::Hide() {
  Recorder::Record("admob", "BannerView.Hide", {{"adUnitId", adUnitId_}});
  // Loading does not touch this flag, so a view hidden before its load finishes stays hidden until
  // Show.
  hidden_ = true;
}

void BannerView::Destroy() {
  Recorder::Record("admob", "BannerView.Destroy", {{"adUnitId", adUnitId_}});
  std::lock_guard<std::mutex> lock(mutex_);
  // Nothing sets this back, so the view cannot be used again. Events already on a timer still
  // fire, but their checks drop them.
  destroyed_ = true;
}

void BannerView::SetPosition(AdPosition position) {
  Recorder::Record("admob", "BannerView.SetPosition",
                   {{"adUnitId", adUnitId_}, {"position", ToString(position)}});
  std::lock_guard<std::mutex> lock(mutex_);
  // custom_ keeps its last point, so passing Custom here returns the banner to that point.
  position_ = position;
}

void BannerView::SetPosition(int x, int y) {
  Recorder::Record(
      "admob", "BannerView.SetPosition",
      {{"adUnitId", adUnitId_}, {"position", std::to_string(x) + "," + std::to_string(y)}});
  std::lock_guard<std::mutex> lock(mutex_);
  position_ = AdPosition::Custom;
  custom_ = {x, y};
}

void BannerView::ReportClick() {
  auto self = shared_from_this();
  // Goes through DeliverEvent so that handlers run where the scripted clicks do. A tap belongs to
  // no particular load, so only Destroy cancels it.
  detail::DeliverEvent([self] {
    if (!self->destroyed_) self->OnAdClicked.Invoke();
  });
}

// With a scale of 2.5, a width of 320 units gives 800 pixels.
float BannerView::GetWidthInPixels() const { return float(size_.width) * detail::ScreenScale(); }
float BannerView::GetHeightInPixels() const { return float(size_.height) * detail::ScreenScale(); }

AdSize BannerView::size() const { return size_; }

AdPosition BannerView::position() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return position_;
}

glm::ivec2 BannerView::customPosition() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return custom_;
}

namespace detail {
// Returns strong pointers, so the views outlive the lock while the caller uses them. Destroyed
// views are included as long as something still holds them; callers tell them apart by IsVisible
// or IsDestroyed.
std::vector<std::shared_ptr<BannerView>> LiveBanners() {
  std::lock_guard<std::mutex> lock(g_viewsMutex);
  std::vector<std::shared_ptr<BannerView>> out;
  for (auto& w : g_views)
    if (auto v = w.lock()) out.push_back(std::move(v));
  return out;
}
}  // namespace detail

}  // namespace engine::sdk::admob
