// AdmobAppOpen: the app-open ad shown when the player comes back to the app. Nothing is loaded
// in advance: WaitUntilShow loads on demand, waits for the load up to a time-out, shows the ad
// and keeps running while it is on screen, so the caller can wait for the whole show.
//
// A loaded ad that was not shown in time stays for the next return. Nothing is loaded or shown
// while the SDK has not started or the consent service does not allow ad requests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/sdk/admob/full_screen_ad.h"

class AdmobAppOpen : public engine::Behaviour {
 public:
  std::string TAG = "ADMOB APPOPEN ";
  AdType adType = AdType::AppOpen;
  AdMediation mediation = AdMediation::ADMOB;
  std::string appOpenAdUnitId;
  std::string placementName = "app_open";
  std::string itemName = "default";
  std::shared_ptr<engine::sdk::admob::AppOpenAd> OpenAd;
  AdResultCallback onResult;

  // A change is reported to the facade (the placement name also stands as the item).
  AdEvent status() const { return _status; }
  void SetStatus(AdEvent value);
  bool isReady() const;  // an ad exists and the SDK says it can be shown

  // Load when needed, wait up to timeOut seconds of game time, show, wait for the ad's end.
  engine::Routine WaitUntilShow(AdResultCallback result, std::string placement, std::string item,
                                float timeOut);
  engine::Routine DOInitAd();  // picks the unit id; one frame
  void DOLoadAd();             // starts the SDK load
  engine::Routine IEShowAd(AdResultCallback result, std::string placement, std::string item);

  void OnClose();
  void OnShowFailed(const engine::sdk::admob::AdError& error);
  void OnSuccess();
  void OnAdPaid(const engine::sdk::admob::AdValue& value);

  void OnDestroy() override;

 private:
  void DestroyOpenAd();
  void Resume();
  void Hook(const std::shared_ptr<engine::sdk::admob::AppOpenAd>& ad);

  AdEvent _status = AdEvent::None;
  uint64_t pauseOwner_ = 0;  // the pause this component's show holds, 0 when none
  int loads_ = 0;            // only the newest load's failure ends the wait
};
