/*
 * Feeds the AppsFlyer SDK its settings, starts it and listens for its answers. StartSDK is called
 * from outside, while the engine's Start only sets the permission wait. Either conversion answer,
 * success or failure, leads to StartAdRevenue, which runs its body once behind a mutex and a flag.
 * The two app-open callbacks only log and convert.
 */
#include "services/apps_flyer_helper.h"

#include "ads/settings/ads_settings.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/sdk/appsflyer/apps_flyer_ad_revenue.h"

using engine::Log;
using engine::sdk::appsflyer::AppsFlyer;
using engine::sdk::appsflyer::AppsFlyerAdRevenue;

std::string AppsFlyerHelper::devKey() const {
  AdsSettings* settings = AdsSettings::Instance();
  return settings ? settings->AppsFlyerDevKey : std::string();
}
std::string AppsFlyerHelper::appID() const {
  AdsSettings* settings = AdsSettings::Instance();
  return settings ? settings->AppleAppId : std::string();
}

void AppsFlyerHelper::Start() {
  // Meaningful on iOS: the first send waits for the tracking-permission answer.
  AppsFlyer::waitForATTUserAuthorizationWithTimeoutInterval(60);
}

// The SDK was given a raw pointer to this object, so it has to drop it before the object is gone.
void AppsFlyerHelper::OnDestroy() { AppsFlyer::ForgetListener(this); }

void AppsFlyerHelper::StartSDK() {
  if (!AdsSettings::Instance()) {  // without a key the SDK has nothing to start with
    Log::Error("[AppsFlyer] AdsSettings NULL");
    return;
  }
  AppsFlyer::setIsDebug(isDebug);
  // The debug flag is set before init, and init comes before start. With getConversionData off no
  // listener is passed, so the callbacks that start the ad-revenue module do not come.
  AppsFlyer::initSDK(devKey(), appID(), getConversionData ? this : nullptr);
  AppsFlyer::startSDK();
}

engine::Routine AppsFlyerHelper::RequestAuthorization() {
  Log::Info("[AppsFlyer] RequestAuthorization...");
  co_await engine::Seconds{0.1f};
}

void AppsFlyerHelper::onConversionDataSuccess(const std::string& conversionData) {
  AppsFlyer::AFLog("[AppsFlyer] onConversionDataSuccess", conversionData);
  AppsFlyer::CallbackStringToDictionary(conversionData);
  StartAdRevenue();
}

void AppsFlyerHelper::onConversionDataFail(const std::string& error) {
  Log::Error("[AppsFlyer] onConversionDataFail: " + error);
  StartAdRevenue();
}

void AppsFlyerHelper::onAppOpenAttribution(const std::string& attributionData) {
  AppsFlyer::AFLog("[AppsFlyer] onAppOpenAttribution", attributionData);
  AppsFlyer::CallbackStringToDictionary(attributionData);
}

void AppsFlyerHelper::onAppOpenAttributionFailure(const std::string& error) {
  Log::Error("[AppsFlyer] onAppOpenAttributionFailure: " + error);
}

void AppsFlyerHelper::StartAdRevenue() {
  // The check and the set of the flag stay under one lock, so two callbacks arriving together
  // cannot both start the module.
  std::lock_guard<std::mutex> lock(adRevenueMutex_);
  if (isAppsFlyerAdRevenueStarted) return;
  isAppsFlyerAdRevenueStarted = true;
  AppsFlyerAdRevenue::setIsDebug(isDebug);
  AppsFlyerAdRevenue::start();
  Log::Info("[AppsFlyer] AppsFlyerAdRevenue Start");
}

ENGINE_COMPONENT(AppsFlyerHelper, isDebug, getConversionData, isAppsFlyerAdRevenueStarted);
