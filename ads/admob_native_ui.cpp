// Loading, reloading and unit switching of the native ad. The rendering is in
// admob_native_ui_render.cpp.
#include "ads/admob_native_ui.h"

#include <cmath>
#include <ctime>
#include <exception>

#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/placement_links.h"
#include "engine/core/engine.h"
#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"
#include "foundation/game_state_manager.h"

namespace admob = engine::sdk::admob;
using ads_text::Fixed;
using ads_text::Upper;

namespace {
double Now() { return engine::Clock::SteadySeconds(); }

// A steady-clock time as the device's local date and time.
std::string DateText(double steady) {
  // Covers kEarliest: converting an infinite value to time_t would be undefined.
  if (std::isinf(steady)) return "01/01/0001 00:00:00";
  // Steady time has no calendar, so the distance from now is applied to the wall clock. For a time
  // 30.5 seconds ago, floor(-30.5) gives 31 seconds before now.
  const std::time_t t =
      engine::Clock::LocalNow() + static_cast<std::time_t>(std::floor(steady - Now()));
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
  return buf;
}

GameConfig* Config() { return AdsManager::GameConfig(); }
}  // namespace

// Properties -------------------------------------------------------------------------------------

const std::vector<std::string>& AdmobNativeUI::adUnitIdList() const {
  return placement::IsApple() ? _adUnitIdIPhoneList : _adUnitIdAndroidList;
}

// Not const because it may store the list's first id in _adUnitId; writing a log line or reporting
// a status is enough to cause that.
std::string AdmobNativeUI::adUnitId() {
  if (isTest) return admob::SampleAdUnitIds::Native(engine::RuntimePlatform::Android);
  if (_adUnitId.empty() && !adUnitIdList().empty()) _adUnitId = adUnitIdList().front();
  return _adUnitId;
}

// The status is stored before the report, and an unchanged value is not reported again.
void AdmobNativeUI::SetStatus(AdEvent value) {
  if (value == status_) return;
  status_ = value;
  AdsManager::SetStatus(adType, value, placementName, itemName, AdMediation::ADMOB, adUnitId());
}

// The key follows itemName, which Awake's listener changes with the game state, so the same object
// reads different counters over time.
float AdmobNativeUI::totalClick() const {
  return engine::Prefs::GetFloat("totalClick_" + placementName + "_" + itemName, 0);
}

void AdmobNativeUI::SetTotalClick(float v) {
  engine::Prefs::SetFloat("totalClick_" + placementName + "_" + itemName, v);
  engine::Prefs::Save();
}

float AdmobNativeUI::totalShowSuccess() const {
  // The small default keeps clickRate() from dividing by zero. One click with no stored impression
  // gives 1 / 0.001 = 1000; after the first impression the stored value is 1.001.
  return engine::Prefs::GetFloat("totalShowSuccess_" + placementName + "_" + itemName, 0.001f);
}

void AdmobNativeUI::SetTotalShowSuccess(float v) {
  engine::Prefs::SetFloat("totalShowSuccess_" + placementName + "_" + itemName, v);
  engine::Prefs::Save();
}

// Logging ----------------------------------------------------------------------------------------

std::string AdmobNativeUI::Line(const std::string& message) {
  return TAG + Upper(placementName) + " " + Upper(itemName) + " " + adUnitId() + "\n" + message;
}

void AdmobNativeUI::Log(const std::string& message) {
  if (DebugMode::IsOn()) engine::Log::Info(Line(message));
}

void AdmobNativeUI::LogWarning(const std::string& message) {
  if (DebugMode::IsOn()) engine::Log::Warning(Line(message));
}

void AdmobNativeUI::LogError(const std::string& message) { engine::Log::Error(Line(message)); }

// Lifecycle --------------------------------------------------------------------------------------

void AdmobNativeUI::Awake() {
  engine::Ref<AdmobNativeUI> self(this);
  // The token is kept so OnDestroy can remove the listener.
  stateToken_ = GameStateManager::OnGameStateChanged.Add(
      [self](GameState current, GameState, const std::any&) {
        // Each game state keeps its own click and impression counts.
        if (AdmobNativeUI* n = self.get()) n->itemName = ToString(current);
      });
}

void AdmobNativeUI::Start() {
  if (autoLoadOnStart) {
    engine::Ref<AdmobNativeUI> self(this);
    engine::DelayedCall(timeAutoReloadDelay, [self] {
      // The call is tagged with the instance id, which is the handle OnDestroy uses to kill it if
      // the object goes before the delay ends.
      if (AdmobNativeUI* n = self.get()) n->LoadAd();
    }).SetId(GetInstanceID());
  }
  timeToReload = std::floor(timeAutoReload);
}

void AdmobNativeUI::OnDestroy() {
  engine::Tweens::Kill(GetInstanceID());
  if (stateToken_) GameStateManager::OnGameStateChanged.Remove(stateToken_);
  stateToken_ = 0;
  DestroyAd();
}

// Loading ----------------------------------------------------------------------------------------

void AdmobNativeUI::Refuse(const std::string& warning, bool destroyObject) {
  // DestroyAd also cancels a pending reload, so a refusal is not retried by the timer. The
  // callback is taken out before it is called, so it hears Cancel once, and the object is
  // destroyed last, after the callback has run.
  LogWarning(warning);
  DestroyAd();
  SetStatus(AdEvent::Cancel);
  if (NativeResultCallback cb = std::exchange(onResult, nullptr))
    engine::Guarded("native result callback", [&] { cb(adType, AdEvent::Cancel); });
  if (destroyObject) engine::Destroy(gameObject());
}

// The checks run from final to temporary: refusals that drop the ad come first, then the ad
// permission, then the age of what is loaded. A new request starts once all of them pass, and
// timers, retries and clicks come back through here.
void AdmobNativeUI::LoadAd() {
  GameConfig* config = Config();
  const bool useNative = config && config->adUseNative;
  if (DataManager::IsLoaded() && DataManager::InReview()) {
    Refuse("LoadAd BUT InReview True --> RETURN", true);
    return;
  }
  if (!useNative) {
    Refuse(std::string("LoadAd BUT adUseNative ") + ads_text::TrueFalse(useNative) + " --> RETURN",
           true);
    return;
  }
  if (gameObject()->destroyRequested()) {
    Refuse("LoadAd BUT gameObject NULL or DESTROYED", false);
    return;
  }
  // Unlike the refusals above, this leaves the ad, the status and the callback untouched, so a
  // later call can still succeed.
  if (!placement::AdsAllowed()) {
    LogWarning("LoadAd BUT " + placement::AdsAllowedText() + " --> RETURN");
    return;
  }
  // An ad that is loaded but has no paid impression yet is rendered again instead of being thrown
  // away for a new request.
  if (status() == AdEvent::LoadAvaiable) {
    Log("LoadAd Avaiable --> ShowAd");
    CancelReloadAd();
    RestartShowAd();
    return;
  }
  // With lastTimeLoaded at kEarliest the sum stays minus infinity, so a first load is due at once.
  const double dueAt = lastTimeLoaded + timeToReload;
  // A request under way is given up only once it is as old as a loaded ad would be.
  const bool requestRunning =
      status() == AdEvent::LoadRequest && timeStartLoad + timeToReload > Now();
  // Resetting to None is what lets an old ad through the next check. Loaded at 100 with
  // timeToReload 15, a shown ad blocks LoadAd at 110 and is replaced at 116.
  if (dueAt <= Now() && !requestRunning) {
    LogWarning("LoadAd TIME to reload " + DateText(dueAt) + " " + DateText(Now()));
    SetStatus(AdEvent::None);
  }
  if (status() == AdEvent::ShowSuccess || status() == AdEvent::LoadRequest) {
    LogWarning("LoadAd NOTTIME to reload " + engine::EnumName(status()));
    return;
  }
  // Clears the previous ad and loader before new handlers are attached; the tokens have room for
  // one loader.
  DestroyAd();
  // config cannot be null here, because useNative is false without it and that case has returned.
  showSuccessToSwitch = config->adUseNativeBannerSwitch();
  const auto& list = adUnitIdList();
  // The counter is compared at load time, so the switch happens with the next request and not at
  // the impression itself. With a limit of 3, the load after the third paid impression moves on;
  // with three ids, index 2 goes to (2 + 1) % 3 = 0.
  if (countShowSuccessToSwitch >= static_cast<float>(showSuccessToSwitch) || adUnitId().empty()) {
    countShowSuccessToSwitch = 0;
    // An empty list has nothing to switch to (and no index to take modulo).
    if (!list.empty()) {
      adUnitIdIndex = (adUnitIdIndex + 1) % static_cast<int>(list.size());
      _adUnitId = list[adUnitIdIndex];
    }
  }
  if (adUnitId().empty()) {
    engine::Log::Error(TAG + "LoadAd ID NULL");
    return;
  }
  // Written back so that the loader and later reports use the same trimmed id.
  _adUnitId = ads_text::Trimmed(adUnitId());
  // Status and start time are set before LoadAd, so a fast answer finds them in place and measures
  // its duration correctly.
  SetStatus(AdEvent::LoadRequest);
  timeStartLoad = Now();

  auto loader = admob::AdLoader::Builder(_adUnitId).ForNativeAd().Build();
  adLoader = loader;
  engine::Ref<AdmobNativeUI> self(this);
  // The loader owns its handlers, so they refer to it weakly; a shared_ptr would form a cycle and
  // keep it alive.
  std::weak_ptr<admob::AdLoader> weak = loader;
  loadedToken_ = loader->OnNativeAdLoaded += [self, weak](const admob::NativeAdEventArgs& e) {
    auto ad = e.nativeAd;
    // The lambda holds the ad until the main thread gets to it. If the component or the loader is
    // gone by then, the ad has no other owner to destroy it.
    MainThreadDispatcher::Enqueue(std::function<void()>([self, weak, ad] {
      AdmobNativeUI* n = self.get();
      auto l = weak.lock();
      if (!n || !l) {
        if (ad) ad->Destroy();  // nobody keeps it
        return;
      }
      n->OnNativeAdLoaded(l, ad);
    }));
  };
  failedToken_ = loader->OnAdFailedToLoad += [self, weak](const admob::AdFailedToLoadEventArgs& e) {
    auto error = e.loadAdError;
    MainThreadDispatcher::Enqueue(std::function<void()>([self, weak, error] {
      AdmobNativeUI* n = self.get();
      if (auto l = weak.lock(); n && l) n->OnNativeAdFailedToLoad(l, error);
    }));
  };
  clickedToken_ = loader->OnNativeAdClicked += [self, weak] {
    MainThreadDispatcher::Enqueue(std::function<void()>([self, weak] {
      AdmobNativeUI* n = self.get();
      if (auto l = weak.lock(); n && l) n->OnNativeAdClicked(l);
    }));
  };
  loader->LoadAd(admob::AdRequest{});
}

engine::Routine AdmobNativeUI::DOLoadAd(NativeResultCallback result, std::string id,
                                        std::string placement, std::string item, float timeOut,
                                        bool showOnLoaded, bool autoReload) {
  Log("Loading Native... with timeout " + ads_text::Number(timeOut));
  if (!id.empty()) _adUnitId = id;
  placementName = placement;
  itemName = item;
  onResult = std::move(result);
  isShowOnLoaded = showOnLoaded;
  isAutoReload = autoReload;
  // The fields above are set first because LoadAd can refuse and call onResult before it returns.
  LoadAd();
  // None counts as waiting because LoadAd returns with the status unchanged when ad requests are
  // not allowed; the caller then hears a timeout.
  auto waiting = [this] { return status() == AdEvent::None || status() == AdEvent::LoadRequest; };
  float left = timeOut;
  while (waiting() && left > 0) {
    co_await engine::NextFrame{};
    left -= engine::Time::deltaTime;
  }
  if (!waiting()) co_return;
  Log("Loading Native... TIMEOUT with " + ads_text::Number(timeOut));
  // The request itself is not cancelled. The loader stays current, so a late ad is still accepted
  // and may be shown, but the callback has been taken and will not hear of it.
  SetStatus(AdEvent::LoadTimeOut);
  if (NativeResultCallback cb = std::exchange(onResult, nullptr))
    engine::Guarded("native result callback", [&] { cb(adType, AdEvent::LoadTimeOut); });
}

void AdmobNativeUI::OnNativeAdLoaded(const std::shared_ptr<admob::AdLoader>& loader,
                                     std::shared_ptr<admob::NativeAd> ad) {
  try {
    // Catches an answer that was already queued when DestroyAd removed the handlers. The ad is
    // destroyed because this object never took it over.
    if (loader != adLoader) {  // a loader given up since
      if (ad) ad->Destroy();
      return;
    }
    if (!isActiveAndEnabled()) {
      LogWarning("OnNativeAdLoaded BUT gameObject NULL or DESTROYED");
      if (ad) ad->Destroy();
      DestroyAd();
      return;
    }
    Log("OnNativeAdLoaded in " + Fixed(Now() - timeStartLoad, 2) + " seconds");
    SetStatus(AdEvent::LoadAvaiable);
    // Starts the age that LoadAd measures. The failure count goes back to zero too, so a later
    // failure begins again with the shortest delay.
    lastTimeLoaded = Now();
    reloadCount = 0;
    if (!ad) {
      DestroyAd();
      return;
    }
    nativeAd = ad;
    // The callback is called but kept, so it hears later reloads as well; a refusal or a timeout
    // takes it away.
    if (onResult) engine::Guarded("native result callback", [&] { onResult(adType, status()); });
    if (isShowOnLoaded) RestartShowAd();
    // Clears an older timer so that one reload is pending at most from here.
    CancelReloadAd();
    if (isAutoReload) {
      const float remote = Config() ? Config()->adUseNativeTimeReLoad() : 0;
      // A positive value from the configuration replaces the component's own interval; zero keeps
      // it.
      if (remote > 0) timeAutoReload = remote;
      timeToReload = std::floor(timeAutoReload);
      // One second beyond the limit, so the ad is surely due when LoadAd runs. An interval of 15.8
      // becomes 15 and the call comes after 16 seconds; an earlier call would be turned away as
      // not yet time.
      DelayReloadAd(static_cast<float>(timeToReload + 1));
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(TAG + "OnNativeAdLoaded: " + e.what());
  }
}

void AdmobNativeUI::OnNativeAdFailedToLoad(const std::shared_ptr<admob::AdLoader>& loader,
                                           std::shared_ptr<admob::LoadAdError> error) {
  try {
    if (loader != adLoader) return;
    if (!isActiveAndEnabled()) {
      LogWarning("OnNativeAdFailedToLoad BUT gameObject NULL or DESTROYED");
      DestroyAd();
      return;
    }
    LogWarning("OnNativeAdFailedToLoad in " + Fixed(Now() - timeStartLoad, 2) + " seconds");
    // This status does not block LoadAd, so the retry scheduled below can pass its checks.
    SetStatus(AdEvent::LoadNotAvaiable);
    if (error) engine::Log::Error(TAG + "OnNativeAdFailedToLoad " + error->GetMessage());
    // With reloadMax 3, failures one to three schedule 15, 30 and 45 seconds. The fourth finds the
    // count at 3 and takes the other branch, where 9999 exceeds the usual switch limit and makes
    // the next LoadAd change the unit. Without isAutoReload nothing is scheduled.
    if (reloadCount < reloadMax) {
      if (isAutoReload) {
        ++reloadCount;
        LogWarning("re-load in " + std::to_string(15 * reloadCount) + " seconds");
        CancelReloadAd();
        DelayReloadAd(15.0f * static_cast<float>(reloadCount));
      }
    } else if (isAutoReload) {
      LogWarning("switch and re-load in second");
      reloadCount = 0;
      countShowSuccessToSwitch = 9999;
      CancelReloadAd();
      DelayReloadAd(1);
    }
    if (onResult)
      engine::Guarded("native result callback",
                      [&] { onResult(adType, AdEvent::LoadNotAvaiable); });
  } catch (const std::exception& e) {
    engine::Log::Exception(TAG + "OnNativeAdFailedToLoad: " + e.what());
  }
}

void AdmobNativeUI::OnNativeAdClicked(const std::shared_ptr<admob::AdLoader>& loader) {
  try {
    if (loader != adLoader) return;
    // Counted before the log line, so the logged rate includes this click.
    SetTotalClick(totalClick() + 1);
    countShowSuccessToSwitch = 9999;
    Log("OnNativeAdClicked!!! " + Fixed(clickRate() * 100, 1) + "%");
    if (onClick) engine::Guarded("native onClick", [&] { onClick(); });
    SetStatus(AdEvent::Click);
    if (onClickReload) {
      // Makes the ad overdue whatever its age. Together with None, this lets the reload half a
      // second later pass the age checks in LoadAd, which would otherwise protect a recent ad.
      lastTimeLoaded = kEarliest;
      SetStatus(AdEvent::None);
      reloadCount = 0;
      DelayReloadAd(0.5f);
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(TAG + "OnNativeAdClicked: " + e.what());
  }
}

void AdmobNativeUI::AttachPaid() {
  if (!nativeAd) return;
  // Removes the earlier handler first; attaching twice to the same ad would count each paid event
  // twice.
  if (paidToken_) nativeAd->OnPaidEvent -= paidToken_;
  engine::Ref<AdmobNativeUI> self(this);
  std::weak_ptr<admob::NativeAd> weak = nativeAd;
  paidToken_ = nativeAd->OnPaidEvent += [self, weak](const admob::AdValueEventArgs& e) {
    const admob::AdValue value = e.adValue;
    MainThreadDispatcher::Enqueue(std::function<void()>([self, weak, value] {
      AdmobNativeUI* n = self.get();
      if (auto ad = weak.lock(); n && ad) n->OnPaid(ad, value);
    }));
  };
}

void AdmobNativeUI::OnPaid(const std::shared_ptr<admob::NativeAd>& ad,
                           const admob::AdValue& value) {
  try {
    // A paid event queued for an ad that has since been replaced is ignored, so it does not count
    // towards the current unit.
    if (ad != nativeAd) return;
    SetTotalShowSuccess(totalShowSuccess() + 1);
    // This counter lives in memory and is cleared at each switch, while the total above is stored
    // in the preferences.
    countShowSuccessToSwitch += 1;
    SetStatus(AdEvent::ShowSuccess);
    AdsManager::LogImpressionData(AdMediation::ADMOB, placementName, value, adUnitId());
  } catch (const std::exception& e) {
    engine::Log::Exception(TAG + "OnPaid: " + e.what());
  }
}

void AdmobNativeUI::RestartShowAd() {
  // Two renders at once would write to the same widgets.
  StopRoutine("ShowAd");
  StartRoutine("ShowAd", ShowAd());
}

// Leaves status_ alone; callers set the status that fits their case. Calling it with nothing
// loaded is fine, as each part is checked for presence.
void AdmobNativeUI::DestroyAd() {
  try {
    StopRoutine("ShowAd");
    CancelReloadAd();
    // The placeholder sprites go back before the ad is destroyed, so the widgets no longer show
    // its pictures.
    if (adIcon) adIcon->SetSprite(adIconSprite);
    if (adImage) adImage->SetSprite(adImageSprite);
    if (adChoice) adChoice->gameObject()->SetActive(false);
    if (nativeAd) {
      if (paidToken_) nativeAd->OnPaidEvent -= paidToken_;
      auto ad = std::move(nativeAd);
      nativeAd.reset();
      ad->Destroy();
    }
    paidToken_ = 0;
    if (adLoader) {
      // Detaches the handlers so that a loader given up here stays quiet even if something else
      // still holds it. Answers already queued are stopped by the loader comparison in the
      // handlers.
      adLoader->OnNativeAdLoaded -= loadedToken_;
      adLoader->OnAdFailedToLoad -= failedToken_;
      adLoader->OnNativeAdClicked -= clickedToken_;
      adLoader.reset();
    }
    loadedToken_ = failedToken_ = clickedToken_ = 0;
  } catch (const std::exception& e) {
    engine::Log::Exception(TAG + "DestroyAd: " + e.what());
  }
}

void AdmobNativeUI::DelayReloadAd(float seconds) {
  engine::Ref<AdmobNativeUI> self(this);
  // The name must match the one in CancelReloadAd, which finds the pending call by it.
  Invoke("LoadAd", seconds, [self] {
    if (AdmobNativeUI* n = self.get()) n->LoadAd();
  });
}

void AdmobNativeUI::CancelReloadAd() { CancelInvoke("LoadAd"); }

ENGINE_COMPONENT(AdmobNativeUI, TAG, _adUnitIdAndroidList, _adUnitIdIPhoneList, _adUnitId,
                 showSuccessToSwitch, adUnitIdIndex, placementName, itemName, adType,
                 autoLoadOnStart, isAutoReload, timeAutoReload, timeAutoReloadDelay, isShowOnLoaded,
                 onClickReload, isTest, reloadMax, containter, adHeadLine, adHeadLineMaxLenght,
                 advertiser, adBody, adBodyMaxLenght, adIcon, adIconSprite, adIconAspectRatioFitter,
                 iconMaxSize, adChoice, adImage, adImageSprite, adImageAspectRatioFitter,
                 adImageMaxSize, adImageCollider, callToAction, callToActionText, installGroup,
                 starRatingFill, store, price);
ENGINE_METHODS(AdmobNativeUI, LoadAd);
