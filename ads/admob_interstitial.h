// AdmobInterstitial: one AdMob interstitial driven directly (the splash's opening interstitial),
// outside the network helper's own formats. LoadAd loads it with a time-out, ShowAd shows it and
// runs until it closes or fails; every status change reaches the facade's status funnel.
//
// Nothing is loaded or shown while the SDK has not started or the consent service does not
// allow ad requests: such a call answers LoadNotAvaiable or ShowNotAvailable at once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/sdk/admob/full_screen_ad.h"

class AdmobInterstitial : public engine::Behaviour {
 public:
  std::string TAG = "ADMOB INTER ";
  std::string placementName = "default";
  std::string itemName = "default";
  std::string adUnitId;  // the last id given to a load
  bool onCloseDestroyAd = false;
  AdType adType = AdType::AppOpen;  // the splash's scene sets its own format
  AdMediation adMediation = AdMediation::ADMOB;
  std::shared_ptr<engine::sdk::admob::InterstitialAd> ad;

  AdEvent status() const { return status_; }
  void SetStatus(AdEvent value);  // a change is reported to the facade
  bool isCanShowAd() const;       // an ad exists and the network says it can be shown

  // The load outcome reaches result once (LoadAvaiable, LoadNotAvaiable or LoadTimeOut); an ad
  // already loaded is shown instead, and result hears that show's events.
  engine::Routine LoadAd(AdResultCallback result, std::string adUnitId, std::string placementName,
                         std::string itemName, float timeOut, bool onCloseDestroyAd);
  // Ends when the ad closed or failed, at once when none can be shown. result hears
  // ShowNotAvailable, ShowSuccess (opened), Close or ShowFailed.
  engine::Routine ShowAd(AdResultCallback result, std::string placementName, std::string itemName,
                         float delayShow, bool autoReload);
  void DestroyAd();

  void OnDestroy() override;

 private:
  void OnLoaded(int load, const std::string& id,
                std::shared_ptr<engine::sdk::admob::InterstitialAd> loaded,
                std::shared_ptr<engine::sdk::admob::LoadAdError> error);
  void Hook(const std::shared_ptr<engine::sdk::admob::InterstitialAd>& shown);
  void Resume();

  AdEvent status_ = AdEvent::None;
  AdResultCallback loadResult_;  // the load's callback while it is still held
  AdResultCallback showResult_;
  std::string showPlacement_;  // the placement of the show in progress
  double loadStart_ = 0;       // steady seconds
  float loadTimeOut_ = 0;
  int loads_ = 0;  // only the newest load's failure counts
  uint64_t pauseOwner_ = 0;
};
