// AppsFlyer: install attribution. Started with the developer key and the app id; the
// conversion-data listener hears the first conversion answer on the SDK's worker thread.
// The developer key never reaches a log line whole (its last four characters at most).
#pragma once
#include <map>
#include <string>

namespace engine::sdk::appsflyer {

class IAppsFlyerConversionData {
 public:
  virtual ~IAppsFlyerConversionData() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AppsFlyer {
 public:
  static void setIsDebug(bool shouldEnable);
  // The listener may be null. It is called on the SDK's worker thread; a listener that goes
  // away first calls ForgetListener, after which no call of it runs or starts.
  static void initSDK(const std::string& devKey, const std::string& appId,
                      IAppsFlyerConversionData* listener = nullptr);
  static void startSDK();
  // On iOS the first send waits up to this long for the tracking-permission answer.
  static void waitForATTUserAuthorizationWithTimeoutInterval(int timeoutInterval);
  static void AFLog(const std::string& methodName, const std::string& str);
  // A conversion callback's JSON object as text pairs (non-text values as JSON); empty when
  // the text is not a JSON object.
  static std::map<std::string, std::string> CallbackStringToDictionary(const std::string& str);
  static std::string getAppsFlyerId();
  static void ForgetListener(IAppsFlyerConversionData* listener);

  static bool IsStarted();  // stand-in state, for tests
};

}  // namespace engine::sdk::appsflyer
