// AdsSettings: the one advertising settings asset ("AdsSettingsAsset" under assets/Resources):
// networks and their order, banner and medium-rectangle routing, banner position, the
// attribution key and Apple app id, privacy-policy links and the per-platform unit ids.
// Keys in the shipped asset are placeholders; real ones come from the build's private settings.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/settings/ad_types.h"
#include "ads/settings/ad_unit_id.h"
#include "ads/settings/ad_unit_id_base.h"
#include "engine/core/field_codec.h"

class AdsSettings {
 public:
  static inline const std::string fileName = "AdsSettingsAsset";  // loaded by this name
  // Where tooling writes a new asset.
  static inline const std::string filePath = "assets/Resources";
  static inline const std::string fileExtension = ".json";
  static inline const std::string kMissingMessage =
      "[AdsManager]AdsSettings NULL --> Please creat from Base SDK/Ads Settings";

  // The serialised fields, in the asset's order; the values are a new asset's.
  AdMediation _flagsNetWork = AdMediation::NONE;
  std::vector<AdMediation> adsNetWork = {AdMediation::IRON, AdMediation::ADMOB};
  std::string AppsFlyerDevKey;  // a secret: logged only through engine::MaskSecret
  std::string AppleAppId;
  std::string urlPrivacyPolicyANDROID;
  std::string urlPrivacyPolicyIOS;
  AdMediation useBanner = AdMediation::IRON;  // NONE: no banner, the native ad instead
  BannerPos bannerPosition = BannerPos::BottomCenter;
  bool fixBannerSmallSize = false;
  int customSafeBannerArea = 50;
  AdMediation useMRec = AdMediation::ADMOB;
  int autoReLoadMax = 3;
  float ratioInterPerReward = 5;
  bool showIRON = false;
  std::string ironAndroidAppKey;
  std::string ironIOSAppKey;
  bool showMAX = false;
  std::string maxSdkKey;
  AdUnitIdBase MAX_Android;
  AdUnitIdBase MAX_iOS;
  bool showADMOB = false;
  bool useAdmobTestAdUnitId = false;
  AdUnitId ADMOB_Android;
  AdUnitId ADMOB_iOS;

  // The shared asset, loaded on first use; none while it is missing (tried again next time).
  static AdsSettings* Instance();
  // The same asset for the ads facade's own cache: a missing or damaged asset raises
  // std::runtime_error(kMissingMessage), the system's signal that the settings are missing.
  static std::shared_ptr<AdsSettings> LoadOrThrow();

  // The one-choice view of adsNetWork (1, 2, 4, 5 = IRON+ADMOB, 6 = MAX+ADMOB).
  AdMediation flagsNetWork();
  void SetFlagsNetWork(AdMediation value);

  // The running platform's records: iOS reads the _iOS ones, every other platform _Android.
  AdUnitId& ADMOB();
  AdUnitIdBase& MAX();
  const std::string& ironAppKey() const;
};

void LoadField(const nlohmann::json& j, AdsSettings& out, engine::LoadContext& ctx);
