/*
 * Runs the load and the single showing of the full-screen formats from scripted answers. Each Load
 * goes through LoadFormat, which after the scripted delay builds the ad of the right class, or an
 * error, and hands it to the callback. Show goes through ShowWithReward, which refuses an ad that
 * is used up or expired, then either has it drawn in local mode or plays its outcomes on timers.
 * The flags on the ad link these steps, and the destroyed flag is read again at delivery, since
 * the game may destroy the ad while events are pending.
 */
#include "engine/sdk/admob/full_screen_ad.h"

#include "engine/core/main_queue.h"
#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/local/local_ads.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::admob {
namespace {
// These names also form the recorded operation names, such as "RewardedAd.Show", so changing one
// changes the record.
const char* ClassName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "InterstitialAd";
    case AdFormat::Rewarded:
      return "RewardedAd";
    case AdFormat::RewardedInterstitial:
      return "RewardedInterstitialAd";
    case AdFormat::AppOpen:
      return "AppOpenAd";
    case AdFormat::Banner:
      return "BannerView";
    case AdFormat::Native:
      return "NativeAd";
  }
  return "?";
}

// The class made here must match the format, because the Load methods cast the result without a
// runtime check.
std::shared_ptr<FullScreenAd> Make(AdFormat f, const std::string& id) {
  FullScreenAd::Passkey k;
  switch (f) {
    case AdFormat::Rewarded:
      return std::make_shared<RewardedAd>(k, f, id);
    case AdFormat::RewardedInterstitial:
      return std::make_shared<RewardedInterstitialAd>(k, f, id);
    case AdFormat::AppOpen:
      return std::make_shared<AppOpenAd>(k, f, id);
    default:
      return std::make_shared<InterstitialAd>(k, f, id);
  }
}
}  // namespace

std::string ToString(AdFormat f) { return ClassName(f); }

FullScreenAd::FullScreenAd(Passkey, AdFormat format, std::string adUnitId)
    : format_(format), adUnitId_(std::move(adUnitId)) {}

// Closing an ad does not clear shown_, so each ad can be shown once and the next showing needs a
// new load.
bool FullScreenAd::CanShowAd() const { return !expired_ && !shown_ && !destroyed_; }

void FullScreenAd::Destroy() {
  Recorder::Record("admob", std::string(ClassName(format_)) + ".Destroy",
                   {{"adUnitId", adUnitId_}});
  // Outcomes still on timers are dropped by RaiseOutcome from here on, so the game gets no closed
  // event for an ad it destroys while showing.
  destroyed_ = true;
  showing_ = false;
}

void FullScreenAd::LoadFormat(AdFormat format, const std::string& adUnitId,
                              const AdRequest& request, Loaded done) {
  Recorder::Record("admob", std::string(ClassName(format)) + ".Load",
                   {{"adUnitId", adUnitId},
                    {"extras", detail::ExtrasText(request)},
                    {"initialized", MobileAds::IsInitialized() ? "true" : "false"}},
                   detail::ConsentAllows());
  // Tested before NextLoad, so a refused id takes no scripted answer.
  if (detail::InvalidUnitId(adUnitId)) {
    auto err = detail::InvalidUnitIdError(adUnitId);
    SdkThreads::After(0,
                      [done, err] { detail::DeliverEvent([done, err] { done(nullptr, err); }); });
    return;
  }
  if (IsLocal()) local::NoteUnitId(adUnitId, format);
  auto answer = detail::NextLoad(adUnitId);
  // The callback is never called for such a load, which lets a game test its own timeout.
  if (answer->never) return;
  SdkThreads::After(answer->delay, [format, adUnitId, answer, done] {
    if (answer->error) {
      auto err = detail::LoadError(*answer->error, adUnitId);
      detail::DeliverEvent([done, err] { done(nullptr, err); });
      return;
    }
    auto ad = Make(format, adUnitId);
    // The answer stays with the ad because its show part is needed later, in ShowWithReward. Both
    // fields are set before the callback can see the ad.
    ad->answer_ = answer;
    ad->responseInfo_ = detail::NewResponse();
    // A negative value means the ad does not expire. The time counts from the end of the load, not
    // from the callback.
    if (answer->expireAfter >= 0) {
      // A weak pointer, so that a long expiry timer does not keep alive an ad the game has
      // dropped. Expiry only blocks a later Show; outcomes already running play on.
      std::weak_ptr<FullScreenAd> weak = ad;
      SdkThreads::After(answer->expireAfter, [weak] {
        if (auto a = weak.lock()) a->expired_ = true;
      });
    }
    detail::DeliverEvent([done, ad] { done(ad, nullptr); });
  });
}

void FullScreenAd::ShowWithReward(const char* operation, RewardCallback onReward) {
  Recorder::Record("admob", std::string(ClassName(format_)) + "." + operation,
                   {{"adUnitId", adUnitId_}});
  if (destroyed_) return;
  if (!CanShowAd()) {
    auto self = shared_from_this();
    // Destroyed ads have left above, so the ad was shown or has expired; one that is both reports
    // that it was shown. The text is chosen now, before the flags can change again. showing_ is
    // left alone, so a second Show does not disturb a showing in progress.
    std::string why = shown_ ? "The ad has already been shown." : "The ad has expired.";
    SdkThreads::After(0, [self, why] {
      detail::DeliverEvent([self, why] {
        if (!self->destroyed_) self->OnAdFullScreenContentFailed.Invoke(AdError(1, why));
      });
    });
    return;
  }
  // Set before any outcome runs, so a Show called from an event handler is refused. An ad whose
  // showing fails is used up as well.
  shown_ = true;
  showing_ = true;
  // Local mode: the ad is drawn and the user closes it (a show scripted to fail still fails).
  if (IsLocal() && !local::FailsBeforeOpening(*answer_)) {
    local::ShowFullScreenAd(shared_from_this(), answer_, std::move(onReward));
    return;
  }
  RunOutcomes(*answer_, std::move(onReward));
}

void FullScreenAd::RunOutcomes(const AdLoadAnswer& answer, RewardCallback onReward) {
  // A script without a show part gets the format's default outcomes, while an empty list gives a
  // showing with no events.
  std::vector<AdOutcome> outcomes = answer.show ? *answer.show : detail::DefaultOutcomes(format_);
  auto self = shared_from_this();
  double at = 0;
  for (const AdOutcome& o : outcomes) {
    // Delays add up: outcomes with delays 0, 0.5, 5 and 1 fire at 0, 0.5, 5.5 and 6.5 after Show.
    // All timers are set at once and each holds the ad, so the game may drop its own pointer after
    // Show.
    at += o.delay;
    // Each outcome is delivered in order; what the game destroyed hears no more.
    SdkThreads::After(at, [self, o, onReward] { self->RaiseOutcome(o, onReward); });
  }
}

void FullScreenAd::RaiseOutcome(const AdOutcome& o, const RewardCallback& onReward) {
  auto self = shared_from_this();
  detail::DeliverEvent([self, o, onReward] {
    if (self->destroyed_) return;
    switch (o.kind) {
      case AdOutcomeKind::Opened:
        self->OnAdFullScreenContentOpened.Invoke();
        break;
      case AdOutcomeKind::Impression:
        self->OnAdImpressionRecorded.Invoke();
        break;
      case AdOutcomeKind::Clicked:
        self->OnAdClicked.Invoke();
        break;
      case AdOutcomeKind::Paid:
        self->OnAdPaid.Invoke(AdValue{o.valueMicros, o.currency, o.precision});
        break;
      case AdOutcomeKind::Earned:
        // The reward goes to the callback given to Show, not to an event. With noReward the
        // callback still runs, but with an empty optional. Formats shown without a callback skip
        // this outcome.
        if (onReward)
          onReward(o.noReward ? std::nullopt : std::optional(Reward{o.rewardType, o.rewardAmount}));
        break;
      case AdOutcomeKind::Closed:
        // Cleared before the event, so a handler already finds the ad no longer showing.
        self->showing_ = false;
        self->OnAdFullScreenContentClosed.Invoke();
        break;
      case AdOutcomeKind::Failed:
        self->showing_ = false;
        self->OnAdFullScreenContentFailed.Invoke(AdError(o.error.code, o.error.message));
        break;
    }
  });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback callback) {
  LoadFormat(AdFormat::Interstitial, adUnitId, request,
             [callback](std::shared_ptr<FullScreenAd> ad, std::shared_ptr<LoadAdError> e) {
               // A failed load passes a null ad, which the cast leaves null, so the callback tells
               // failure by the missing ad or the error. An empty callback is allowed; the load
               // still runs.
               if (callback) callback(std::static_pointer_cast<InterstitialAd>(ad), e);
             });
}
void InterstitialAd::Show() { ShowWithReward("Show", nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback callback) {
  LoadFormat(AdFormat::Rewarded, adUnitId, request,
             [callback](std::shared_ptr<FullScreenAd> ad, std::shared_ptr<LoadAdError> e) {
               if (callback) callback(std::static_pointer_cast<RewardedAd>(ad), e);
             });
}
void RewardedAd::Show(RewardCallback userEarnedRewardCallback) {
  ShowWithReward("Show", std::move(userEarnedRewardCallback));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback callback) {
  LoadFormat(AdFormat::RewardedInterstitial, adUnitId, request,
             [callback](std::shared_ptr<FullScreenAd> ad, std::shared_ptr<LoadAdError> e) {
               if (callback) callback(std::static_pointer_cast<RewardedInterstitialAd>(ad), e);
             });
}
void RewardedInterstitialAd::Show(RewardCallback userEarnedRewardCallback) {
  ShowWithReward("Show", std::move(userEarnedRewardCallback));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
  LoadFormat(AdFormat::AppOpen, adUnitId, request,
             [callback](std::shared_ptr<FullScreenAd> ad, std::shared_ptr<LoadAdError> e) {
               if (callback) callback(std::static_pointer_cast<AppOpenAd>(ad), e);
             });
}
// There is no reward callback, so an Earned outcome in the script has no effect.
void AppOpenAd::Show() { ShowWithReward("Show", nullptr); }

}  // namespace engine::sdk::admob
