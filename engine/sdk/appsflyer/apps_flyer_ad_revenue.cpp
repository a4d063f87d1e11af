/*
 * Notes the ad-revenue module's calls in the Recorder and keeps one flag, whether the module has
 * started. setIsDebug, start and logAdRevenue each become one entry; start also raises the flag,
 * and logAdRevenue adds its current value to the entry, so revenue logged too early can be told
 * from the rest. g_mutex guards the flag.
 */
#include "engine/sdk/appsflyer/apps_flyer_ad_revenue.h"

#include <cstdio>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/sdk/recorder.h"

namespace engine::sdk::appsflyer {
namespace {
std::mutex g_mutex;
bool g_revenueStarted = false;
ENGINE_STATIC_RESET(sdk_appsflyer_revenue, {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_revenueStarted = false;
});
}  // namespace

std::string ToString(AppsFlyerAdRevenueMediationNetworkType t) {
  switch (t) {
    case AppsFlyerAdRevenueMediationNetworkType::GoogleAdMob:
      return "GoogleAdMob";
    case AppsFlyerAdRevenueMediationNetworkType::IronSource:
      return "IronSource";
    case AppsFlyerAdRevenueMediationNetworkType::ApplovinMax:
      return "ApplovinMax";
    case AppsFlyerAdRevenueMediationNetworkType::Unity:
      return "Unity";
    case AppsFlyerAdRevenueMediationNetworkType::Custom:
      return "Custom";
    case AppsFlyerAdRevenueMediationNetworkType::DirectMonetization:
      return "DirectMonetization";
  }
  return "?";
}

void AppsFlyerAdRevenue::setIsDebug(bool shouldEnable) {
  Recorder::Record("appsflyer", "AppsFlyerAdRevenue.setIsDebug",
                   {{"shouldEnable", shouldEnable ? "true" : "false"}});
}

void AppsFlyerAdRevenue::start() {
  Recorder::Record("appsflyer", "AppsFlyerAdRevenue.start");
  std::lock_guard<std::mutex> lock(g_mutex);
  g_revenueStarted = true;
}

void AppsFlyerAdRevenue::logAdRevenue(
    const std::string& monetizationNetwork, AppsFlyerAdRevenueMediationNetworkType mediationNetwork,
    double eventRevenue, const std::string& revenueCurrency,
    const std::map<std::string, std::string>& additionalParameters) {
  CallArgs args{{"monetizationNetwork", monetizationNetwork},
                {"mediationNetwork", ToString(mediationNetwork)},
                {"eventRevenue",
                 [&] {
                   // Six decimals keep fractions of a cent: 0.0123456 becomes "0.012346". snprintf
                   // cuts text that does not fit the 32 bytes instead of running past them.
                   char buf[32];
                   std::snprintf(buf, sizeof buf, "%.6f", eventRevenue);
                   return std::string(buf);
                 }()},
                {"revenueCurrency", revenueCurrency}};
  // Pairs are appended, not merged, so a caller's key "revenueCurrency" adds a second pair after
  // the fixed one and replaces nothing.
  for (auto& [k, v] : additionalParameters) args.emplace_back(k, v);
  // IsStarted takes g_mutex, which is not recursive, so this method must not hold the lock here.
  args.emplace_back("started", IsStarted() ? "true" : "false");
  Recorder::Record("appsflyer", "AppsFlyerAdRevenue.logAdRevenue", std::move(args));
}

bool AppsFlyerAdRevenue::IsStarted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_revenueStarted;
}

}  // namespace engine::sdk::appsflyer
