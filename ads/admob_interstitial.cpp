/*
 * Runs one interstitial through two coroutines, one for loading and one for showing, that wait
 * frame by frame on a shared status. SDK callbacks are passed through placement::OnMain and change
 * that status, which is what ends the waits. A load stores its ad for a later show, or goes
 * straight into a show when a usable ad is already held. Callbacks wait in fields until the final
 * answer takes them out, and the pause taken for a show is given back on close, failure or
 * destruction.
 */
#include "ads/admob_interstitial.h"

#include "ads/ads_base.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/placement_links.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace admob = engine::sdk::admob;
using ads_text::Fixed;
using ads_text::TrueFalse;

namespace {
// The time-out given to the load that a show with autoReload starts when it has nothing.
constexpr float kAutoReloadTimeOut = 8.6f;
}  // namespace

// The new value is stored before it is reported, so code reached from the report already reads it
// through status(). Setting the same value again reports nothing.
void AdmobInterstitial::SetStatus(AdEvent value) {
  if (value == status_) return;
  status_ = value;
  AdsManager::SetStatus(adType, value, placementName, itemName, adMediation, adUnitId);
}

bool AdmobInterstitial::isCanShowAd() const { return ad && ad->CanShowAd(); }

engine::Routine AdmobInterstitial::LoadAd(AdResultCallback result, std::string unitId,
                                          std::string placement, std::string item, float timeOut,
                                          bool destroyOnClose) {
  AdsManager::Log(TAG + "InterstitialAd Init");
  if (!unitId.empty()) adUnitId = unitId;
  if (!placement.empty()) placementName = placement;
  if (!item.empty()) itemName = item;
  onCloseDestroyAd = destroyOnClose;

  const bool test = AdsManager::SettingsAds().useAdmobTestAdUnitId;
  // The request uses the unitId argument, not the remembered adUnitId, so outside test mode an
  // empty argument is refused even after an earlier load. In test mode the sample id is requested
  // while adUnitId still goes into the status reports.
  std::string id =
      test ? admob::SampleAdUnitIds::Interstitial(placement::SamplePlatform()) : unitId;
  if (id.empty()) {
    AdsManager::LogError(TAG + "load FAILED: UnitId NULL or Empty --> RETURN!!!");
    CallResult(result, AdEvent::LoadNotAvaiable, adType);
    co_return;
  }
  if (!placement::AdsAllowed()) {
    AdsManager::LogWarning(TAG + "load: " + placement::AdsAllowedText() + " --> RETURN");
    CallResult(result, AdEvent::LoadNotAvaiable, adType);
    co_return;
  }
  AdsManager::Log(TAG + "AdRequest: " + id + " Settings.useAdmobTestAdUnitId: " + TrueFalse(test) +
                  " timeOut: " + ads_text::Number(timeOut));
  SetStatus(AdEvent::LoadRequest);
  // A showable ad turns this load into a show after 0.25 seconds, and the routine then lasts until
  // that show ends. An ad that can no longer be shown is dropped to make room.
  if (ad) {
    if (ad->CanShowAd()) {
      SetStatus(AdEvent::LoadAvaiable);
      co_await ShowAd(result, placementName, itemName, 0.25f, false);
      co_return;
    }
    DestroyAd();
  }

  // These fields are filled before Load is called, so even a very early answer finds its callback
  // and start time.
  loadResult_ = result;
  loadStart_ = engine::Clock::SteadySeconds();
  loadTimeOut_ = timeOut;
  const int load = ++loads_;
  engine::Ref<AdmobInterstitial> self(this);
  admob::InterstitialAd::Load(ads_text::Trimmed(id), admob::AdRequest{},
                              [self, load, id](std::shared_ptr<admob::InterstitialAd> loaded,
                                               std::shared_ptr<admob::LoadAdError> error) {
                                placement::OnMain<AdmobInterstitial>(
                                    self, [load, id, loaded, error](AdmobInterstitial& c) {
                                      c.OnLoaded(load, id, loaded, error);
                                    });
                              });

  float elapsed = 0;
  // OnLoaded ends this loop by changing the status. Time is summed per frame and tested before
  // each wait: with timeOut 0.05 and frames of 0.02, the sums 0.02 and 0.04 pass and 0.06 times
  // out. The SDK request itself is not cancelled.
  while (status() == AdEvent::LoadRequest) {
    if (elapsed >= timeOut) {
      SetStatus(AdEvent::LoadTimeOut);
      AdsManager::LogError(TAG + "AdRequest: TIME OUT in " + Fixed(elapsed, 2));
      CallResult(placement::Take(loadResult_), AdEvent::LoadTimeOut, adType);
      co_return;
    }
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime;
  }
}

void AdmobInterstitial::OnLoaded(int load, const std::string& id,
                                 std::shared_ptr<admob::InterstitialAd> loaded,
                                 std::shared_ptr<admob::LoadAdError> error) {
  const std::string took =
      Fixed(engine::Clock::SteadySeconds() - loadStart_, 2) + "/" + Fixed(loadTimeOut_, 2);
  if (!loaded || error) {
    AdsManager::LogError(
        TAG + "AdRequest loaded: ERROR: " + (error ? error->GetMessage() : "Unknown Error") + " " +
        id + " in " + took);
    // If load 1 fails after load 2 has begun, 1 differs from 2 and only the log line remains; the
    // status and callback belong to load 2. A successful older load is not filtered this way.
    if (load != loads_) return;  // a newer load is under way; this one says nothing of it
    SetStatus(AdEvent::LoadNotAvaiable);
  } else {
    const bool showing = status() == AdEvent::Show || status() == AdEvent::ShowSuccess;
    if (ad && ad != loaded) {
      // The ad on screen, or one still showable, stays; a late one goes.
      if (showing || ad->CanShowAd()) {
        loaded->Destroy();
        return;
      }
      DestroyAd();
    }
    ad = loaded;
    SetStatus(AdEvent::LoadAvaiable);
    AdsManager::Log(TAG + "AdRequest: " + engine::EnumName(status()) + " in " + took +
                    " isCanShowAd: " + TrueFalse(isCanShowAd()));
  }
  // After a time-out the callback has already been taken, so a late ad is still stored and
  // reported as available without answering the caller twice.
  CallResult(placement::Take(loadResult_), status(), adType);
}

engine::Routine AdmobInterstitial::ShowAd(AdResultCallback result, std::string placement,
                                          std::string item, float delayShow, bool autoReload) {
  if (!isCanShowAd() || !placement::AdsAllowed()) {
    if (isCanShowAd()) AdsManager::LogWarning(TAG + "ShowAd: " + placement::AdsAllowedText());
    // The reload runs as its own routine with no callback, so the caller hears ShowNotAvailable
    // now instead of waiting for it.
    if (autoReload && placement::AdsAllowed())
      StartRoutine(
          LoadAd(nullptr, adUnitId, placementName, itemName, kAutoReloadTimeOut, onCloseDestroyAd));
    CallResult(result, AdEvent::ShowNotAvailable, adType);
    co_return;
  }
  if (!placement.empty()) placementName = placement;
  if (!item.empty()) itemName = item;
  // Kept apart from placementName, which a later load may overwrite before a paid event of this
  // show arrives.
  showPlacement_ = placementName;
  showResult_ = result;
  SetStatus(AdEvent::Show);
  Hook(ad);
  if (delayShow > 0) co_await engine::Seconds{delayShow};
  // The ad may have been destroyed or the status changed during the delay, so both are checked
  // again. The pause comes before Show so that a failure raised straight away finds a pause to
  // release.
  if (ad && status() == AdEvent::Show) {
    if (!pauseOwner_) pauseOwner_ = AdsManager::NewPauseOwner();
    AdsManager::PauseApp(true, pauseOwner_);
    ad->Show();
  }
  // ShowSuccess only means the ad has opened, so the wait goes on until Close or ShowFailed.
  while (status() == AdEvent::Show || status() == AdEvent::ShowSuccess)
    co_await engine::NextFrame{};
}

void AdmobInterstitial::Hook(const std::shared_ptr<admob::InterstitialAd>& shown) {
  engine::Ref<AdmobInterstitial> self(this);
  // The handlers live in the ad itself, so a shared pointer captured here would keep it alive
  // forever. The test for a non-null c.ad matters too: once both the held ad and the weak one are
  // gone, two nulls would compare equal.
  std::weak_ptr<admob::InterstitialAd> weak = shown;
  auto mine = [weak](AdmobInterstitial& c) { return c.ad && c.ad == weak.lock(); };
  shown->OnAdFullScreenContentOpened += [self, mine] {
    placement::OnMain<AdmobInterstitial>(self, [mine](AdmobInterstitial& c) {
      if (!mine(c)) return;
      c.SetStatus(AdEvent::ShowSuccess);
      // The callback is called but not taken, because it must still hear Close.
      CallResult(c.showResult_, AdEvent::ShowSuccess, c.adType);
    });
  };
  shown->OnAdFullScreenContentClosed += [self, mine] {
    placement::OnMain<AdmobInterstitial>(self, [mine](AdmobInterstitial& c) {
      if (!mine(c)) return;
      c.Resume();
      c.SetStatus(AdEvent::Close);
      CallResult(placement::Take(c.showResult_), AdEvent::Close, c.adType);
      if (c.onCloseDestroyAd) c.DestroyAd();
    });
  };
  shown->OnAdFullScreenContentFailed += [self, mine](const admob::AdError& e) {
    // The text is copied out now because the error reference may no longer be valid when the
    // main-thread work runs.
    const std::string message = e.GetMessage();
    placement::OnMain<AdmobInterstitial>(self, [mine, message](AdmobInterstitial& c) {
      if (!mine(c)) return;
      c.Resume();
      c.SetStatus(AdEvent::ShowFailed);
      AdsManager::LogError(c.TAG + "AdRequest loaded: ERROR: " + message);
      CallResult(placement::Take(c.showResult_), AdEvent::ShowFailed, c.adType);
    });
  };
  shown->OnAdPaid += [self](const admob::AdValue& v) {
    placement::OnMain<AdmobInterstitial>(self, [v](AdmobInterstitial& c) {
      engine::Log::Info(c.TAG + "OnAdPaid");
      AdsManager::LogImpressionData(AdMediation::ADMOB, c.showPlacement_, v, c.adUnitId);
    });
  };
}

// Clearing the pointer also makes later open, close and failure events of this ad fail the
// ownership check in Hook.
void AdmobInterstitial::DestroyAd() {
  if (!ad) return;
  engine::Guarded("AdmobInterstitial destroy ad", [&] { ad->Destroy(); });
  ad.reset();
}

void AdmobInterstitial::OnDestroy() {
  DestroyAd();
  Resume();  // a show cut short must not leave the game paused
  AdsManager::LogWarning(TAG + "OnDestroy");
}

// Zero means no pause is held, so repeated calls do nothing. The next show asks for a new owner.
void AdmobInterstitial::Resume() {
  if (!pauseOwner_) return;
  AdsManager::PauseApp(false, pauseOwner_);
  pauseOwner_ = 0;
}

ENGINE_COMPONENT(AdmobInterstitial, TAG, placementName, itemName, adUnitId, onCloseDestroyAd,
                 adType, adMediation);
