/*
 * Keeps the state of an ad network while answering its show requests with failure. Init reads the
 * key and retry limits from the shared settings, each show starts a routine that reports
 * ShowFailed through the callback, and the banner methods log and set statuses. A change of banner
 * position takes the longest path: destroy, store the position, wait, then BannerInit and
 * BannerLoad.
 */
#include "ads/iron_helper.h"

#include <stdexcept>

#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "engine/core/application.h"
#include "engine/core/enum_names.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "services/firebase_manager.h"

using ads_text::Trimmed;
using ads_text::TrueFalse;

void IronHelper::Awake() { dateTimeFirstLoadInterstitial = engine::Clock::LocalNow(); }

void IronHelper::Init(bool) {
  // A failure while reading the settings is logged and sent to analytics instead of reaching the
  // caller; fields not yet assigned keep their earlier values.
  try {
    AdsSettings& settings = AdsManager::SettingsAds();
    // iPhone takes the iOS key and every other platform, the editor included, takes the Android
    // one. Trimming keeps blanks around the setting out of the key.
    appKey = Trimmed(engine::Application::platform == engine::RuntimePlatform::IPhonePlayer
                         ? settings.ironIOSAppKey
                         : settings.ironAndroidAppKey);
    interReloadMax = rewardReloadMax = bannerReloadMax = settings.autoReLoadMax;
  } catch (const std::exception& e) {
    AdsManager::LogError(TAG() + "Init: " + e.what());
    FirebaseManager::LogEvent("ad_init_exception",
                              AnalyticsParams{{"errorDescription", std::string(e.what())},
                                              {"mediation", engine::EnumName(mediation)}});
  }
}

void IronHelper::ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                                  const std::string& itemName) {
  StartRoutine(IEInterShow(std::move(onSuccess), placementName, itemName));
}

void IronHelper::ShowVideoRewarded(AdResultCallback onSuccess, const std::string& placementName,
                                   const std::string& itemName) {
  StartRoutine(IERewardShow(std::move(onSuccess), placementName, itemName));
}

// The strings are taken by value because a coroutine can outlive its caller's arguments, and a
// reference parameter could dangle after the first wait.
engine::Routine IronHelper::IEInterShow(AdResultCallback onSuccess, std::string placementName,
                                        std::string itemName) {
  interPlacemenetName = placementName;
  interItemName = itemName;
  if (!IsInitInter) InterInit();
  // Answered before the first wait, so the caller's fallback doesn't lose a frame. The co_await
  // after it has no work to wait for, but makes this function a coroutine.
  CallResult(onSuccess, AdEvent::ShowFailed, AdType::Inter);
  co_await engine::EndOfFrame{};
}

engine::Routine IronHelper::IERewardShow(AdResultCallback onSuccess, std::string, std::string) {
  CallResult(onSuccess, AdEvent::ShowFailed, AdType::Reward);
  co_await engine::EndOfFrame{};
}

void IronHelper::RewardOnLoadFailed(const AdObject& obj) {
  // The base must be named here; a plain call would pick this override again and recurse without
  // end.
  AdsBase<IronHelper>::RewardOnLoadFailed(obj);
}

void IronHelper::InterOnLoadFailed(const AdObject& obj) {
  AdsBase<IronHelper>::InterOnLoadFailed(obj);
}

void IronHelper::RewardOnShowFailed(const AdObject& obj) {
  // Set first, so the status already reads ShowFailed while the base handler runs.
  SetStatusReward(AdEvent::ShowFailed);
  AdsBase<IronHelper>::RewardOnShowFailed(obj);
}

void IronHelper::InterOnShowFailed(const AdObject& obj) {
  SetStatusInter(AdEvent::ShowFailed);
  AdsBase<IronHelper>::InterOnShowFailed(obj);
}

void IronHelper::BannerInit() {
  AdsManager::Log(TAG() + "BannerInit");
  BannerLoad();
}

void IronHelper::BannerLoad() {
  AdsManager::Log(TAG() + "BannerLoad");
  SetStatusBanner(AdEvent::LoadRequest);
}

void IronHelper::BannerShow() { AdsManager::Log(TAG() + "BannerShow"); }

void IronHelper::BannerHide() { AdsManager::Log(TAG() + "BannerHide"); }

void IronHelper::BannerDestroy() {
  AdsManager::Log(TAG() + "BannerDestroy");
  BannerIsInit = false;
}

// The settings are held by reference, so the new position is written to the shared object and
// later readers see it. The log line comes before that write because it prints the old position as
// well as the new one.
void IronHelper::BannerPosition(BannerPos pos) {
  AdsSettings& settings = AdsManager::SettingsAds();
  AdsManager::Log(TAG() + "BannerPosition: " + engine::EnumName(settings.bannerPosition) + " --> " +
                  engine::EnumName(pos));
  BannerDestroy();
  settings.bannerPosition = pos;
  StartRoutine("IEBannerInit", IEBannerInit());
}

engine::Routine IronHelper::IEBannerInit() {
  co_await engine::Seconds{1.5f};
  BannerInit();
}

void IronHelper::OnBannerAdLoaded() {
  SetStatusBanner(AdEvent::LoadAvaiable);
  AdsManager::Log(TAG() + "OnBannerAdLoaded: IsShowBannerRequest: " +
                  TrueFalse(AdsManager::IsShowBannerRequest) +
                  " bannerPosition: " + engine::EnumName(AdsManager::SettingsAds().bannerPosition));
}

void IronHelper::OnBannerAdLoadFailed() {
  SetStatusBanner(AdEvent::LoadNotAvaiable);
  // Allows one retry: the flag is set before BannerLoad and isn't cleared here. The first failure
  // moves the status from LoadNotAvaiable to LoadRequest; a second leaves it at LoadNotAvaiable.
  if (!tryLoadBanner) {
    tryLoadBanner = true;
    BannerLoad();
  }
}

void IronHelper::OnBannerAdShowSuccess() { SetStatusBanner(AdEvent::ShowSuccess); }

ENGINE_COMPONENT(IronHelper, rewardReloadMax, interReloadMax, bannerReloadMax);
