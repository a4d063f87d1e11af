/*
 * Runs one app-open show from request to close as a routine the caller can wait on. WaitUntilShow
 * shows a ready ad at once; otherwise it picks the unit id, starts a load, polls the status frame
 * by frame and then hands over to IEShowAd. The SDK's events come back through the handlers set in
 * the load and in Hook, and they move the same status that the routines poll. That status also
 * decides whether a new show is accepted, so each path has to leave it outside the three show
 * states when the show ends.
 */
#include "ads/admob_app_open.h"

#include "ads/ads_base.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/placement_links.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace admob = engine::sdk::admob;
using ads_text::TrueFalse;

// A repeated value is dropped here, so the facade hears of a state once, when it is entered.
void AdmobAppOpen::SetStatus(AdEvent value) {
  if (value == _status) return;
  _status = value;
  AdsManager::SetStatus(adType, value, placementName, placementName, mediation, appOpenAdUnitId);
}

bool AdmobAppOpen::isReady() const { return OpenAd && OpenAd->CanShowAd(); }

namespace {
bool ShowUnderWay(AdEvent s) {
  return s == AdEvent::ShowRequest || s == AdEvent::Show || s == AdEvent::ShowSuccess;
}
}  // namespace

engine::Routine AdmobAppOpen::WaitUntilShow(AdResultCallback result, std::string placement,
                                            std::string item, float timeOut) {
  // Another show is on: this caller is told so, and that show keeps its ad and its callback.
  if (ShowUnderWay(status())) {
    CallResult(result, AdEvent::ShowRequest, adType);
    co_return;
  }
  placementName = placement;
  itemName = item;
  onResult = result;
  if (isReady()) {
    co_await IEShowAd(result, placement, item);
    co_return;
  }
  // The unit id has to be chosen before DOLoadAd, which returns without loading while the id is
  // empty.
  co_await DOInitAd();
  DOLoadAd();
  float elapsed = 0;
  // DOLoadAd can return without entering LoadRequest, for instance with no unit id. The loop is
  // then skipped and IEShowAd reports that nothing can be shown.
  while (status() == AdEvent::LoadRequest) {
    if (elapsed < timeOut) {
      elapsed += engine::Time::deltaTime;
      co_await engine::NextFrame{};
    } else if (elapsed > timeOut) {
      // Leaving LoadRequest lets the next call start a new load, although the SDK may still answer
      // the old one.
      SetStatus(AdEvent::LoadTimeOut);
      CallResult(placement::Take(onResult), AdEvent::LoadTimeOut, adType);
      co_return;
    } else {
      break;  // exactly at the limit: still worth a try
    }
  }
  co_await IEShowAd(result, placement, item);
}

engine::Routine AdmobAppOpen::DOInitAd() {
  AdsSettings& settings = AdsManager::SettingsAds();
  const AdUnitId& ids = placement::IsApple() ? settings.ADMOB_iOS : settings.ADMOB_Android;
  appOpenAdUnitId = ids.appOpenIds.empty() ? "" : ids.appOpenIds.front();
  // The test setting wins over the configured id, and also supplies one when the list is empty.
  if (settings.useAdmobTestAdUnitId)
    appOpenAdUnitId = admob::SampleAdUnitIds::AppOpen(placement::SamplePlatform());
  AdsManager::Log(TAG + "AppOpenAd: " + appOpenAdUnitId +
                  " Settings.useAdmobTestAdUnitId: " + TrueFalse(settings.useAdmobTestAdUnitId));
  co_await engine::NextFrame{};
}

void AdmobAppOpen::DOLoadAd() {
  if (appOpenAdUnitId.empty()) {
    AdsManager::Log(TAG + "Load: adUnitId NULL or EMPTY --> return");
    return;
  }
  if (!placement::AdsAllowed()) {
    AdsManager::LogWarning(TAG + "Load: " + placement::AdsAllowedText() + " --> return");
    return;
  }
  if (status() == AdEvent::LoadRequest) {
    AdsManager::Log(TAG + "Load: is loading --> return");
    return;
  }
  if (OpenAd) {
    if (OpenAd->CanShowAd()) {
      SetStatus(AdEvent::LoadAvaiable);
      return;
    }
    // An ad that can no longer be shown has to go first, because the load handler compares the new
    // ad with whatever is still held.
    DestroyOpenAd();
  }
  SetStatus(AdEvent::LoadRequest);
  // The number tells loads apart after a time-out. If load 1 timed out and load 2 is running, a
  // failure of load 1 finds 1 != 2 and is only logged, so the wait for load 2 goes on.
  const int load = ++loads_;
  const std::string id = appOpenAdUnitId;
  engine::Ref<AdmobAppOpen> self(this);
  admob::AppOpenAd::Load(
      ads_text::Trimmed(id), admob::AdRequest{},
      [self, load, id](std::shared_ptr<admob::AppOpenAd> ad,
                       std::shared_ptr<admob::LoadAdError> error) {
        placement::OnMain<AdmobAppOpen>(self, [load, id, ad, error](AdmobAppOpen& c) {
          if (ad && !error) {
            // A late ad is kept for the next return; it replaces one that can no longer show,
            // never the one on screen.
            const bool showing = ShowUnderWay(c.status());
            if (c.OpenAd && c.OpenAd != ad) {
              if (showing || c.OpenAd->CanShowAd()) {
                ad->Destroy();
                return;
              }
              c.DestroyOpenAd();
            }
            c.OpenAd = ad;
            c.SetStatus(AdEvent::LoadAvaiable);
            AdsManager::Log(c.TAG + "AdRequest: " + id + " loaded");
            return;
          }
          AdsManager::LogError(c.TAG + "AdRequest: " + id +
                               " with error: " + (error ? error->GetMessage() : "Unknown Error"));
          if (load != c.loads_) return;  // a newer load is still under way
          c.SetStatus(AdEvent::LoadNotAvaiable);
          CallResult(placement::Take(c.onResult), AdEvent::LoadNotAvaiable, c.adType);
        });
      });
}

engine::Routine AdmobAppOpen::IEShowAd(AdResultCallback result, std::string placement,
                                       std::string item) {
  // Checked here as well as in WaitUntilShow: this routine can be started directly, and another
  // show may have begun while a load was awaited.
  if (ShowUnderWay(status())) {
    CallResult(result, AdEvent::ShowRequest, adType);
    co_return;
  }
  placementName = placement;
  itemName = item;
  onResult = result;
  SetStatus(AdEvent::ShowRequest);
  if (!isReady() || !placement::AdsAllowed()) {
    if (isReady()) AdsManager::LogWarning(TAG + "Show: " + placement::AdsAllowedText());
    SetStatus(AdEvent::ShowNotAvailable);
    // The ad is dropped in both cases, also when it could be shown but ad requests are not
    // allowed.
    DestroyOpenAd();
    CallResult(placement::Take(onResult), AdEvent::ShowNotAvailable, adType);
    co_return;
  }
  SetStatus(AdEvent::Show);
  // The handlers are attached before Show so that no event of the show is missed.
  Hook(OpenAd);
  CallResult(onResult, AdEvent::Show, adType);
  co_await engine::Seconds{0.25f};
  // The component may have been destroyed or the ad dropped during the wait, so both are checked
  // again before the game is paused.
  if (OpenAd && status() == AdEvent::Show) {
    if (!pauseOwner_) pauseOwner_ = AdsManager::NewPauseOwner();
    AdsManager::PauseApp(true, pauseOwner_);
    OpenAd->Show();
  }
  // ShowSuccess means the impression was recorded while the ad is still on screen. The wait ends
  // when OnClose or OnShowFailed moves the status on.
  while (status() == AdEvent::Show || status() == AdEvent::ShowSuccess)
    co_await engine::NextFrame{};
}

void AdmobAppOpen::Hook(const std::shared_ptr<admob::AppOpenAd>& ad) {
  engine::Ref<AdmobAppOpen> self(this);
  // Events are matched to the ad they came from: an older ad says nothing about this one.
  std::weak_ptr<admob::AppOpenAd> weak = ad;
  auto mine = [weak](AdmobAppOpen& c) { return c.OpenAd && c.OpenAd == weak.lock(); };
  ad->OnAdFullScreenContentClosed += [self, mine] {
    placement::OnMain<AdmobAppOpen>(self, [mine](AdmobAppOpen& c) {
      if (mine(c)) c.OnClose();
    });
  };
  ad->OnAdFullScreenContentFailed += [self, mine](const admob::AdError& e) {
    admob::AdError copy = e;
    placement::OnMain<AdmobAppOpen>(self, [mine, copy](AdmobAppOpen& c) {
      if (mine(c)) c.OnShowFailed(copy);
    });
  };
  ad->OnAdImpressionRecorded += [self, mine] {
    placement::OnMain<AdmobAppOpen>(self, [mine](AdmobAppOpen& c) {
      if (mine(c)) c.OnSuccess();
    });
  };
  ad->OnAdPaid += [self](const admob::AdValue& v) {
    placement::OnMain<AdmobAppOpen>(self, [v](AdmobAppOpen& c) { c.OnAdPaid(v); });
  };
}

void AdmobAppOpen::OnClose() {
  Resume();
  SetStatus(AdEvent::Close);
  // An app-open ad can be shown once, so a closed one is of no more use and the next show has to
  // load again.
  DestroyOpenAd();
  CallResult(placement::Take(onResult), AdEvent::Close, adType);
  SetStatus(AdEvent::None);
}

void AdmobAppOpen::OnShowFailed(const admob::AdError& error) {
  Resume();
  SetStatus(AdEvent::ShowFailed);
  AdsManager::LogError(TAG + "OnShowFailed: " + appOpenAdUnitId +
                       " with error: " + error.GetMessage());
  // The status stays at ShowFailed, which is not a show state, so the next request is accepted.
  DestroyOpenAd();
  CallResult(placement::Take(onResult), AdEvent::ShowFailed, adType);
}

void AdmobAppOpen::OnSuccess() { SetStatus(AdEvent::ShowSuccess); }

void AdmobAppOpen::OnAdPaid(const admob::AdValue& value) {
  // App-open revenue is only logged, not reported as an impression.
  engine::Log::Info(TAG + " CurrencyCode: " + value.currencyCode +
                    " Value: " + std::to_string(value.value) +
                    " Precision: " + admob::ToString(value.precision));
}

void AdmobAppOpen::OnDestroy() {
  DestroyOpenAd();
  Resume();  // a show cut short must not leave the game paused
}

void AdmobAppOpen::DestroyOpenAd() {
  if (!OpenAd) return;
  engine::Guarded("AdmobAppOpen destroy ad", [&] { OpenAd->Destroy(); });
  // With OpenAd empty, events of this ad that are still queued no longer match in Hook and are
  // ignored.
  OpenAd.reset();
}

void AdmobAppOpen::Resume() {
  // An owner of 0 means no pause is held, so a second call, such as OnDestroy after OnClose, does
  // nothing.
  if (!pauseOwner_) return;
  AdsManager::PauseApp(false, pauseOwner_);
  pauseOwner_ = 0;
}

ENGINE_COMPONENT(AdmobAppOpen, TAG, adType, mediation, appOpenAdUnitId, placementName, itemName);
