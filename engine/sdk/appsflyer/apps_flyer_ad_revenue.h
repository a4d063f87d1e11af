// AppsFlyerAdRevenue: the attribution SDK's ad-revenue module. Revenue logged before the
// module started is recorded and dropped.
#pragma once
#include <map>
#include <string>

namespace engine::sdk::appsflyer {

enum class AppsFlyerAdRevenueMediationNetworkType {
  GoogleAdMob,
  IronSource,
  ApplovinMax,
  Unity,
  Custom,
  DirectMonetization
};
std::string ToString(AppsFlyerAdRevenueMediationNetworkType t);

class AppsFlyerAdRevenue {
 public:
  static void setIsDebug(bool shouldEnable);
  static void start();
  static void logAdRevenue(const std::string& monetizationNetwork,
                           AppsFlyerAdRevenueMediationNetworkType mediationNetwork,
                           double eventRevenue, const std::string& revenueCurrency,
                           const std::map<std::string, std::string>& additionalParameters);
  static bool IsStarted();  // stand-in state, for tests
};

}  // namespace engine::sdk::appsflyer
