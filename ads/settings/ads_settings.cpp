/*
 * Loads the advertising settings asset, holds a writable pointer to it for the run, and translates
 * between the ordered network list and its single combined value. Instance and LoadOrThrow share
 * one loader and differ in what a missing asset does: the first gives null, the second throws.
 * Reading from JSON fills the fields directly and does not pass through SetFlagsNetWork, so the
 * list and the combined value come from their own keys.
 */
#include "ads/settings/ads_settings.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/resources.h"

namespace {
// The engine hands assets out read-only; these settings are the one asset the game changes
// at run time (the debug panel, the banner strip), so the cached copy is held writable.
std::shared_ptr<AdsSettings> g_instance;

// Needed only for its initialiser, which registers the asset type under its name; the value itself
// is not read.
const bool kRegistered = [] {
  engine::Resources::RegisterDataAsset<AdsSettings>("AdsSettings");
  return true;
}();

ENGINE_STATIC_RESET(AdsSettings, { g_instance.reset(); });

// The cast copies nothing: the writable pointer and the engine's read-only one share one object,
// so a change through either is seen by both.
std::shared_ptr<AdsSettings> LoadShared() {
  auto asset = engine::Resources::Load<AdsSettings>(AdsSettings::fileName);
  return std::const_pointer_cast<AdsSettings>(asset);
}

bool Holds(const std::vector<AdMediation>& list, AdMediation m) {
  return std::find(list.begin(), list.end(), m) != list.end();
}

bool IsApple() { return engine::Application::platform == engine::RuntimePlatform::IPhonePlayer; }
}  // namespace

// A failed load leaves g_instance empty, which is what makes the next call try again. Callers
// borrow the pointer: g_instance owns it and lets go at the static reset.
AdsSettings* AdsSettings::Instance() {
  if (!g_instance) g_instance = LoadShared();
  return g_instance.get();
}

// Leaves g_instance alone; the caller gets a share in the ownership instead.
std::shared_ptr<AdsSettings> AdsSettings::LoadOrThrow() {
  std::shared_ptr<AdsSettings> asset = LoadShared();
  if (!asset) throw std::runtime_error(kMissingMessage);
  return asset;
}

// A stored value wins; otherwise the list decides. The default list of IRON and ADMOB gives 1 + 4
// = 5. IRON is tested before MAX, so a list holding all three networks also gives 5.
AdMediation AdsSettings::flagsNetWork() {
  if (_flagsNetWork != AdMediation::NONE) return _flagsNetWork;
  int derived = 0;
  if (Holds(adsNetWork, AdMediation::IRON) && Holds(adsNetWork, AdMediation::ADMOB))
    derived = 5;
  else if (Holds(adsNetWork, AdMediation::MAX) && Holds(adsNetWork, AdMediation::ADMOB))
    derived = 6;
  else if (Holds(adsNetWork, AdMediation::ADMOB))
    derived = 4;
  // The derived value is stored, so later direct edits of adsNetWork no longer change the answer;
  // go through SetFlagsNetWork instead.
  if (derived != 0) _flagsNetWork = static_cast<AdMediation>(derived);
  return static_cast<AdMediation>(derived);
}

// Rebuilds adsNetWork to match the value, in the fixed order mediation network first, ADMOB
// second. Setting the value already stored does nothing, even if the list has been edited since.
void AdsSettings::SetFlagsNetWork(AdMediation value) {
  if (value == _flagsNetWork) return;
  _flagsNetWork = value;
  if (value == AdMediation::NONE) {
    adsNetWork.clear();
    return;
  }
  // The value was stored above and is not NONE here, so flagsNetWork returns it unchanged and
  // derives nothing from the old list.
  switch (static_cast<int>(flagsNetWork())) {
    case 1:
      adsNetWork = {AdMediation::IRON};
      showIRON = true;
      engine::Log::Info("Use Mediation: IRON");
      break;
    case 2:
      adsNetWork = {AdMediation::MAX};
      engine::Log::Info("Use Mediation: MAX");
      break;
    case 4:
      adsNetWork = {AdMediation::ADMOB};
      engine::Log::Info("Use Mediation: ADMOB");
      break;
    case 5:
      adsNetWork = {AdMediation::IRON, AdMediation::ADMOB};
      showIRON = true;
      engine::Log::Info("Use Mediation: IRON + ADMOB");
      break;
    case 6:
      adsNetWork = {AdMediation::MAX, AdMediation::ADMOB};
      engine::Log::Info("Use Mediation: MAX + ADMOB");
      break;
    default:
      // A combination without a case, such as 3 (IRON + MAX), falls back to no networks: this
      // inner call stores NONE, empties the list and returns, so it goes one level deep.
      SetFlagsNetWork(AdMediation::NONE);
      engine::Log::Error("NOT SUPPORT");
      break;
  }
}

// A reference into the asset itself, so a caller's edits change the shared settings.
AdUnitId& AdsSettings::ADMOB() { return IsApple() ? ADMOB_iOS : ADMOB_Android; }
AdUnitIdBase& AdsSettings::MAX() { return IsApple() ? MAX_iOS : MAX_Android; }
const std::string& AdsSettings::ironAppKey() const {
  return IsApple() ? ironIOSAppKey : ironAndroidAppKey;
}

void LoadField(const nlohmann::json& j, AdsSettings& out, engine::LoadContext& ctx) {
  engine::ReadRecord(j, "AdsSettings", ctx, [&](const std::string& key, const nlohmann::json& v) {
    if (key == "_flagsNetWork") {
      // A combination of networks is a number (5 = IRON + ADMOB); a single one may be named.
      if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 7)
        out._flagsNetWork = static_cast<AdMediation>(v.get<int>());
      else
        LoadField(v, out._flagsNetWork, ctx);
      return true;
    }
    // The field's type picks the LoadField overload, so one helper serves strings, numbers, enums,
    // lists and nested records.
    auto field = [&](const char* name, auto& f) {
      if (key != name) return false;
      LoadField(v, f, ctx);
      return true;
    };
    // The chain stops at the first name that matches, so a key is loaded once; if none matches the
    // result is false, meaning an unknown key.
    return field("adsNetWork", out.adsNetWork) || field("AppsFlyerDevKey", out.AppsFlyerDevKey) ||
           field("AppleAppId", out.AppleAppId) ||
           field("urlPrivacyPolicyANDROID", out.urlPrivacyPolicyANDROID) ||
           field("urlPrivacyPolicyIOS", out.urlPrivacyPolicyIOS) ||
           field("useBanner", out.useBanner) || field("bannerPosition", out.bannerPosition) ||
           field("fixBannerSmallSize", out.fixBannerSmallSize) ||
           field("customSafeBannerArea", out.customSafeBannerArea) ||
           field("useMRec", out.useMRec) || field("autoReLoadMax", out.autoReLoadMax) ||
           field("ratioInterPerReward", out.ratioInterPerReward) ||
           field("showIRON", out.showIRON) || field("ironAndroidAppKey", out.ironAndroidAppKey) ||
           field("ironIOSAppKey", out.ironIOSAppKey) || field("showMAX", out.showMAX) ||
           field("maxSdkKey", out.maxSdkKey) || field("MAX_Android", out.MAX_Android) ||
           field("MAX_iOS", out.MAX_iOS) || field("showADMOB", out.showADMOB) ||
           field("useAdmobTestAdUnitId", out.useAdmobTestAdUnitId) ||
           field("ADMOB_Android", out.ADMOB_Android) || field("ADMOB_iOS", out.ADMOB_iOS);
  });
}
