// AppsFlyerHelper: starts the attribution SDK with the developer key and Apple app id of the
// advertising settings, and as its conversion-data listener starts the ad-revenue module once
// the first conversion answer (success or failure) arrives. The SDK calls the listener on its
// own thread; those calls only log, convert and start the module.
#pragma once
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/sdk/appsflyer/apps_flyer.h"

class AppsFlyerHelper : public engine::Behaviour,
                        public engine::sdk::appsflyer::IAppsFlyerConversionData {
 public:
  bool isDebug = false;           // debug mode of the SDK and of the ad-revenue module
  bool getConversionData = true;  // listen to conversion data
  bool isAppsFlyerAdRevenueStarted = false;

  // From the settings asset; empty without it. The key is a secret: never logged whole.
  std::string devKey() const;
  std::string appID() const;

  void StartSDK();
  static engine::Routine RequestAuthorization();  // not called by the game

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  void Start() override;
  void OnDestroy() override;

 private:
  void StartAdRevenue();
  std::mutex adRevenueMutex_;
};
