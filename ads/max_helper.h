// MaxHelper: the AppLovin MAX network's helper. Like the ironSource helper it keeps the
// network's ids, statuses and calling shape without an SDK: nothing is ever ready, shows fail
// at once, and its medium rectangle answers ShowNotAvailable.
#pragma once
#include <string>

#include "ads/ads_base.h"

class MaxHelper : public AdsBase<MaxHelper>, public IAdsBase {
 public:
  static constexpr AdMediation kMediation = AdMediation::MAX;

  std::string SDK_KEY;
  std::string interId;
  std::string rewardId;
  std::string bannerId;
  std::string appOpenUnitId;
  std::string mrecUnitId;
  bool BannerIsInit = false;
  bool tryLoadBanner = false;
  AdEvent rectangleStatus = AdEvent::None;
  std::string rectanglePlacementName = "default";
  bool MRecIsInit = false;
  bool rectangleIsReady = false;  // nothing sets it

  // Takes the platform's MAX ids from the settings.
  void Init(bool isDebug);
  bool InterIsReady() const { return false; }
  bool RewardIsReady() const { return false; }
  void ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                        const std::string& itemName);
  void ShowVideoRewarded(AdResultCallback onSuccess, const std::string& placementName,
                         const std::string& itemName);

  AdEvent StatusRectangle() const { return rectangleStatus; }
  void SetStatusRectangle(AdEvent value);
  void MrecShow();
  void MrecHide() {}
  void MRecInit();
  void MRecLoad();

  void RewardInit() override;
  void RewardLoad() override;
  void InterInit() override;
  void InterLoad() override;
  void RewardOnLoadFailed(const AdObject& obj) override;
  void RewardOnShowFailed(const AdObject& obj) override;
  void InterOnLoadFailed(const AdObject& obj) override;
  void InterOnShowFailed(const AdObject& obj) override;
  void RewardOnReady(const AdObject&) override {}
  void InterOnReady(const AdObject& obj) override;
  void BannerInit() override;
  void BannerLoad() override;
  void BannerShow() override {}
  void BannerHide() override {}
  void BannerDestroy() override;

  void OnBannerAdLoadedEvent();
  void OnBannerAdLoadFailedEvent() {}

 private:
  bool HasBannerId();
  engine::Routine IEInterShow(AdResultCallback onSuccess, std::string placementName,
                              std::string itemName);
  engine::Routine IERewardShow(AdResultCallback onSuccess, std::string placementName,
                               std::string itemName);
};
