// The full-screen formats: interstitial, rewarded, rewarded interstitial and app-open.
//
//   InterstitialAd::Load(id, AdRequest{}, [](std::shared_ptr<InterstitialAd> ad,
//                                            std::shared_ptr<LoadAdError> error) { ... });
//   ad->OnAdFullScreenContentClosed += [] { ... };
//   if (ad->CanShowAd()) ad->Show();
//
// Load callbacks and events arrive on the network's worker thread, or through the engine's
// main-thread queue once MobileAds::SetRaiseAdEventsOnMainThread(true) was called.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/sdk/admob/ad_types.h"
#include "engine/sdk/sdk_event.h"

namespace engine::sdk {
struct AdLoadAnswer;
struct AdOutcome;
}  // namespace engine::sdk

namespace engine::sdk::admob {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, Native };
std::string ToString(AdFormat f);

using RewardCallback = std::function<void(std::optional<Reward>)>;  // none: no reward came

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;

  bool CanShowAd() const;  // loaded, not shown yet, not expired, not destroyed
  void Destroy();          // no event arrives after this
  std::shared_ptr<const ResponseInfo> GetResponseInfo() const { return responseInfo_; }
  const std::string& GetAdUnitID() const { return adUnitId_; }
  AdFormat format() const { return format_; }

  Event<const AdValue&> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<const AdError&> OnAdFullScreenContentFailed;

  // Stand-in state, for tests.
  bool IsDestroyed() const { return destroyed_; }
  bool IsShowing() const { return showing_; }

  // The stand-in's side: one outcome raised on the ad's usual thread, now (the local mode's
  // drawn ad reports what the user did with it). Nothing after Destroy.
  void RaiseOutcome(const AdOutcome& o, const RewardCallback& onReward = nullptr);

  struct Passkey {};  // construction goes through Load
  FullScreenAd(Passkey, AdFormat format, std::string adUnitId);

 protected:
  using Loaded = std::function<void(std::shared_ptr<FullScreenAd>, std::shared_ptr<LoadAdError>)>;
  static void LoadFormat(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                         Loaded done);
  void ShowWithReward(const char* operation, RewardCallback onReward);

 private:
  void RunOutcomes(const AdLoadAnswer& answer, RewardCallback onReward);
  AdFormat format_;
  std::string adUnitId_;
  std::shared_ptr<const ResponseInfo> responseInfo_;
  std::shared_ptr<const AdLoadAnswer> answer_;
  std::atomic<bool> expired_{false}, shown_{false}, destroyed_{false}, showing_{false};
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<InterstitialAd>, std::shared_ptr<LoadAdError>)>;
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show();
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<RewardedAd>, std::shared_ptr<LoadAdError>)>;
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show(RewardCallback userEarnedRewardCallback);
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::shared_ptr<LoadAdError>)>;
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show(RewardCallback userEarnedRewardCallback);
};

class AppOpenAd : public FullScreenAd {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<AppOpenAd>, std::shared_ptr<LoadAdError>)>;
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show();
};

}  // namespace engine::sdk::admob
