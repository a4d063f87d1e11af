/*
 * Runs the shared course of rewarded and interstitial shows for the network helpers. A show stores
 * the caller's callback, reports Show and pauses the game shortly after. The load-failure,
 * show-failure and close handlers lift that pause, and they and the success handler take the
 * callback out, so a caller gets one final result per show. Status changes go on to
 * AdsManager::SetStatus with the placement, item and ad unit.
 */
#include "ads/ads_base.h"

#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"

void CallResult(const AdResultCallback& callback, AdEvent adEvent, AdType adType) {
  if (!callback) return;
  engine::Guarded("ad result callback", [&] { callback(adEvent, adType); });
}

namespace {
// Takes the show in progress: the callback is forgotten before it is called, so a callback
// that starts another show does not lose that one's callback.
AdResultCallback Take(AdResultCallback& slot) {
  // A moved-from std::function may still hold something, so the slot is emptied explicitly.
  AdResultCallback cb = std::move(slot);
  slot = nullptr;
  return cb;
}
}  // namespace

template <class T>
std::string AdsBase<T>::TAG() const {
  return engine::EnumName(mediation) + " ";
}

template <class T>
void AdsBase<T>::ReportReward() {
  AdsManager::SetStatus(AdType::Reward, rewardStatus, rewardPlacementName, rewardItemName,
                        mediation, adRewardUnitId);
}

template <class T>
void AdsBase<T>::ReportInter() {
  AdsManager::SetStatus(AdType::Inter, interStatus, interPlacemenetName, interItemName, mediation,
                        adInterAdUnitId);
}

template <class T>
void AdsBase<T>::SetStatusReward(AdEvent value) {
  if (value == rewardStatus) return;
  rewardStatus = value;
  ReportReward();
}

template <class T>
void AdsBase<T>::SetStatusInter(AdEvent value) {
  if (value == interStatus) return;
  interStatus = value;
  ReportInter();
}

template <class T>
void AdsBase<T>::SetStatusBanner(AdEvent value) {
  if (value == bannerStatus) return;
  bannerStatus = value;
  AdsManager::SetStatus(AdType::Banner, value, bannerPlacemenetName, bannerItemName, mediation,
                        bannerAdUnitId);
}

template <class T>
void AdsBase<T>::EndRewardShow(AdEvent value) {
  rewardStatus = value;
  ReportReward();
}

template <class T>
void AdsBase<T>::EndInterShow(AdEvent value) {
  interStatus = value;
  ReportInter();
}

template <class T>
engine::Routine AdsBase<T>::RewardShow(AdResultCallback result) {
  // Lifts the pause of an earlier show while its owner number is still known; the next line
  // overwrites that number.
  AdsManager::PauseApp(false, rewardPauseOwner);
  rewardPauseOwner = AdsManager::NewPauseOwner();
  SetStatusReward(AdEvent::Show);
  onRewardShowSuccess = result;
  CallResult(result, AdEvent::Show, AdType::Reward);
  co_await engine::Seconds{0.5f};
  rewardReloadCount = 0;
  AdsManager::PauseApp(true, rewardPauseOwner);
}

template <class T>
engine::Routine AdsBase<T>::InterShow(AdResultCallback status) {
  AdsManager::PauseApp(false, interPauseOwner);
  interPauseOwner = AdsManager::NewPauseOwner();
  SetStatusInter(AdEvent::Show);
  onInterShowSuccess = status;
  CallResult(status, AdEvent::Show, AdType::Inter);
  co_await engine::Seconds{0.5f};
  // A show that got this far gives later load failures the full set of retries again, starting at
  // the shortest wait.
  interReloadCount = 0;
  AdsManager::PauseApp(true, interPauseOwner);
}

template <class T>
void AdsBase<T>::RewardOnLoadFailed(const AdObject&) {
  AdsManager::PauseApp(false, rewardPauseOwner);
  // A status already at LoadNotAvaiable is not reported twice, but the retry below is still
  // counted.
  SetStatusReward(AdEvent::LoadNotAvaiable);
  CallResult(Take(onRewardShowSuccess), AdEvent::LoadNotAvaiable, AdType::Reward);
  if (rewardReloadCount < rewardReloadMax) {
    // The wait uses the count before it is raised, so 0, 1 and 2 give 5, 10 and 15 seconds. With a
    // maximum of 3, a fourth failure schedules nothing until the count is reset, as RewardShow
    // does.
    const int n = rewardReloadCount++;
    Invoke("RewardLoad", 5.0f * n + 5.0f, [this] { RewardLoad(); });
  }
}

template <class T>
void AdsBase<T>::InterOnLoadFailed(const AdObject&) {
  AdsManager::PauseApp(false, interPauseOwner);
  SetStatusInter(AdEvent::LoadNotAvaiable);
  CallResult(Take(onInterShowSuccess), AdEvent::LoadNotAvaiable, AdType::Inter);
  if (interReloadCount < interReloadMax) {
    const int n = interReloadCount++;
    Invoke("InterLoad", 5.0f * n + 5.0f, [this] { InterLoad(); });
  }
}

template <class T>
void AdsBase<T>::RewardOnShowFailed(const AdObject&) {
  AdsManager::PauseApp(false, rewardPauseOwner);
  SetStatusReward(AdEvent::ShowFailed);
  CallResult(Take(onRewardShowSuccess), AdEvent::ShowFailed, AdType::Reward);
  // The next load starts at once and leaves the retry count alone; only failed loads use the timed
  // waits.
  RewardLoad();
}

template <class T>
void AdsBase<T>::InterOnShowFailed(const AdObject&) {
  AdsManager::PauseApp(false, interPauseOwner);
  SetStatusInter(AdEvent::ShowFailed);
  CallResult(Take(onInterShowSuccess), AdEvent::ShowFailed, AdType::Inter);
  InterLoad();
}

template <class T>
void AdsBase<T>::RewardOnClose(const AdObject&, std::function<void()> actionOnClose) {
  AdsManager::PauseApp(false, rewardPauseOwner);
  // Runs before the status becomes Close, so a caller not yet answered hears how far the show got,
  // such as Show. After a success the slot is already empty and nothing more is called.
  CallResult(Take(onRewardShowSuccess), rewardStatus, AdType::Reward);
  SetStatusReward(AdEvent::Close);
  if (actionOnClose) actionOnClose();
  RewardLoad();
}

template <class T>
void AdsBase<T>::InterOnClose(const AdObject&, std::function<void()> actionOnClose) {
  AdsManager::PauseApp(false, interPauseOwner);
  CallResult(Take(onInterShowSuccess), interStatus, AdType::Inter);
  SetStatusInter(AdEvent::Close);
  // The helper's own closing work runs after Close is reported and before the next load; it may be
  // empty.
  if (actionOnClose) actionOnClose();
  InterLoad();
}

template <class T>
void AdsBase<T>::RewardOnShowSuscess(const AdObject&) {
  SetStatusReward(AdEvent::ShowSuccess);
  CallResult(Take(onRewardShowSuccess), AdEvent::ShowSuccess, AdType::Reward);
}

template <class T>
void AdsBase<T>::InterOnShowSuscess(const AdObject&) {
  SetStatusInter(AdEvent::ShowSuccess);
  // The pause stays in place here, since the ad is still open until InterOnClose lifts it.
  CallResult(Take(onInterShowSuccess), AdEvent::ShowSuccess, AdType::Inter);
}

// The member bodies live in this file, so each helper needs its instantiation here to match the
// extern declaration in the header; a new helper without one would fail to link.
template class AdsBase<IronHelper>;
template class AdsBase<MaxHelper>;
template class AdsBase<AdmobHelper>;
