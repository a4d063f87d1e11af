/*
 * Keeps ids and statuses for an ad network whose shows all end in failure here. Init must come
 * first, since it fills the ids that the init and load methods test before doing anything else.
 * Interstitial and rewarded shows run as routines that report ShowFailed, while MrecShow runs the
 * medium rectangle's init, load and status changes within one call. Status changes of the
 * rectangle reach AdsManager through SetStatusRectangle.
 */
#include "ads/max_helper.h"

#include <stdexcept>

#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "engine/core/application.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

using ads_text::Trimmed;
using ads_text::TrueFalse;

void MaxHelper::Init(bool) {
  // The ids are assigned one after another, so an exception part way leaves the earlier ones
  // updated and the rest as they were. It is logged and goes no further.
  try {
    const AdUnitIdBase& ids = AdsManager::SettingsAds().MAX();
    bannerId = Trimmed(ids.bannerUnitId);
    interId = Trimmed(ids.interUnitId);
    rewardId = Trimmed(ids.rewaredUnitId);
    mrecUnitId = Trimmed(ids.mrecUnitId);
    appOpenUnitId = Trimmed(ids.appOpenUnitId);
  } catch (const std::exception& e) {
    AdsManager::LogException(e);
  }
}

// Tests the id and changes no status; with an id present the call has no effect.
void MaxHelper::RewardInit() {
  if (rewardId.empty()) AdsManager::LogError(TAG() + "Reward Id is NULL or EMPTY --> return");
}

void MaxHelper::RewardLoad() {
  if (rewardId.empty()) AdsManager::LogError(TAG() + "Reward Id is NULL or EMPTY --> return");
}

void MaxHelper::InterInit() {
  if (interId.empty()) AdsManager::LogError(TAG() + "Inter Id is NULL or EMPTY --> return");
}

void MaxHelper::InterLoad() {
  if (interId.empty()) {
    AdsManager::LogError(TAG() + "Inter Id is NULL or EMPTY --> return");
    // Without this return the status would report a load request for an ad unit that has no id.
    return;
  }
  SetStatusInter(AdEvent::LoadRequest);
  AdsManager::LogError(TAG() + "InterLoad");
}

void MaxHelper::InterOnReady(const AdObject&) {
  SetStatusInter(AdEvent::LoadAvaiable);
  // A loaded ad ends a run of failures, so the count starts again from 0.
  interReloadCount = 0;
}

// This handler and the three after it pass the event on unchanged. The base is named in each call
// because an unqualified one would recurse into the override.
void MaxHelper::RewardOnLoadFailed(const AdObject& obj) {
  AdsBase<MaxHelper>::RewardOnLoadFailed(obj);
}
void MaxHelper::RewardOnShowFailed(const AdObject& obj) {
  AdsBase<MaxHelper>::RewardOnShowFailed(obj);
}
void MaxHelper::InterOnLoadFailed(const AdObject& obj) {
  AdsBase<MaxHelper>::InterOnLoadFailed(obj);
}
void MaxHelper::InterOnShowFailed(const AdObject& obj) {
  AdsBase<MaxHelper>::InterOnShowFailed(obj);
}

void MaxHelper::ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName) {
  StartRoutine(IEInterShow(std::move(onSuccess), placementName, itemName));
}

void MaxHelper::ShowVideoRewarded(AdResultCallback onSuccess, const std::string& placementName,
                                  const std::string& itemName) {
  StartRoutine(IERewardShow(std::move(onSuccess), placementName, itemName));
}

// The names are copied into the coroutine, since the caller's strings may be gone once it has been
// suspended.
engine::Routine MaxHelper::IEInterShow(AdResultCallback onSuccess, std::string placementName,
                                       std::string itemName) {
  // Runs before the callback, so a missing id is in the log before the failure is reported.
  if (!IsInitInter) InterInit();
  interPlacemenetName = placementName;
  interItemName = itemName;
  CallResult(onSuccess, AdEvent::ShowFailed, AdType::Inter);
  co_await engine::EndOfFrame{};
}

engine::Routine MaxHelper::IERewardShow(AdResultCallback onSuccess, std::string placementName,
                                        std::string itemName) {
  if (!IsInitReward) RewardInit();
  rewardPlacementName = placementName;
  rewardItemName = itemName;
  CallResult(onSuccess, AdEvent::ShowFailed, AdType::Reward);
  co_await engine::EndOfFrame{};
}

// Both the test and its error message, so that banner methods can use it as a guard. BannerDestroy
// ignores the answer and calls it for the message alone.
bool MaxHelper::HasBannerId() {
  if (!bannerId.empty()) return true;
  AdsManager::LogError(TAG() + "Banner Id is NULL or EMPTY --> return");
  return false;
}

void MaxHelper::BannerInit() {
  if (!HasBannerId()) return;
  AdsManager::Log(TAG() + "Init Banner Id" + bannerId);
  BannerIsInit = true;
  // BannerLoad tests the id again because it can also be called without BannerInit.
  BannerLoad();
}

void MaxHelper::BannerLoad() {
  if (!HasBannerId()) return;
  engine::Log::Info("LoadBanner: " + engine::EnumName(AdsManager::SettingsAds().bannerPosition));
}

void MaxHelper::BannerDestroy() { HasBannerId(); }

void MaxHelper::OnBannerAdLoadedEvent() {
  SetStatusBanner(AdEvent::LoadAvaiable);
  AdsManager::Log(TAG() + "OnBannerAdLoaded: IsShowBannerRequest: " +
                  TrueFalse(AdsManager::IsShowBannerRequest) +
                  " bannerPosition: " + engine::EnumName(AdsManager::SettingsAds().bannerPosition));
}

void MaxHelper::SetStatusRectangle(AdEvent value) {
  // A repeated value stops here, so AdsManager hears of changes and not of every call.
  if (value == rectangleStatus) return;
  rectangleStatus = value;
  AdsManager::SetStatus(AdType::Mrec, value, rectanglePlacementName, rectanglePlacementName,
                        AdMediation::MAX, "");
}

// With an id set and no rectangle ready, the status goes LoadRequest, ShowRequest,
// ShowNotAvailable. With an empty id the load step returns early, but the last two are still set,
// so a show request still gets its answer.
void MaxHelper::MrecShow() {
  MRecInit();
  MRecLoad();
  SetStatusRectangle(AdEvent::ShowRequest);
  SetStatusRectangle(rectangleIsReady ? AdEvent::Show : AdEvent::ShowNotAvailable);
}

void MaxHelper::MRecInit() {
  // Once the flag is set the id is no longer tested, and later calls just log it. A missing id
  // leaves the flag false, so the next call tests again.
  if (!MRecIsInit) {
    if (mrecUnitId.empty()) {
      AdsManager::LogError(TAG() + "MRec Id is NULL or EMPTY");
      return;
    }
    MRecIsInit = true;
  }
  AdsManager::Log(TAG() + "MRec: " + mrecUnitId);
}

void MaxHelper::MRecLoad() {
  if (mrecUnitId.empty()) {
    AdsManager::Log(TAG() + "MRec: adUnitId NULL or EMPTY --> return");
    return;
  }
  // Stops a second request while one is open. MrecShow moves the status on after loading, so this
  // takes effect when MRecLoad is called again directly.
  if (rectangleStatus == AdEvent::LoadRequest) {
    AdsManager::Log(TAG() + "MRec: is loading --> return");
    return;
  }
  SetStatusRectangle(AdEvent::LoadRequest);
  // Two steps on purpose: AdsManager is told of the request first and then of its result.
  if (rectangleIsReady) SetStatusRectangle(AdEvent::LoadAvaiable);
}

ENGINE_COMPONENT(MaxHelper, rewardReloadMax, interReloadMax, bannerReloadMax);
