// AdsBase: the common base of the network helpers (AdMob, ironSource, MAX): per-format
// statuses whose changes feed the facade's status funnel, the show in progress with its result
// callback, and the shared show, load-failure, show-failure, close and success handling with
// the timed retry schedule (5 s, 10 s, 15 s). IAdsBase is the rest of what a helper offers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/sdk/admob/ad_types.h"

// What a network handed to its event: an error, or nothing.
using AdObject = std::shared_ptr<const engine::sdk::admob::AdError>;

class IAdsBase {
 public:
  virtual ~IAdsBase() = default;
  virtual void RewardOnReady(const AdObject& obj) = 0;
  virtual void InterOnReady(const AdObject& obj) = 0;
  virtual void BannerInit() = 0;
  virtual void BannerLoad() = 0;
  virtual void BannerShow() = 0;
  virtual void BannerHide() = 0;
  virtual void BannerDestroy() = 0;
};

// Calls a result callback when there is one; a throwing caller is logged, the helper goes on.
void CallResult(const AdResultCallback& callback, AdEvent adEvent, AdType adType);

template <class T>
class AdsBase : public engine::Behaviour {
 public:
  AdsBase() : mediation(T::kMediation) {}

  AdMediation mediation;
  AdEvent rewardStatus = AdEvent::None;
  AdResultCallback onRewardShowSuccess;
  std::string rewardPlacementName = "default";
  std::string rewardItemName = "default";
  std::string adRewardUnitId;
  bool IsInitReward = false;
  int32_t rewardReloadMax = 3;
  int32_t rewardReloadCount = 0;
  AdEvent interStatus = AdEvent::None;
  AdResultCallback onInterShowSuccess;
  std::string interPlacemenetName = "default";
  std::string interItemName = "default";
  std::string adInterAdUnitId;
  bool IsInitInter = false;
  int32_t interReloadMax = 3;
  int32_t interReloadCount = 0;
  AdEvent bannerStatus = AdEvent::None;
  std::string bannerPlacemenetName = "default";
  std::string bannerItemName = "default";
  std::string bannerAdUnitId;
  int32_t bannerReloadMax = 3;
  int32_t bannerReloadCount = 0;

  std::string TAG() const;  // the network's name and a blank

  // Writing an equal value does nothing; a new one is stored and reported once.
  AdEvent StatusReward() const { return rewardStatus; }
  void SetStatusReward(AdEvent value);
  AdEvent StatusInter() const { return interStatus; }
  void SetStatusInter(AdEvent value);
  AdEvent StatusBanner() const { return bannerStatus; }
  void SetStatusBanner(AdEvent value);

  virtual void RewardInit() = 0;
  virtual void RewardLoad() = 0;
  virtual void RewardOnLoadFailed(const AdObject& obj);
  virtual void RewardOnShowFailed(const AdObject& obj);
  virtual void RewardOnClose(const AdObject& obj, std::function<void()> actionOnClose);
  virtual void RewardOnShowSuscess(const AdObject& obj);
  virtual void InterInit() = 0;
  virtual void InterLoad() = 0;
  virtual void InterOnLoadFailed(const AdObject& obj);
  virtual void InterOnShowFailed(const AdObject& obj);
  virtual void InterOnShowSuscess(const AdObject& obj);
  virtual void InterOnClose(const AdObject& obj, std::function<void()> actionOnClose);

  // The common start of a show: status Show, the caller hears (Show, format), 0.5 s of game
  // time, then the game pauses until this show's close or failure resumes it.
  engine::Routine RewardShow(AdResultCallback result);
  engine::Routine InterShow(AdResultCallback status);

 protected:
  // A show request that ends without a show reports its end even when the status already
  // holds that value, so the facade never stays at ShowRequest.
  void EndRewardShow(AdEvent value);
  void EndInterShow(AdEvent value);
  // The pause taken by the format's current show (0: none).
  uint64_t rewardPauseOwner = 0;
  uint64_t interPauseOwner = 0;

 private:
  void ReportReward();
  void ReportInter();
};

class IronHelper;
class MaxHelper;
class AdmobHelper;
extern template class AdsBase<IronHelper>;
extern template class AdsBase<MaxHelper>;
extern template class AdsBase<AdmobHelper>;
