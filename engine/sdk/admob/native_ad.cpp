/*
 * Plays scripted native ads. LoadAd takes the next answer for its ad unit and, after the answer's
 * delay, raises either an error or a NativeAd holding that answer's texts and pictures.
 * Registering the first game object with the ad starts its outcomes: impressions and clicks are
 * raised on the loader, payments on the ad itself. All these events are posted to the network's
 * worker thread, so handlers must not assume the main thread.
 */
#include "engine/sdk/admob/native_ad.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/main_queue.h"
#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/local/local_ads.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::admob {
namespace {
// RGBA8 words, bytes R, G, B, A in memory.
constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b) {
  // Red sits in the lowest byte and alpha is fully opaque: Rgba(64, 160, 230) gives 0xFFE6A040.
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFFu << 24;
}
// No size means the ad lacks this picture, and the getters then return null.
std::shared_ptr<Texture2D> Picture(const std::optional<glm::ivec2>& size, uint32_t fill) {
  if (!size) return nullptr;
  return std::make_shared<Texture2D>(size->x, size->y, fill);
}
// The add-on answers on its own thread, whatever the main-thread switch says.
void DeliverNative(std::function<void()> fn) { SdkThreads::AdMob().Post(std::move(fn)); }
}  // namespace

NativeAd::NativeAd(Passkey, std::string adUnitId, std::shared_ptr<const AdLoadAnswer> answer,
                   std::weak_ptr<AdLoader> loader)
    : adUnitId_(std::move(adUnitId)), answer_(std::move(answer)), loader_(std::move(loader)) {
  // Read through the member: the parameter answer was moved from in the initialiser list and is
  // now null.
  const NativeAssets& a = answer_->native;
  // The drawn pictures need the main thread. An ad built on another thread gets plain fills of the
  // same sizes below, even in local mode.
  if (IsLocal() && IsMainThread()) {
    // Pictures a tester can tell apart, matching the ad's texts.
    if (a.icon) icon_ = local::NativePicture("icon", *a.icon, a.headline);
    if (a.adChoices) adChoices_ = local::NativePicture("adChoices", *a.adChoices, a.headline);
    for (auto& s : a.images) images_.push_back(local::NativePicture("image", s, a.headline));
    return;
  }
  icon_ = Picture(a.icon, Rgba(64, 160, 230));
  adChoices_ = Picture(a.adChoices, Rgba(230, 230, 230));
  for (auto& s : a.images) images_.push_back(Picture(s, Rgba(250, 200, 80)));
}

std::string NativeAd::GetHeadlineText() const { return answer_->native.headline; }
std::string NativeAd::GetBodyText() const { return answer_->native.body; }
std::string NativeAd::GetAdvertiserText() const { return answer_->native.advertiser; }
std::string NativeAd::GetCallToActionText() const { return answer_->native.callToAction; }
std::string NativeAd::GetStore() const { return answer_->native.store; }
std::string NativeAd::GetPrice() const { return answer_->native.price; }
// NaN compares unequal to everything, itself included, so callers must test with std::isnan.
double NativeAd::GetStarRating() const {
  return answer_->native.starRating.value_or(std::numeric_limits<double>::quiet_NaN());
}
std::shared_ptr<Texture2D> NativeAd::GetIconTexture() const { return icon_; }
std::shared_ptr<Texture2D> NativeAd::GetAdChoicesLogoTexture() const { return adChoices_; }
std::vector<std::shared_ptr<Texture2D>> NativeAd::GetImageTextures() const { return images_; }

// Takes the object unless it is null, the ad is destroyed or the script lists the part in refuse.
// Refused attempts are recorded too, but leave the ad unchanged and do not start its outcomes.
bool NativeAd::Register(const std::string& part, GameObject* go) {
  const auto& refuse = answer_->native.refuse;
  bool ok = go && !destroyed_ && std::find(refuse.begin(), refuse.end(), part) == refuse.end();
  Recorder::Record("admob", "NativeAd.Register",
                   {{"adUnitId", adUnitId_},
                    {"part", part},
                    {"object", go ? go->name : ""},
                    {"registered", ok ? "true" : "false"}});
  if (!ok) return false;
  // The flag is tested and set under one lock, so the outcomes start once however many parts are
  // registered.
  bool first;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    registered_[part] = go;
    first = !outcomesStarted_;
    outcomesStarted_ = true;
  }
  if (first) StartOutcomes();
  return true;
}

bool NativeAd::RegisterIconImageGameObject(GameObject* go) { return Register("icon", go); }
bool NativeAd::RegisterHeadlineTextGameObject(GameObject* go) { return Register("headline", go); }
bool NativeAd::RegisterBodyTextGameObject(GameObject* go) { return Register("body", go); }
bool NativeAd::RegisterCallToActionGameObject(GameObject* go) {
  return Register("callToAction", go);
}
bool NativeAd::RegisterAdChoicesLogoGameObject(GameObject* go) { return Register("adChoices", go); }
bool NativeAd::RegisterAdvertiserTextGameObject(GameObject* go) {
  return Register("advertiser", go);
}
bool NativeAd::RegisterStoreGameObject(GameObject* go) { return Register("store", go); }
bool NativeAd::RegisterPriceGameObject(GameObject* go) { return Register("price", go); }
bool NativeAd::RegisterImageGameObjects(const std::vector<GameObject*>& gos) {
  // Without this, an empty list would report success although nothing was registered.
  if (gos.empty()) return false;
  bool all = true;
  // Register stands before "&& all" on purpose: the other way round, one refusal would skip all
  // the objects after it.
  for (GameObject* go : gos) all = Register("image", go) && all;
  return all;
}

// The ad counts as shown once a part of it is on screen: its outcomes start then.
void NativeAd::StartOutcomes() {
  // A scripted but empty list means no events at all; only a missing list falls back to the
  // default single impression.
  std::vector<AdOutcome> outcomes =
      answer_->show ? *answer_->show : detail::DefaultOutcomes(AdFormat::Native);
  // The scheduled jobs own the ad through self, so it lives until its last outcome even if the
  // game lets go of it.
  auto self = shared_from_this();
  double at = 0;
  for (const AdOutcome& o : outcomes) {
    // Each delay counts from the outcome before it: delays of 1 and 2 fire at 1 and 3.
    at += o.delay;
    SdkThreads::After(at, [self, o] {
      DeliverNative([self, o] {
        // Tested at delivery, because outcomes scheduled before Destroy still arrive here and must
        // be dropped.
        if (self->destroyed_) return;
        // The ad holds its loader weakly. Once the loader is gone, impressions and clicks are
        // dropped, while payments still reach the ad's own event.
        auto loader = self->loader_.lock();
        switch (o.kind) {
          case AdOutcomeKind::Impression:
            if (loader) loader->OnNativeAdImpression.Invoke();
            break;
          case AdOutcomeKind::Clicked:
            if (loader) loader->OnNativeAdClicked.Invoke();
            break;
          case AdOutcomeKind::Paid:
            self->OnPaidEvent.Invoke(
                AdValueEventArgs{AdValue{o.valueMicros, o.currency, o.precision}});
            break;
          default:
            break;  // a native ad is not opened, closed or rewarded
        }
      });
    });
  }
}

// Only sets the flag that Register and the scheduled outcomes test; texts, textures and registered
// objects stay readable.
void NativeAd::Destroy() {
  Recorder::Record("admob", "NativeAd.Destroy", {{"adUnitId", adUnitId_}});
  destroyed_ = true;
}

// Returns a copy, so the caller can walk it without holding the lock.
std::map<std::string, Ref<GameObject>> NativeAd::registered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return registered_;
}

AdLoader::AdLoader(Passkey, std::string adUnitId, bool native)
    : adUnitId_(std::move(adUnitId)), native_(native) {}

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
  Recorder::Record("admob", "AdLoader.Build",
                   {{"adUnitId", adUnitId_}, {"native", native_ ? "true" : "false"}});
  return std::make_shared<AdLoader>(Passkey{}, adUnitId_, native_);
}

// May be called again on the same loader: each valid call takes the unit's next scripted answer.
// The consent state is passed to the recorder but does not stop the load.
void AdLoader::LoadAd(const AdRequest& request) {
  Recorder::Record("admob", "AdLoader.LoadAd",
                   {{"adUnitId", adUnitId_},
                    {"extras", detail::ExtrasText(request)},
                    {"initialized", MobileAds::IsInitialized() ? "true" : "false"}},
                   detail::ConsentAllows());
  // Keeps the loader alive until its answer arrives, even if the caller drops it straight after
  // this call.
  auto self = shared_from_this();
  auto fail = [self](std::shared_ptr<LoadAdError> err) {
    DeliverNative([self, err] { self->OnAdFailedToLoad.Invoke(AdFailedToLoadEventArgs{err}); });
  };
  // Refused before NextLoad, so an invalid request does not use up a scripted answer.
  if (detail::InvalidUnitId(adUnitId_) || !native_) {
    auto err = native_
                   ? detail::InvalidUnitIdError(adUnitId_)
                   : std::make_shared<LoadAdError>(1, "Invalid request: no ad format asked for");
    SdkThreads::After(0, [fail, err] { fail(err); });
    return;
  }
  if (IsLocal()) local::NoteUnitId(adUnitId_, AdFormat::Native);
  auto answer = detail::NextLoad(adUnitId_);
  // Neither event will come, yet this load has been counted, so the next one takes the following
  // answer.
  if (answer->never) return;
  SdkThreads::After(answer->delay, [self, answer, fail] {
    if (answer->error) {
      fail(detail::LoadError(*answer->error, self->adUnitId_));
      return;
    }
    // Built only once the delay is over. The loader is passed as a weak pointer, so a kept ad does
    // not keep its loader alive.
    auto ad = std::make_shared<NativeAd>(NativeAd::Passkey{}, self->adUnitId_, answer, self);
    DeliverNative([self, ad] { self->OnNativeAdLoaded.Invoke(NativeAdEventArgs{ad}); });
  });
}

}  // namespace engine::sdk::admob
