// AdmobHelper: the helper of AdMob, the network that really serves ads. It starts the SDK
// behind the consent gate and drives the full-screen formats: interstitial, rewarded and
// rewarded interstitial, each with a per-platform list of unit ids rotated on load failures,
// timed retries, and show routines that hook the SDK's events to the common handlers.
//
// Nothing is started, loaded or shown while the consent service does not allow ad requests.
// SDK callbacks are handled on the main thread whatever thread they arrive on.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_base.h"
#include "engine/core/math.h"
#include "engine/sdk/admob/banner_view.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"

class AdmobAppOpen;
class AdmobMrec;

class AdmobHelper : public AdsBase<AdmobHelper>, public IAdsBase {
 public:
  static constexpr AdMediation kMediation = AdMediation::ADMOB;

  std::string appKey = "UnSupport";  // read by nothing
  static float DeviceScalePixel;
  static float DeviceSafeWidthPixel;
  static float DeviceSafeHeightPixel;
  bool isInit = false;
  bool isInitializing = false;
  std::shared_ptr<engine::sdk::admob::RewardedAd> rewardedAd;
  int32_t adRewardUnitIdIndex = 0;
  std::vector<std::string> adRewardUnitIdList;
  std::shared_ptr<engine::sdk::admob::InterstitialAd> interstitialAd;
  int32_t adInterAdUnitIdIndex = 0;
  std::vector<std::string> adInterAdUnitIdList;
  std::shared_ptr<engine::sdk::admob::RewardedInterstitialAd> rewardInterAd;
  AdEvent rewardInterStatus = AdEvent::None;
  AdResultCallback onRewardInterShowSuccess;
  std::string rewardInterPlacementName = "DefaultRewardedVideo";
  std::string rewardInterItemName = "Default";
  bool IsInitRewardInter = false;
  int32_t rewardInterReloadMax = 3;
  int32_t rewardInterReloadCount = 0;
  std::string adRewardInterUnitId;
  int32_t adRewardInterUnitIdIndex = 0;
  std::vector<std::string> adRewardInterUnitIdList;

  // The SDK start: refused (false, and a consent gathering with reset queued) while ads may not
  // be requested. onInitDone may hear the answer twice (see the .cpp).
  engine::Routine DOInit(std::function<void(bool)> onInitDone);
  bool IsInitialized() const { return isInit; }

  void InterInit() override;
  void RewardInit() override;
  void RewardInterInit();
  void InterLoad() override;
  void RewardLoad() override;
  void RewardInterLoad();

  // An ad exists, the SDK says it can be shown, and consent allows it.
  bool InterIsReady() const;
  bool RewardIsReady() const;
  bool RewardInterIsReady() const;

  // Show routines, to be started on this helper. A format that is not initialised answers
  // ShowNotAvailable and starts its initialisation.
  engine::Routine InterShow(AdResultCallback onSuccess, std::string placementName,
                            std::string itemName);
  engine::Routine RewardShow(AdResultCallback onSuccess, std::string placementName,
                             std::string itemName);
  engine::Routine RewardInterShow(AdResultCallback onSuccess, std::string placementName,
                                  std::string itemName);
  void ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                        const std::string& itemName);
  void ShowVideoRewarded(AdResultCallback onSuccess, const std::string& placementName,
                         const std::string& itemName);
  void ShowRewardedInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                                const std::string& itemName);

  AdEvent RewardInterStatus() const { return rewardInterStatus; }
  void SetRewardInterStatus(AdEvent value);

  void RewardOnReady(const AdObject& obj) override;
  void InterOnReady(const AdObject& obj) override;
  void RewardInterOnReady();
  void InterOnLoadFailed(const AdObject& obj) override;
  void RewardOnLoadFailed(const AdObject& obj) override;
  void RewardInterOnLoadFailed(const AdObject& obj);
  void InterOnShowFailed(const AdObject& obj) override;
  void RewardOnShowFailed(const AdObject& obj) override;
  void RewardOnShowSuscess(const AdObject& obj) override;
  void RewardInterOnShowFailed(const AdObject& obj);
  void RewardInterOnClose();
  void RewardInterOnEarned(std::optional<engine::sdk::admob::Reward> reward);

  // Banner: one view at the top or the bottom, its unit id rotated on failures, on a click and
  // after a number of paid impressions. Refused while the SDK has not started or consent does
  // not allow ad requests.
  std::shared_ptr<engine::sdk::admob::BannerView> bannerView;
  bool useCollapsible = false;
  int32_t adBannerAdUnitIdIndex = 0;
  int32_t adUseBannerSwitchCount = 0;
  std::vector<std::string> adBannerAdUnitIdList;
  engine::Ref<AdmobMrec> mRec;
  engine::Ref<AdmobAppOpen> appOpen;

  void BannerInit() override;
  void BannerLoad() override;
  void BannerShow() override;
  void BannerHide() override;
  // Also ends a load in flight: the status goes back to None so a later load is not refused.
  void BannerDestroy() override;
  void UpdateBannerPos();
  void OnBannerAdLoaded();
  void OnBannerAdLoadFailed(const AdObject& obj);
  void OnBannerClicked();
  void OnBannerPaid(const engine::sdk::admob::AdValue& value);

  // The position rule on the dispatcher's queue (a frame or more later).
  static void SetAdCustomPosition(const std::shared_ptr<engine::sdk::admob::BannerView>& ad,
                                  BannerPos adPosition, glm::ivec2 adPositionOffset);
  // The position rule: places a view at a point computed from the screen's safe area, at once.
  // A missing view throws std::invalid_argument("Ad NULL").
  static void PlaceAtCustomPosition(const std::shared_ptr<engine::sdk::admob::BannerView>& ad,
                                    BannerPos adPosition, glm::ivec2 adPositionOffset);

  void MrecShow(BannerPos position, glm::ivec2 offsetPosition, const std::string& placementName,
                const std::string& itemName);
  void MrecHide();

  // Runs the app-open component's load-wait-show to its end; ends at once without the link,
  // before the SDK has started or while consent does not allow ad requests.
  engine::Routine DOShowAppOpen(AdResultCallback result, std::string placement, std::string item,
                                float timeOut);

  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  static engine::Routine RunInit(engine::Ref<AdmobHelper> self,
                                 std::function<void(bool)> onInitDone);
  void OnInitComplete(std::shared_ptr<const engine::sdk::admob::InitializationStatus> status,
                      const std::function<void(bool)>& onInitDone);
  // Runs fn on the main thread: at once there, else through the dispatcher, and only while
  // this helper still exists.
  static void OnMain(const engine::Ref<AdmobHelper>& self, std::function<void(AdmobHelper&)> fn);
  void HookInter(const std::shared_ptr<engine::sdk::admob::InterstitialAd>& ad);
  void HookReward(const std::shared_ptr<engine::sdk::admob::RewardedAd>& ad);
  void HookRewardInter(const std::shared_ptr<engine::sdk::admob::RewardedInterstitialAd>& ad);
  void EndRewardInterShow(AdEvent value);
  uint64_t rewardInterPauseOwner = 0;
  // Only the newest load of a format counts; an older answer is dropped.
  int interLoads_ = 0, rewardLoads_ = 0, rewardInterLoads_ = 0;
  void ScheduleBannerLoad(float delay);
};
