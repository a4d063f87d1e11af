// IronHelper: the ironSource network's helper. It keeps the network's settings, statuses and
// calling shape but calls no SDK of its own: it never has an ad ready and every show it is
// asked for fails at once, so the facade's chains fall through to AdMob.
#pragma once
#include <ctime>
#include <string>

#include "ads/ads_base.h"

class IronHelper : public AdsBase<IronHelper>, public IAdsBase {
 public:
  static constexpr AdMediation kMediation = AdMediation::IRON;

  std::string appKey = "UnSupport";
  std::time_t dateTimeFirstLoadInterstitial = 0;  // read by nothing
  bool firstTimeLoadInterstitial = true;          // read by nothing
  bool BannerIsInit = true;
  bool tryLoadBanner = false;

  // Takes the app key and the retry limits from the settings.
  void Init(bool isDebug);
  bool InterIsReady() const { return false; }
  bool RewardIsReady() const { return false; }
  // Both answer ShowFailed before they return.
  void ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                        const std::string& itemName);
  void ShowVideoRewarded(AdResultCallback onSuccess, const std::string& placementName,
                         const std::string& itemName);
  // Moves the banner for the rest of the run and sets it up again 1.5 s later.
  void BannerPosition(BannerPos pos);

  void RewardInit() override {}
  void RewardLoad() override {}
  void RewardOnLoadFailed(const AdObject& obj) override;
  void RewardOnShowFailed(const AdObject& obj) override;
  void InterInit() override {}
  void InterLoad() override {}
  void InterOnLoadFailed(const AdObject& obj) override;
  void InterOnShowFailed(const AdObject& obj) override;
  void RewardOnReady(const AdObject&) override {}
  void InterOnReady(const AdObject&) override {}
  void BannerInit() override;
  void BannerLoad() override;
  void BannerShow() override;
  void BannerHide() override;
  void BannerDestroy() override;

  // The network's banner events (nothing wires them without its SDK).
  void OnBannerAdLoaded();
  void OnBannerAdLoadFailed();
  void OnBannerAdShowSuccess();

  void Awake() override;

 private:
  engine::Routine IEInterShow(AdResultCallback onSuccess, std::string placementName,
                              std::string itemName);
  engine::Routine IERewardShow(AdResultCallback onSuccess, std::string placementName,
                               std::string itemName);
  engine::Routine IEBannerInit();
};
