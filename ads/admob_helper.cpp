/*
 * Drives the AdMob SDK for interstitial, rewarded, rewarded interstitial and banner ads, and
 * passes medium rectangle and app-open requests on to their own components. The SDK is started
 * first, once consent allows it; each format then copies its unit ids from the settings and loads.
 * Full-screen formats keep a status, a retry count and a load number: LoadRequest blocks a second
 * load, and the number sorts out late answers. SDK events are brought to the main thread by OnMain
 * before they touch this object. A show checks readiness, waits, checks again, and ends through
 * one of the event handlers, which hands the stored callback out at most once.
 */
#include "ads/admob_helper.h"

#include <cmath>
#include <stdexcept>

#include "ads/admob_app_open.h"
#include "ads/admob_mrec.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/ump.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"
#include "engine/core/main_queue.h"
#include "engine/core/type_registry.h"
#include "foundation/game_config.h"
#include "foundation/main_thread_dispatcher.h"

namespace admob = engine::sdk::admob;
using ads_text::Fill;
using ads_text::Trimmed;
using ads_text::TrueFalse;

// Zero stands for not measured yet in these three values. PlaceAtCustomPosition fills them in when
// it needs them, and they are shared by all instances.
float AdmobHelper::DeviceScalePixel = 0;
float AdmobHelper::DeviceSafeWidthPixel = 0;
float AdmobHelper::DeviceSafeHeightPixel = 0;

// Back at zero, the values are measured again at the next Start or banner placement.
ENGINE_STATIC_RESET(AdmobHelper, {
  AdmobHelper::DeviceScalePixel = 0;
  AdmobHelper::DeviceSafeWidthPixel = 0;
  AdmobHelper::DeviceSafeHeightPixel = 0;
});

namespace {
engine::RuntimePlatform SamplePlatform() {
  // Any platform other than the iPhone player, the editor included, gets the Android sample ids.
  return engine::Application::platform == engine::RuntimePlatform::IPhonePlayer
             ? engine::RuntimePlatform::IPhonePlayer
             : engine::RuntimePlatform::Android;
}

// The id a load uses: list[index modulo count], the index stored back.
void Rotate(const std::vector<std::string>& list, int32_t& index, std::string& id) {
  // With an empty list both the index and the id stay as they were, so an id set earlier is still
  // used.
  if (list.empty()) return;
  const int32_t n = static_cast<int32_t>(list.size());
  // The double modulo keeps the index in range for negative values too. With three ids, index 3
  // becomes 0, and index -1 gives (-1 + 3) % 3 = 2. Failure handlers can therefore simply add one.
  index = ((index % n) + n) % n;
  id = list[index];
}

template <class Ad>
bool Showable(const std::shared_ptr<Ad>& ad) {
  // A missing ad counts as not showable, so callers need no null check of their own.
  return ad && ad->CanShowAd();
}

template <class Ad>
void DestroyAd(std::shared_ptr<Ad>& ad) {
  if (!ad) return;
  engine::Guarded("AdmobHelper destroy ad", [&] { ad->Destroy(); });
  ad.reset();
}

AdResultCallback Take(AdResultCallback& slot) {
  // The slot is emptied before the caller runs the callback. A callback that starts another show
  // can then store a new one without losing it, and a later event of the same show finds nothing
  // left to report. The explicit null is needed because a move does not promise an empty source.
  AdResultCallback cb = std::move(slot);
  slot = nullptr;
  return cb;
}

const admob::LoadAdError* AsLoadError(const AdObject& obj) {
  // Gives null for an empty object and for an error of another kind. The failure handlers then
  // skip both the log line and the step to the next unit id.
  return dynamic_cast<const admob::LoadAdError*>(obj.get());
}
}  // namespace

void AdmobHelper::Start() {
  // The safe height is not asked for here; PlaceAtCustomPosition derives it from the safe width
  // and the shape of the screen.
  DeviceScalePixel = admob::MobileAds::Utils::GetDeviceScale();
  DeviceSafeWidthPixel = static_cast<float>(admob::MobileAds::Utils::GetDeviceSafeWidth());
}

void AdmobHelper::OnMain(const engine::Ref<AdmobHelper>& self,
                         std::function<void(AdmobHelper&)> fn) {
  // The reference is tested when the function runs, not when it is queued, so an event that
  // arrives after the helper was destroyed is dropped.
  auto run = [self, fn] {
    if (AdmobHelper* h = self.get()) fn(*h);
  };
  // On the main thread the function runs at once, inside the SDK's own call. Code that starts a
  // load must therefore have its state ready before it calls the SDK.
  if (engine::IsMainThread())
    run();
  else
    MainThreadDispatcher::Enqueue(std::function<void()>(run));
}

// SDK start --------------------------------------------------------------------------------------

engine::Routine AdmobHelper::DOInit(std::function<void(bool)> onInitDone) {
  // The routine gets a reference instead of using this, because the helper may be destroyed while
  // the routine is still waiting.
  return RunInit(engine::Ref<AdmobHelper>(this), std::move(onInitDone));
}

engine::Routine AdmobHelper::RunInit(engine::Ref<AdmobHelper> self,
                                     std::function<void(bool)> onInitDone) {
  auto done = [&onInitDone](bool ok) {
    if (onInitDone) engine::Guarded("AdmobHelper onInitDone", [&] { onInitDone(ok); });
  };
  AdmobHelper* h = self.get();
  // The plain pointer is used only before the first wait; after that the code goes through self
  // again.
  if (!h) co_return;
  // A second caller during the start skips this block and waits below for the same outcome. A
  // caller after a finished start falls straight through to its answer.
  if (!h->isInit && !h->isInitializing) {
    h->isInitializing = true;
    if (UMP::CanRequestAds()) {
      admob::MobileAds::SetRaiseAdEventsOnMainThread(true);
      if (engine::Application::platform == engine::RuntimePlatform::IPhonePlayer)
        admob::MobileAds::SetiOSAppPauseOnBackground(true);
      admob::MobileAds::Initialize(
          [self, onInitDone](std::shared_ptr<const admob::InitializationStatus> status) {
            OnMain(self,
                   [status, onInitDone](AdmobHelper& a) { a.OnInitComplete(status, onInitDone); });
          });
    } else {
      // Cleared here because no SDK answer will come to do it, and the wait below would otherwise
      // not end.
      h->isInitializing = false;
      AdsManager::LogError(
          h->TAG() + "UMP ConsentStatus --> " +
          engine::sdk::ump::ToString(engine::sdk::ump::ConsentInformation::GetConsentStatus()) +
          " CanRequestAds: " + ads_text::TRUEFALSE(UMP::CanRequestAds()) + " --> NOT INIT");
      done(false);
      MainThreadDispatcher::Enqueue(UMP::DOGatherConsent(true));
    }
  }
  while (self && self->isInitializing) co_await engine::NextFrame{};
  // If the helper is gone, self is empty and the answer is false.
  done(self && self->isInit);
}

void AdmobHelper::OnInitComplete(std::shared_ptr<const admob::InitializationStatus> status,
                                 const std::function<void(bool)>& onInitDone) {
  // A missing status counts as a failed start: isInit stays false, and a later DOInit can try
  // again.
  if (status) {
    AdsManager::Log(" Adapter Status Map CHECK ------------------------------------------------");
    for (const auto& [name, adapter] : status->GetAdapterStatusMap()) {
      engine::Guarded("AdmobHelper adapter status", [&] {
        AdsManager::Log(
            Fill(" Adapter {0} is {1}", {name, admob::ToString(adapter.initializationState)}));
      });
    }
    AdsManager::Log(" Adapter Status Map DONE ------------------------------------------------");
    isInit = true;
  }
  if (onInitDone) engine::Guarded("AdmobHelper onInitDone", [&] { onInitDone(isInit); });
  AdsManager::Log(TAG() + "Initialize: DONE " + (status ? status->ToString() : std::string()));
  // This flag is cleared last, so a routine waiting in RunInit wakes up with isInit already
  // settled.
  isInitializing = false;
}

// Formats ----------------------------------------------------------------------------------------

void AdmobHelper::InterInit() {
  // Consent is checked before the list is marked as read. A refused call leaves IsInitInter false,
  // and the next show request comes back here.
  if (!UMP::CanRequestAds()) {
    AdsManager::LogWarning(TAG() + "InterInit: CanRequestAds FALSE --> return");
    return;
  }
  // The ids are copied from the settings once; later calls go on to the load with the list and
  // index they already have.
  if (!IsInitInter) {
    adInterAdUnitIdList = AdsManager::SettingsAds().ADMOB().interIds;
    IsInitInter = true;
  }
  InterLoad();
}

void AdmobHelper::RewardInit() {
  if (!UMP::CanRequestAds()) {
    AdsManager::LogWarning(TAG() + "RewardInit: CanRequestAds FALSE --> return");
    return;
  }
  // Read once, as for the interstitial, so a repeated call does not replace the list in use.
  if (!IsInitReward) {
    adRewardUnitIdList = AdsManager::SettingsAds().ADMOB().rewardIds;
    IsInitReward = true;
  }
  RewardLoad();
}

void AdmobHelper::RewardInterInit() {
  if (!UMP::CanRequestAds()) {
    AdsManager::LogWarning(TAG() + "RewardInterInit: CanRequestAds FALSE --> return");
    return;
  }
  // RewardInterShow tests this flag to tell a format that was never set up from one that has no ad
  // at the moment.
  if (!IsInitRewardInter) {
    adRewardInterUnitIdList = AdsManager::SettingsAds().ADMOB().rewardInterIds;
    IsInitRewardInter = true;
  }
  RewardInterLoad();
}

// Consent is asked each time, so an ad loaded earlier stops being ready as soon as requests are no
// longer allowed.
bool AdmobHelper::InterIsReady() const { return UMP::CanRequestAds() && Showable(interstitialAd); }
bool AdmobHelper::RewardIsReady() const { return UMP::CanRequestAds() && Showable(rewardedAd); }
bool AdmobHelper::RewardInterIsReady() const {
  return UMP::CanRequestAds() && Showable(rewardInterAd);
}

void AdmobHelper::InterLoad() {
  try {
    AdsManager::Log(TAG() + "InterLoad: Status: " + engine::EnumName(interStatus));
    // LoadRequest acts as the lock against parallel loads. It is set further down, after the
    // checks that can return early, so none of them can leave the format locked.
    if (interStatus == AdEvent::LoadRequest) {
      AdsManager::LogWarning(TAG() + "InterstitialAd is loading --> return");
      return;
    }
    if (!UMP::CanRequestAds()) {
      AdsManager::LogWarning(TAG() + "InterLoad: CanRequestAds FALSE --> return");
      return;
    }
    Rotate(adInterAdUnitIdList, adInterAdUnitIdIndex, adInterAdUnitId);
    const bool test = AdsManager::SettingsAds().useAdmobTestAdUnitId;
    // The sample id replaces the list's choice but not the index, which keeps its place in the
    // real list.
    if (test) adInterAdUnitId = admob::SampleAdUnitIds::Interstitial(SamplePlatform());
    AdsManager::Log(TAG() + "InterstitialAd Load: " + adInterAdUnitId +
                    " Settings.useAdmobTestAdUnitId: " + TrueFalse(test));
    if (adInterAdUnitId.empty()) {
      AdsManager::LogWarning(TAG() + "InterstitialAd UnitId NULL or Empty --> return");
      return;
    }
    if (interstitialAd) {
      if (interstitialAd->CanShowAd()) {
        // A usable ad is announced again instead of being replaced, without a network request.
        InterOnReady(nullptr);
        return;
      }
      DestroyAd(interstitialAd);
    }
    // The status has to be set before Load. An answer on the main thread is handled at once, and
    // setting LoadRequest afterwards would overwrite LoadAvaiable and block later loads.
    SetStatusInter(AdEvent::LoadRequest);
    const int load = ++interLoads_;
    engine::Ref<AdmobHelper> self(this);
    admob::InterstitialAd::Load(
        Trimmed(adInterAdUnitId), admob::AdRequest{},
        [self, load](std::shared_ptr<admob::InterstitialAd> ad,
                     std::shared_ptr<admob::LoadAdError> error) {
          OnMain(self, [load, ad, error](AdmobHelper& h) mutable {
            // An answer to an older load must not replace the newer state. Its ad is destroyed
            // here because nothing else will hold it; the lambda is mutable since DestroyAd clears
            // the captured pointer.
            if (load != h.interLoads_) {
              DestroyAd(ad);
              return;
            }
            if (error || !ad) {
              h.InterOnLoadFailed(error);
              return;
            }
            h.interstitialAd = ad;
            AdsManager::Log("Interstitial ad loaded with response : " +
                            (ad->GetResponseInfo() ? ad->GetResponseInfo()->ToString() : ""));
            h.InterOnReady(nullptr);
          });
        });
  } catch (const std::exception& e) {
    AdsManager::LogException(e);
  }
}

void AdmobHelper::RewardLoad() {
  try {
    AdsManager::Log(TAG() + "RewardLoad: Status: " + engine::EnumName(rewardStatus));
    if (rewardStatus == AdEvent::LoadRequest) {
      AdsManager::LogWarning(TAG() + "RewardedAd is loading --> return");
      return;
    }
    if (!UMP::CanRequestAds()) {
      AdsManager::LogWarning(TAG() + "RewardLoad: CanRequestAds FALSE --> return");
      return;
    }
    // The switch line is logged on each load with a list, even when the id stays the same: with a
    // single id, any index modulo 1 is 0.
    if (!adRewardUnitIdList.empty()) {
      Rotate(adRewardUnitIdList, adRewardUnitIdIndex, adRewardUnitId);
      AdsManager::LogWarning(
          TAG() +
          "RewardedAd UnitId SWITCH ----------------------------------------------------------");
    }
    const bool test = AdsManager::SettingsAds().useAdmobTestAdUnitId;
    if (test) adRewardUnitId = admob::SampleAdUnitIds::Rewarded(SamplePlatform());
    AdsManager::Log(TAG() + "RewardedAd Load: " + adRewardUnitId +
                    " Settings.useAdmobTestAdUnitId: " + TrueFalse(test));
    if (adRewardUnitId.empty()) {
      AdsManager::LogWarning(TAG() + "RewardedAd UnitId NULL or Empty --> return");
      return;
    }
    if (rewardedAd) {
      if (rewardedAd->CanShowAd()) {
        // The status moves to LoadAvaiable and the retry count starts over, just as after a fresh
        // load.
        RewardOnReady(nullptr);
        return;
      }
      DestroyAd(rewardedAd);
    }
    // Set before the SDK call for the same reason as in InterLoad: the answer may be handled
    // before Load returns.
    SetStatusReward(AdEvent::LoadRequest);
    AdsManager::Log(TAG() + "RewardedAd try Load");
    const int load = ++rewardLoads_;
    engine::Ref<AdmobHelper> self(this);
    // Trimmed like the other formats: the network refuses an id with blanks around it.
    admob::RewardedAd::Load(
        Trimmed(adRewardUnitId), admob::AdRequest{},
        [self, load](std::shared_ptr<admob::RewardedAd> ad,
                     std::shared_ptr<admob::LoadAdError> error) {
          OnMain(self, [load, ad, error](AdmobHelper& h) mutable {
            // Both the ad and the error of an outdated load are ignored, so an old failure cannot
            // trigger a retry while a newer load runs.
            if (load != h.rewardLoads_) {
              DestroyAd(ad);
              return;
            }
            if (error || !ad) {
              h.RewardOnLoadFailed(error);
              return;
            }
            h.rewardedAd = ad;
            AdsManager::Log("RewardedAd ad loaded with response : " +
                            (ad->GetResponseInfo() ? ad->GetResponseInfo()->ToString() : ""));
            h.RewardOnReady(nullptr);
          });
        });
  } catch (const std::exception& e) {
    AdsManager::LogException(e);
  }
}

void AdmobHelper::RewardInterLoad() {
  try {
    AdsManager::Log(TAG() + "ReInterLoad: Status: " + engine::EnumName(rewardInterStatus));
    if (rewardInterStatus == AdEvent::LoadRequest) {
      AdsManager::LogWarning(TAG() + "RewardedInterstitialAd is loading --> return");
      return;
    }
    if (!UMP::CanRequestAds()) {
      AdsManager::LogWarning(TAG() + "RewardInterLoad: CanRequestAds FALSE --> return");
      return;
    }
    // The index may be past the end after failures; it is brought back into range here and not
    // where it is raised.
    Rotate(adRewardInterUnitIdList, adRewardInterUnitIdIndex, adRewardInterUnitId);
    const bool test = AdsManager::SettingsAds().useAdmobTestAdUnitId;
    if (test) adRewardInterUnitId = admob::SampleAdUnitIds::RewardedInterstitial(SamplePlatform());
    AdsManager::Log(TAG() + "RewardedInterstitialAd Load: " + adRewardInterUnitId +
                    " Settings.useAdmobTestAdUnitId: " + TrueFalse(test));
    if (adRewardInterUnitId.empty()) {
      AdsManager::LogWarning(TAG() + "RewardedInterstitialAd UnitId NULL or Empty --> return");
      return;
    }
    if (rewardInterAd) {
      if (rewardInterAd->CanShowAd()) {
        RewardInterOnReady();
        return;
      }
      DestroyAd(rewardInterAd);
    }
    SetRewardInterStatus(AdEvent::LoadRequest);
    AdsManager::Log(TAG() + "RewardedInterstitialAd Load");
    // Two loads can overlap when a show request arrives during load 1. RewardInterShow ends with
    // ShowNotAvailable, which lifts LoadRequest, and starts load 2. When load 1 then answers, 1 !=
    // 2 and its ad is destroyed.
    const int load = ++rewardInterLoads_;
    engine::Ref<AdmobHelper> self(this);
    admob::RewardedInterstitialAd::Load(
        Trimmed(adRewardInterUnitId), admob::AdRequest{},
        [self, load](std::shared_ptr<admob::RewardedInterstitialAd> ad,
                     std::shared_ptr<admob::LoadAdError> error) {
          OnMain(self, [load, ad, error](AdmobHelper& h) mutable {
            if (load != h.rewardInterLoads_) {
              DestroyAd(ad);
              return;
            }
            if (error || !ad) {
              h.RewardInterOnLoadFailed(error);
              return;
            }
            h.rewardInterAd = ad;
            h.RewardInterOnReady();
          });
        });
  } catch (const std::exception& e) {
    AdsManager::LogException(e);
  }
}

void AdmobHelper::SetRewardInterStatus(AdEvent value) {
  // Repeats are dropped here. A show that ends without an ad calls EndRewardInterShow directly, so
  // that two refused requests in a row are both reported, each with its own placement.
  if (value == rewardInterStatus) return;
  EndRewardInterShow(value);
}

void AdmobHelper::EndRewardInterShow(AdEvent value) {
  // The status is stored before the facade is told, so anything that reads it during the report
  // sees the new value.
  rewardInterStatus = value;
  AdsManager::SetStatus(AdType::RewardInter, value, rewardInterPlacementName, rewardInterItemName,
                        AdMediation::ADMOB, "");
}

void AdmobHelper::RewardOnReady(const AdObject&) {
  SetStatusReward(AdEvent::LoadAvaiable);
  // A successful load gives the next series of failures its full number of retries.
  rewardReloadCount = 0;
}

void AdmobHelper::InterOnReady(const AdObject&) {
  SetStatusInter(AdEvent::LoadAvaiable);
  interReloadCount = 0;
}

// The retry count is left alone here; RewardInterShow sets it back to 0.
void AdmobHelper::RewardInterOnReady() { SetRewardInterStatus(AdEvent::LoadAvaiable); }

// Failures ---------------------------------------------------------------------------------------

void AdmobHelper::InterOnLoadFailed(const AdObject& obj) {
  if (const admob::LoadAdError* e = AsLoadError(obj)) {
    AdsManager::LogError(TAG() + "InterOnLoadFailed Error: " + e->GetMessage() + " re-trying in " +
                         std::to_string(5 * interReloadCount) + " seconds " +
                         std::to_string(interReloadCount) + "/" + std::to_string(interReloadMax) +
                         " adInterAdUnitIdIndex: " + std::to_string(adInterAdUnitIdIndex) +
                         " adInterAdUnitId: " + adInterAdUnitId);
    // The next load tries the next id. With two ids, a failure at index 1 gives 2, which Rotate
    // turns back into 0.
    ++adInterAdUnitIdIndex;
  }
  AdsBase<AdmobHelper>::InterOnLoadFailed(obj);
}

void AdmobHelper::RewardOnLoadFailed(const AdObject& obj) {
  if (const admob::LoadAdError* e = AsLoadError(obj)) {
    AdsManager::LogError(TAG() + "RewardOnLoadFailed Error: " + e->GetMessage() + " re-trying in " +
                         std::to_string(5 * rewardReloadCount) + " seconds " +
                         std::to_string(rewardReloadCount) + "/" + std::to_string(rewardReloadMax) +
                         " adRewardUnitIdIndex: " + std::to_string(adRewardUnitIdIndex) +
                         " adRewardUnitId: " + adRewardUnitId);
    // Raised only for a real load error, so another kind of failure stays on the same id.
    ++adRewardUnitIdIndex;
  }
  AdsBase<AdmobHelper>::RewardOnLoadFailed(obj);
}

void AdmobHelper::RewardInterOnLoadFailed(const AdObject& obj) {
  if (const admob::LoadAdError* e = AsLoadError(obj)) {
    AdsManager::LogError(TAG() + "RewardInterOnLoadFailed Error: " + e->GetMessage() +
                         " re-trying in 15 seconds " + std::to_string(rewardInterReloadCount) +
                         "/" + std::to_string(rewardInterReloadMax) +
                         " adRewardInterUnitIdIndex: " + std::to_string(adRewardInterUnitIdIndex));
    ++adRewardInterUnitIdIndex;
  }
  // The status has to leave LoadRequest before a retry is due, or RewardInterLoad would refuse it
  // as still loading.
  SetRewardInterStatus(AdEvent::LoadNotAvaiable);
  AdsManager::PauseApp(false, rewardInterPauseOwner);
  CallResult(Take(onRewardInterShowSuccess), AdEvent::LoadNotAvaiable, AdType::RewardInter);
  if (rewardInterReloadCount < rewardInterReloadMax) {
    // The count is taken before it is raised, so the first retry comes after 15 seconds, the
    // second after 30 and the third after 45. Once the count reaches the maximum, no retry is
    // planned until a show request resets it.
    const int n = rewardInterReloadCount++;
    Invoke("RewardInterLoad", 15.0f * n + 15.0f, [this] { RewardInterLoad(); });
  }
}

void AdmobHelper::InterOnShowFailed(const AdObject& obj) {
  if (obj)
    AdsManager::LogError(TAG() + "InterOnShowFailed " + obj->GetMessage() + " " +
                         std::to_string(interReloadCount) + "/" + std::to_string(interReloadMax));
  // The base class gets the event whether or not there was an error object; the log line is the
  // part that needs one.
  AdsBase<AdmobHelper>::InterOnShowFailed(obj);
}

void AdmobHelper::RewardOnShowFailed(const AdObject& obj) {
  if (obj)
    AdsManager::LogError(TAG() + "RewardOnShowFailed Error: " +
                         (AdsManager::IsDebug() ? obj->GetMessage() : std::string("Unknown")) +
                         " " + std::to_string(rewardReloadCount) + "/" +
                         std::to_string(rewardReloadMax));
  AdsBase<AdmobHelper>::RewardOnShowFailed(obj);
}

void AdmobHelper::RewardOnShowSuscess(const AdObject&) {
  SetStatusReward(AdEvent::ShowSuccess);
  // The callback is taken here, at the reward, so the close event that follows cannot report the
  // same show a second time.
  CallResult(Take(onRewardShowSuccess), AdEvent::ShowSuccess, AdType::Reward);
  rewardReloadCount = 0;
  // After an earned reward the next load starts again from the first id of the list.
  adRewardUnitIdIndex = 0;
}

// Shows ------------------------------------------------------------------------------------------

void AdmobHelper::ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                                   const std::string& itemName) {
  // Returns without waiting for the show; the outcome reaches the caller through the callback.
  StartRoutine(InterShow(std::move(onSuccess), placementName, itemName));
}

void AdmobHelper::ShowVideoRewarded(AdResultCallback onSuccess, const std::string& placementName,
                                    const std::string& itemName) {
  StartRoutine(RewardShow(std::move(onSuccess), placementName, itemName));
}

void AdmobHelper::ShowRewardedInterstitial(AdResultCallback onSuccess,
                                           const std::string& placementName,
                                           const std::string& itemName) {
  StartRoutine(RewardInterShow(std::move(onSuccess), placementName, itemName));
}

// The strings are taken by value because the routine outlives the call, and references to the
// caller's strings could dangle after the first wait.
engine::Routine AdmobHelper::InterShow(AdResultCallback onSuccess, std::string placementName,
                                       std::string itemName) {
  interPlacemenetName = placementName;
  interItemName = itemName;
  if (!IsInitInter) {
    // Every show request ends: the caller hears that nothing could be shown.
    EndInterShow(AdEvent::ShowNotAvailable);
    CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::Inter);
    // The refused request still starts the setup and the first load, so a later request can find
    // an ad.
    InterInit();
    co_return;
  }
  if (InterIsReady()) {
    AdsManager::Log(TAG() + "ShowInterstitial -> Ready");
    co_await AdsBase<AdmobHelper>::InterShow(onSuccess);
    // The base routine may wait, and in that time the ad can expire or consent can change.
    // Readiness is therefore asked again right before the show.
    if (InterIsReady()) {
      HookInter(interstitialAd);
      interstitialAd->Show();
      co_return;
    }
  }
  // Reached when no ad was ready, and also when it was lost during the wait. In the second case
  // the base show has already begun, so the pause is released and the stored callback cleared; the
  // local copy then gives the one answer.
  AdsManager::PauseApp(false, interPauseOwner);
  onInterShowSuccess = nullptr;
  EndInterShow(AdEvent::LoadNotAvaiable);
  CallResult(onSuccess, AdEvent::LoadNotAvaiable, AdType::Inter);
  // A request from the game opens a new series of retries, even if the earlier ones were used up.
  interReloadCount = 0;
  InterLoad();
}

engine::Routine AdmobHelper::RewardShow(AdResultCallback onSuccess, std::string placementName,
                                        std::string itemName) {
  rewardPlacementName = placementName;
  rewardItemName = itemName;
  if (!IsInitReward) {
    EndRewardShow(AdEvent::ShowNotAvailable);
    CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
    RewardInit();
    co_return;
  }
  if (RewardIsReady()) {
    AdsManager::Log(TAG() + "ShowRewarded -> Ready");
    co_await AdsBase<AdmobHelper>::RewardShow(onSuccess);
    // Asked a second time for the same reason as in InterShow. If the ad is gone, control falls to
    // the shared ending below.
    if (RewardIsReady()) {
      HookReward(rewardedAd);
      engine::Ref<AdmobHelper> self(this);
      rewardedAd->Show([self](std::optional<admob::Reward> reward) {
        OnMain(self, [reward](AdmobHelper& h) {
          AdsManager::Log(h.TAG() + "RewardShow userEarnedRewardCallback: " +
                          (reward ? reward->ToString() : std::string()));
          // Without a reward nothing is reported here, and the callback stays stored for the close
          // or failure event.
          if (reward) h.RewardOnShowSuscess(nullptr);
        });
      });
      co_return;
    }
  }
  AdsManager::PauseApp(false, rewardPauseOwner);
  // Cleared before onSuccess is called, so no later event can answer this request again.
  onRewardShowSuccess = nullptr;
  EndRewardShow(AdEvent::ShowNotAvailable);
  CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
  rewardReloadCount = 0;
  RewardLoad();
}

engine::Routine AdmobHelper::RewardInterShow(AdResultCallback onSuccess, std::string placementName,
                                             std::string itemName) {
  rewardInterPlacementName = placementName;
  rewardInterItemName = itemName;
  if (!IsInitRewardInter) {
    EndRewardInterShow(AdEvent::ShowNotAvailable);
    CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::RewardInter);
    RewardInterInit();
    co_return;
  }
  if (RewardInterIsReady()) {
    // A pause still held under the old owner is released before the number is replaced; afterwards
    // nobody would know the number needed to release it.
    AdsManager::PauseApp(false, rewardInterPauseOwner);
    rewardInterPauseOwner = AdsManager::NewPauseOwner();
    AdsManager::Log(TAG() + "RewardInterShow -> Ready");
    SetRewardInterStatus(AdEvent::Show);
    rewardInterReloadCount = 0;
    // Stored before the wait, because the event handlers take the callback from this member and
    // not from the routine.
    onRewardInterShowSuccess = onSuccess;
    co_await engine::Seconds{0.5f};
    if (RewardInterIsReady()) {
      HookRewardInter(rewardInterAd);
      // The pause starts after the second check, right before Show, so a request that fails during
      // the wait never pauses the game under the new owner.
      AdsManager::PauseApp(true, rewardInterPauseOwner);
      engine::Ref<AdmobHelper> self(this);
      rewardInterAd->Show([self](std::optional<admob::Reward> reward) {
        OnMain(self, [reward](AdmobHelper& h) { h.RewardInterOnEarned(reward); });
      });
      co_return;
    }
  }
  AdsManager::PauseApp(false, rewardInterPauseOwner);
  onRewardInterShowSuccess = nullptr;
  // Reports directly, without the test for repeats, because the previous request may have ended
  // with the same status.
  EndRewardInterShow(AdEvent::ShowNotAvailable);
  CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::RewardInter);
  rewardInterReloadCount = 0;
  RewardInterLoad();
}

void AdmobHelper::HookInter(const std::shared_ptr<admob::InterstitialAd>& ad) {
  engine::Ref<AdmobHelper> self(this);
  // The impression is what counts as success for an interstitial; the rewarded formats wait for
  // the earned reward instead.
  ad->OnAdImpressionRecorded +=
      [self] { OnMain(self, [](AdmobHelper& h) { h.InterOnShowSuscess(nullptr); }); };
  ad->OnAdFullScreenContentFailed += [self](const admob::AdError& e) {
    // The SDK's error is a reference that may end with the event, while the handler may run later
    // from the queue, so a copy is passed on.
    AdObject error = std::make_shared<admob::AdError>(e);
    OnMain(self, [error](AdmobHelper& h) { h.InterOnShowFailed(error); });
  };
  ad->OnAdFullScreenContentClosed += [self] {
    OnMain(self,
           [](AdmobHelper& h) { h.InterOnClose(nullptr, [&h] { h.adInterAdUnitIdIndex = 0; }); });
  };
  ad->OnAdPaid += [self](const admob::AdValue& value) {
    // The placement and the unit id are read when the event is handled, so they are the current
    // ones and not a copy made when the ad was loaded.
    OnMain(self, [value](AdmobHelper& h) {
      AdsManager::LogImpressionData(AdMediation::ADMOB, h.interPlacemenetName, value,
                                    h.adInterAdUnitId);
    });
  };
}

void AdmobHelper::HookReward(const std::shared_ptr<admob::RewardedAd>& ad) {
  engine::Ref<AdmobHelper> self(this);
  // No impression handler is attached here: success is reported from the reward callback that
  // RewardShow passes to Show.
  ad->OnAdFullScreenContentFailed += [self](const admob::AdError& e) {
    AdObject error = std::make_shared<admob::AdError>(e);
    OnMain(self, [error](AdmobHelper& h) { h.RewardOnShowFailed(error); });
  };
  ad->OnAdFullScreenContentClosed += [self] {
    OnMain(self,
           [](AdmobHelper& h) { h.RewardOnClose(nullptr, [&h] { h.adRewardUnitIdIndex = 0; }); });
  };
  ad->OnAdPaid += [self](const admob::AdValue& value) {
    OnMain(self, [value](AdmobHelper& h) {
      AdsManager::LogImpressionData(AdMediation::ADMOB, h.rewardPlacementName, value,
                                    h.adRewardUnitId);
    });
  };
}

void AdmobHelper::HookRewardInter(const std::shared_ptr<admob::RewardedInterstitialAd>& ad) {
  engine::Ref<AdmobHelper> self(this);
  // The events go to this class's own handlers, which release the pause, answer the caller and
  // load the next ad.
  ad->OnAdFullScreenContentFailed += [self](const admob::AdError& e) {
    AdObject error = std::make_shared<admob::AdError>(e);
    OnMain(self, [error](AdmobHelper& h) { h.RewardInterOnShowFailed(error); });
  };
  ad->OnAdFullScreenContentClosed += [self] {
    OnMain(self, [](AdmobHelper& h) {
      h.RewardInterOnClose();
      h.adRewardInterUnitIdIndex = 0;
    });
  };
  ad->OnAdPaid += [self](const admob::AdValue& value) {
    OnMain(self, [value](AdmobHelper& h) {
      AdsManager::LogImpressionData(AdMediation::ADMOB, h.rewardInterPlacementName, value,
                                    h.adRewardInterUnitId);
    });
  };
}

void AdmobHelper::RewardInterOnEarned(std::optional<admob::Reward> reward) {
  AdsManager::Log(TAG() + "RewardInterShow userEarnedRewardCallback: " +
                  (reward ? reward->ToString() : std::string()));
  // No reward leaves both status and callback untouched, so RewardInterOnClose can still report
  // that the ad was closed.
  if (!reward) return;
  // RewardInterOnClose reads this status later to tell a rewarded show from one that was left
  // early.
  SetRewardInterStatus(AdEvent::ShowSuccess);
  // Its callers treat it as a rewarded video.
  CallResult(Take(onRewardInterShowSuccess), AdEvent::ShowSuccess, AdType::Reward);
}

void AdmobHelper::RewardInterOnClose() {
  AdsManager::Log(TAG() + "RewardInterOnClose: " + engine::EnumName(rewardInterStatus));
  AdsManager::PauseApp(false, rewardInterPauseOwner);
  // The answer is worked out before the status turns to Close, since it depends on ShowSuccess
  // still being there. After an earned reward the slot is already empty; without one, the stored
  // callback gets Close.
  CallResult(Take(onRewardInterShowSuccess),
             rewardInterStatus == AdEvent::ShowSuccess ? AdEvent::ShowSuccess : AdEvent::Close,
             AdType::RewardInter);
  SetRewardInterStatus(AdEvent::Close);
  RewardInterLoad();
}

void AdmobHelper::RewardInterOnShowFailed(const AdObject& obj) {
  AdsManager::LogError(TAG() + "RewardInterOnShowFailed " + adRewardInterUnitId + " Error: " +
                       (AdsManager::IsDebug() && obj ? obj->GetMessage() : std::string("Unknown")));
  // Ends the show state first, then releases the pause and answers, and loads a replacement last.
  SetRewardInterStatus(AdEvent::ShowFailed);
  AdsManager::PauseApp(false, rewardInterPauseOwner);
  CallResult(Take(onRewardInterShowSuccess), AdEvent::ShowFailed, AdType::RewardInter);
  RewardInterLoad();
}

// Banner -----------------------------------------------------------------------------------------

namespace {
// CancelInvoke finds the pending load by this name, so planning and cancelling have to use the
// same one.
const char* kBannerLoad = "BannerLoad";

// Banners need a finished SDK start as well as consent; the full-screen loads check consent alone.
bool BannerAllowed(const AdmobHelper& h) { return h.isInit && UMP::CanRequestAds(); }

std::string PosName(BannerPos p) { return engine::EnumName(p); }

std::string F(float v) { return std::to_string(v); }
}  // namespace

void AdmobHelper::BannerInit() {
  if (!BannerAllowed(*this)) {
    AdsManager::LogWarning(TAG() + "BannerInit: isInit: " + TrueFalse(isInit) +
                           " CanRequestAds: " + TrueFalse(UMP::CanRequestAds()) + " --> return");
    return;
  }
  // The list is read anew on each call, unlike the full-screen formats, so changed settings take
  // effect here.
  adBannerAdUnitIdList = AdsManager::SettingsAds().ADMOB().bannerIds;
  BannerLoad();
}

void AdmobHelper::ScheduleBannerLoad(float delay) {
  // At most one banner load is pending, and the latest request wins. If a reload is due in 30
  // seconds and the player clicks the banner, it is replaced by one due in 1 second.
  CancelInvoke(kBannerLoad);
  Invoke(kBannerLoad, delay, [this] { BannerLoad(); });
}

void AdmobHelper::BannerLoad() {
  try {
    if (bannerStatus == AdEvent::LoadRequest) {
      AdsManager::LogWarning(TAG() + "BannerAd is LOADING --> RETURN");
      return;
    }
    if (!BannerAllowed(*this)) {
      AdsManager::LogWarning(TAG() + "BannerLoad: isInit: " + TrueFalse(isInit) +
                             " CanRequestAds: " + TrueFalse(UMP::CanRequestAds()) + " --> return");
      return;
    }
    // The old view is taken down before the id is chosen, so a load that stops for want of an id
    // leaves no banner behind.
    BannerDestroy();
    Rotate(adBannerAdUnitIdList, adBannerAdUnitIdIndex, bannerAdUnitId);
    const AdsSettings& settings = AdsManager::SettingsAds();
    const bool test = settings.useAdmobTestAdUnitId;
    if (test) bannerAdUnitId = admob::SampleAdUnitIds::Banner(SamplePlatform());
    AdsManager::Log(TAG() + "BannerAd Load: " + bannerAdUnitId +
                    " Settings.useAdmobTestAdUnitId: " + TrueFalse(test));
    if (bannerAdUnitId.empty()) {
      AdsManager::LogWarning(TAG() + "BannerAd UnitId NULL or EMPTY --> RETURN");
      return;
    }
    // The small banner has a fixed size; the adaptive one takes its height from the screen width
    // and the current orientation.
    const admob::AdSize size =
        settings.fixBannerSmallSize
            ? admob::AdSize::Banner
            : admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                  admob::AdSize::FullWidth);
    const admob::AdPosition position = settings.bannerPosition == BannerPos::TopCenter
                                           ? admob::AdPosition::Top
                                           : admob::AdPosition::Bottom;
    bannerView = admob::BannerView::Create(Trimmed(bannerAdUnitId), size, position);
    engine::Ref<AdmobHelper> self(this);
    // The view stores these handlers, so they hold it weakly; a shared pointer would form a cycle
    // and the view would never be freed.
    std::weak_ptr<admob::BannerView> weak = bannerView;
    // Only the current view's events count; a destroyed one may still have some queued.
    auto onMain = [self, weak](std::function<void(AdmobHelper&)> fn) {
      OnMain(self, [weak, fn](AdmobHelper& h) {
        auto view = weak.lock();
        if (view && view == h.bannerView) fn(h);
      });
    };
    bannerView->OnBannerAdLoaded +=
        [onMain] { onMain([](AdmobHelper& h) { h.OnBannerAdLoaded(); }); };
    bannerView->OnBannerAdLoadFailed += [onMain](const admob::LoadAdError& e) {
      AdObject error = std::make_shared<admob::LoadAdError>(e);
      onMain([error](AdmobHelper& h) { h.OnBannerAdLoadFailed(error); });
    };
    bannerView->OnAdClicked += [onMain] { onMain([](AdmobHelper& h) { h.OnBannerClicked(); }); };
    bannerView->OnAdPaid += [onMain](const admob::AdValue& value) {
      onMain([value](AdmobHelper& h) { h.OnBannerPaid(value); });
    };
    // Set after the handlers are attached and before LoadAd, so an answer that comes at once is
    // heard and its status is not overwritten.
    SetStatusBanner(AdEvent::LoadRequest);
    admob::AdRequest request;
    if (useCollapsible) request.extras["collapsible"] = "bottom";
    bannerView->LoadAd(request);
  } catch (const std::exception& e) {
    AdsManager::LogException(e);
  }
}

void AdmobHelper::OnBannerAdLoaded() {
  SetStatusBanner(AdEvent::LoadAvaiable);
  // A banner view comes up by itself once its ad has loaded, so it has to be hidden when nobody
  // has asked for a banner.
  if (AdsManager::IsShowBannerRequest)
    UpdateBannerPos();
  else
    BannerHide();
  AdsManager::Log(TAG() + "OnBannerAdLoaded: IsShowBannerRequest: " +
                  TrueFalse(AdsManager::IsShowBannerRequest) +
                  " bannerPosition: " + PosName(AdsManager::SettingsAds().bannerPosition));
}

void AdmobHelper::OnBannerAdLoadFailed(const AdObject& obj) {
  const admob::LoadAdError* e = AsLoadError(obj);
  if (!e) return;
  AdsManager::LogError(TAG() + "OnBannerAdLoadFailed Error: " + e->GetMessage() + " re-trying in " +
                       std::to_string(5 * bannerReloadCount) + " seconds " +
                       std::to_string(bannerReloadCount) + "/" + std::to_string(bannerReloadMax) +
                       " bannerAdUnitIdIndex: " + std::to_string(adBannerAdUnitIdIndex) +
                       " bannerAdUnitId: " + bannerAdUnitId);
  // Leaves LoadRequest so that the planned retry is not turned away by BannerLoad.
  SetStatusBanner(AdEvent::LoadNotAvaiable);
  ++adBannerAdUnitIdIndex;
  if (bannerReloadCount < bannerReloadMax) {
    // Raised before the delay is computed: the first retry waits 5 seconds, the second 10, the
    // third 15.
    ++bannerReloadCount;
    ScheduleBannerLoad(5.0f * static_cast<float>(bannerReloadCount));
  }
}

void AdmobHelper::OnBannerClicked() {
  // A click moves on to the next id after one second, and the count of paid events starts over for
  // the new banner.
  adUseBannerSwitchCount = 0;
  ++adBannerAdUnitIdIndex;
  ScheduleBannerLoad(1.0f);
}

void AdmobHelper::OnBannerPaid(const admob::AdValue& value) {
  SetStatusBanner(AdEvent::ShowSuccess);
  AdsManager::LogImpressionData(AdMediation::ADMOB,
                                useCollapsible ? "banner_collapsible" : "banner_smart", value,
                                bannerAdUnitId);
  // Paid events stand for the uses of the current id. With no game config the limits are 3 and 30:
  // the third event meets 3 >= 3, resets the count, moves to the next id and plans a load in 30
  // seconds. A reload time of 0 or less turns this switching off.
  ++adUseBannerSwitchCount;
  GameConfig* config = AdsManager::GameConfig();
  const int32_t switchAt = config ? config->adUseBannerSwitch() : 3;
  const int32_t reloadAfter = config ? config->adUseBannerTimeReLoad() : 30;
  if (adUseBannerSwitchCount >= switchAt && reloadAfter > 0) {
    adUseBannerSwitchCount = 0;
    ++adBannerAdUnitIdIndex;
    ScheduleBannerLoad(static_cast<float>(reloadAfter));
  }
  engine::Log::Info(TAG() + "BannerAd ReLoad: " + bannerAdUnitId + " adUseBannerSwitch: " +
                    std::to_string(adUseBannerSwitchCount) + "/" + std::to_string(switchAt) +
                    " adUseBannerTimeReLoad: " + std::to_string(reloadAfter));
}

void AdmobHelper::BannerShow() {
  AdsManager::Log(TAG() + "BannerShow " + bannerAdUnitId +
                  " bannerPosition: " + PosName(AdsManager::SettingsAds().bannerPosition));
  // Without a view there is nothing to show, and no load is started from here.
  if (!bannerView) return;
  if (!BannerAllowed(*this)) {
    AdsManager::LogWarning(TAG() + "BannerShow: CanRequestAds FALSE --> return");
    return;
  }
  // The facade is told of the request first and of the show once the view is up and placed.
  SetStatusBanner(AdEvent::ShowRequest);
  bannerView->Show();
  UpdateBannerPos();
  SetStatusBanner(AdEvent::Show);
}

void AdmobHelper::BannerHide() {
  AdsManager::Log(TAG() + "BannerHide " + bannerAdUnitId +
                  " bannerPosition: " + PosName(AdsManager::SettingsAds().bannerPosition));
  // The banner status is left as it is; hiding is neither a load nor the end of a view.
  if (bannerView) bannerView->Hide();
}

void AdmobHelper::BannerDestroy() {
  if (!bannerView) return;
  engine::Guarded("AdmobHelper BannerDestroy", [&] { bannerView->Destroy(); });
  // Once the member is empty, events still queued for the old view fail the comparison in
  // BannerLoad.
  bannerView.reset();
  // A load in flight never answers now: LoadRequest would refuse every later load.
  if (bannerStatus == AdEvent::LoadRequest) SetStatusBanner(AdEvent::None);
}

void AdmobHelper::UpdateBannerPos() {
  if (!bannerView) return;
  const AdsSettings& settings = AdsManager::SettingsAds();
  const bool top = settings.bannerPosition == BannerPos::TopCenter;
  // An adaptive banner at the bottom on iOS is placed by computed coordinates. The other cases use
  // the SDK's own top or bottom anchor.
  if (!settings.fixBannerSmallSize && !top &&
      engine::Application::platform == engine::RuntimePlatform::IPhonePlayer) {
    SetAdCustomPosition(bannerView, BannerPos::BottomCenter, glm::ivec2(0, 0));
    return;
  }
  bannerView->SetPosition(top ? admob::AdPosition::Top : admob::AdPosition::Bottom);
}

void AdmobHelper::OnApplicationPause(bool paused) {
  // The screen layout may have changed while the app was in the background, so the banner is
  // placed again on return.
  if (!paused) UpdateBannerPos();
}

// Custom position --------------------------------------------------------------------------------

void AdmobHelper::SetAdCustomPosition(const std::shared_ptr<admob::BannerView>& ad,
                                      BannerPos adPosition, glm::ivec2 adPositionOffset) {
  // Placement is queued even when called on the main thread. The lambda shares ownership of the
  // view, which keeps the object alive until then, and catches exceptions itself because the
  // caller's try block has ended by that time.
  MainThreadDispatcher::Enqueue(std::function<void()>([ad, adPosition, adPositionOffset] {
    try {
      PlaceAtCustomPosition(ad, adPosition, adPositionOffset);
    } catch (const std::exception& e) {
      AdsManager::LogException(e);
    }
  }));
}

// Converts screen pixels to the SDK's units and places the banner by its top left corner. Take a
// screen of 1000x2200, a safe area of 1000x2000 starting at y 100, a safe width of 500 units and a
// 320x50 banner. The ratio is 0.5, the safe height 1000 and k 0.5, so the full height is 1100 and
// the top inset 50. That gives xMax 180 and yMax 1000, and bottom centre lands at (90, 1000).
void AdmobHelper::PlaceAtCustomPosition(const std::shared_ptr<admob::BannerView>& ad,
                                        BannerPos adPosition, glm::ivec2 adPositionOffset) {
  if (!ad) throw std::invalid_argument("Ad NULL");
  // Written as a negated comparison so that a NaN scale is measured again too.
  if (!(DeviceScalePixel > 0)) DeviceScalePixel = admob::MobileAds::Utils::GetDeviceScale();
  // A scale of 0 (or none at all) gives no finite size: the standard banner's size stands in.
  float adWidth = ad->GetWidthInPixels() / DeviceScalePixel;
  // Dividing by zero gives infinity, or NaN for 0 / 0; the finite test catches both.
  if (!std::isfinite(adWidth)) adWidth = 320;
  float adHeight = ad->GetHeightInPixels() / DeviceScalePixel;
  if (!std::isfinite(adHeight)) adHeight = 50;
  // Set after the sizes are worked out: this call keeps the standard size, while later calls
  // divide by 3.
  if (!(DeviceScalePixel > 0)) DeviceScalePixel = 3;

  const float screenW = static_cast<float>(engine::Screen::width);
  const float screenH = static_cast<float>(engine::Screen::height);
  engine::Rect safe = engine::Screen::safeArea;
  // An empty safe area (a window not laid out yet) would divide by zero: use the whole screen.
  if (!(safe.width > 0) || !(safe.height > 0)) safe = engine::Rect{0, 0, screenW, screenH};
  // Still empty means the screen itself has no size yet, and no ratio can be formed.
  if (!(safe.width > 0) || !(safe.height > 0)) {
    AdsManager::LogWarning("SetAdCustomPosition: empty screen --> RETURN");
    return;
  }
  const float safeRatio = safe.width / safe.height;

  if (!(DeviceSafeWidthPixel > 0))
    DeviceSafeWidthPixel = static_cast<float>(admob::MobileAds::Utils::GetDeviceSafeWidth());
  // Stands in when the SDK reports no width, so that the factor k below does not become zero.
  if (!(DeviceSafeWidthPixel > 0)) DeviceSafeWidthPixel = 832;

  // The safe area's y counts from the bottom of the screen, so it is the bottom inset itself; the
  // top inset is what remains above the area.
  const float bottomInset = safe.y;
  const float topInset = screenH - safe.y - safe.height;
  DeviceSafeHeightPixel = DeviceSafeWidthPixel / safeRatio;
  // One factor serves both axes: the safe height was derived from the width at the same ratio, so
  // k also equals safe width in units over safe width in pixels.
  const float k = DeviceSafeHeightPixel / safe.height;
  const float topInsetUnits = topInset * k;
  const float bottomInsetUnits = bottomInset * k;
  const float fullHeightUnits = k * screenH;
  const float fullWidthUnits = k * screenW;

  const int yMax = static_cast<int>(fullHeightUnits - adHeight - topInsetUnits);
  // Negative when the banner is wider than the safe area. With 500 units and a 728 wide banner
  // this is -228, so xMid is -114 and the banner is still centred.
  const int xMax = static_cast<int>(DeviceSafeWidthPixel - adWidth);
  const int yMid = static_cast<int>(yMax * 0.5f);
  const int xMid = static_cast<int>(xMax * 0.5f);

  engine::Log::Info("------------------\nfullArea: " + F(screenW) + "x" + F(screenH) +
                    " ratio: " + F(screenW / screenH) + "\ntopInset: " + F(topInset) +
                    " bottomInset: " + F(bottomInset) + "\nfullAreaDp: " + F(fullWidthUnits) + "x" +
                    F(fullHeightUnits) + "\nsafeArea: " + F(safe.x) + "," + F(safe.y) + " " +
                    F(safe.width) + "x" + F(safe.height) +
                    "\nadScreen: " + F(ad->GetWidthInPixels()) + "x" + F(ad->GetHeightInPixels()) +
                    "\nDeviceScalePixel: " + F(DeviceScalePixel) +
                    "\ntopInsetDp: " + F(topInsetUnits) + " bottomInsetDp: " + F(bottomInsetUnits) +
                    "\nadSize: " + F(adWidth) + "x" + F(adHeight) +
                    "\nxMax: " + std::to_string(xMax) + " yMax: " + std::to_string(yMax));

  // A positive x offset moves the banner right and a positive y offset moves it up, since y counts
  // down from the top and the offset is subtracted. In the example above, bottom centre with
  // offset (10, 20) gives (100, 980).
  const int ox = adPositionOffset.x, oy = adPositionOffset.y;
  int x = xMid, y = yMax;
  switch (adPosition) {
    case BannerPos::Center:
      x = xMid + ox;
      y = yMid - oy;
      break;
    case BannerPos::TopCenter:
      x = xMid + ox;
      y = -oy;
      break;
    case BannerPos::BottomCenter:
      x = xMid + ox;
      y = yMax - oy;
      break;
    case BannerPos::LeftCenter:
      x = ox;
      y = yMid - oy;
      break;
    case BannerPos::RightCenter:
      x = xMax + ox;
      y = yMid - oy;
      break;
    // Positions without a case of their own keep the starting values: bottom centre, with the
    // offset ignored.
    default:
      break;
  }
  ad->SetPosition(x, y);
}

// Medium rectangle -------------------------------------------------------------------------------

void AdmobHelper::MrecShow(BannerPos position, glm::ivec2 offsetPosition,
                           const std::string& placementName, const std::string& itemName) {
  AdmobMrec* mrec = mRec.get();
  if (!mrec || !BannerAllowed(*this)) return;
  // A rectangle that is already loaded is just shown at the new place; otherwise it gets its ids
  // first and the load carries the position along.
  if (mrec->isCanShowAd()) {
    mrec->ShowAd(position, offsetPosition);
    return;
  }
  mrec->InitAd(AdsManager::SettingsAds().ADMOB().mrecIds);
  StartRoutine(mrec->IELoadAd(nullptr, position, offsetPosition, std::string(), placementName,
                              itemName, 5.0f));
}

engine::Routine AdmobHelper::DOShowAppOpen(AdResultCallback result, std::string placement,
                                           std::string item, float timeOut) {
  // Held in a local so that the check and the wait below use the same component, even if the
  // member changes in between.
  engine::Ref<AdmobAppOpen> link = appOpen;
  // The SDK's own start counts here: the app-open component may run before this helper's.
  if (!link || !admob::MobileAds::IsInitialized() || !UMP::CanRequestAds()) co_return;
  co_await link->WaitUntilShow(std::move(result), std::move(placement), std::move(item), timeOut);
}

void AdmobHelper::MrecHide() {
  if (AdmobMrec* mrec = mRec.get()) mrec->HideAd();
}

ENGINE_COMPONENT(AdmobHelper, rewardReloadMax, interReloadMax, bannerReloadMax,
                 rewardInterReloadMax, mRec, appOpen);
