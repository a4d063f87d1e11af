// AdmobMrec: one AdMob medium rectangle (a 300 x 250 banner view) loaded, placed, shown and
// hidden directly: the splash's opening MREC and the game's MREC behind the AdMob helper.
// Unit ids rotate through a list: a failed load moves to the next id, a paid impression goes
// back to the first. A view that finishes loading shows only while the facade's MREC request
// flag is set. Every status change reaches the facade's status funnel.
//
// Nothing is loaded or shown while the SDK has not started or the consent service does not
// allow ad requests.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/sdk/admob/banner_view.h"

using MrecResultCallback =
    std::function<void(std::shared_ptr<engine::sdk::admob::BannerView>, AdEvent)>;

class AdmobMrec : public engine::Behaviour {
 public:
  std::string TAG = "ADMOB MREC";
  BannerPos adPosition = BannerPos::TopCenter;
  glm::ivec2 adPositionOffset{0, 0};
  AdType adType = AdType::Mrec;
  std::string adUnitId;
  int adUnitIdIndex = 0;
  std::vector<std::string> mrecAdUnitIdList;
  std::string placementName = "default";
  std::string itemName = "default";
  std::shared_ptr<engine::sdk::admob::BannerView> ad;

  AdEvent status() const { return status_; }
  void SetStatus(AdEvent value);  // a change is reported to the facade
  bool isCanShowAd() const { return _isReady && ad; }
  void SetIsCanShowAd(bool ready) { _isReady = ready; }

  // Keeps the list; takes its first id when no unit id is set yet.
  void InitAd(const std::vector<std::string>& ids);
  // result hears once: LoadRequest (a load is running), LoadAvaiable, LoadNotAvaiable or
  // LoadTimeOut, with the view (or none).
  engine::Routine IELoadAd(MrecResultCallback result, std::string unitId, std::string placement,
                           std::string item, float timeOut);
  engine::Routine IELoadAd(MrecResultCallback result, BannerPos position, glm::ivec2 offset,
                           std::string unitId, std::string placement, std::string item,
                           float timeOut);
  void ShowAd();
  void ShowAd(BannerPos position, glm::ivec2 offset);
  void HideAd();
  void DestroyAd();  // reports None for its format straight to the funnel

  void OnDestroy() override;

 protected:
  bool _isReady = false;

 private:
  void OnViewLoaded(const std::shared_ptr<engine::sdk::admob::BannerView>& view);
  void OnViewFailed(const std::shared_ptr<engine::sdk::admob::BannerView>& view,
                    const std::string& message);
  void OnViewPaid(const std::shared_ptr<engine::sdk::admob::BannerView>& view,
                  const engine::sdk::admob::AdValue& value);
  std::string Took() const;

  AdEvent status_ = AdEvent::None;
  MrecResultCallback loadResult_;
  double loadStart_ = 0;  // steady seconds
  float loadTimeOut_ = 0;
};
