/*
 * Plays the attribution SDK from a script. initSDK stores the listener, and the first startSDK
 * after it schedules the scripted conversion and app-open answers, which CallListener hands over
 * on the SDK's own thread. The start flags and the listener have separate locks, because the
 * listener's lock is held during its callbacks.
 */
#include "engine/sdk/appsflyer/apps_flyer.h"

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/sdk/att/tracking_authorization.h"
#include "engine/sdk/device_store.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::appsflyer {
namespace {
std::mutex g_mutex;
bool g_inited = false, g_started = false;
// How long the first answers are held back on iOS; zero or less means no wait.
int g_waitForAtt = 0;
// Held while a listener call runs, so that ForgetListener waits for it to end.
std::recursive_mutex g_listenerMutex;
// Not owned. Its owner must call ForgetListener before destroying it, as scheduled answers may
// still be on their way.
IAppsFlyerConversionData* g_listener = nullptr;

// The listener is looked up at delivery, so an answer goes to whichever one is set by then. The
// lock is recursive because a callback may itself call initSDK or ForgetListener. An answer with
// neither error nor data is passed on as an empty JSON object.
void CallListener(bool appOpen, const ConversionAnswer& a) {
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  if (!g_listener) return;
  if (appOpen) {
    if (a.error)
      g_listener->onAppOpenAttributionFailure(*a.error);
    else
      g_listener->onAppOpenAttribution(a.data.value_or("{}"));
  } else {
    if (a.error)
      g_listener->onConversionDataFail(*a.error);
    else
      g_listener->onConversionDataSuccess(a.data.value_or("{}"));
  }
}

// Delays add up from start: with start 10 and delays 1 and 2, the calls come at 11 and 13.
void Schedule(bool appOpen, const std::vector<ConversionAnswer>& list, double start) {
  double at = start;
  for (const ConversionAnswer& a : list) {
    at += a.delay;
    SdkThreads::After(at, [appOpen, a] {
      SdkThreads::AppsFlyer().Post([appOpen, a] { CallListener(appOpen, a); });
    });
  }
}

ENGINE_STATIC_RESET(sdk_appsflyer, {
  SdkThreads::StopAll();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_inited = g_started = false;
    g_waitForAtt = 0;
  }
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  g_listener = nullptr;
});
}  // namespace

void AppsFlyer::setIsDebug(bool shouldEnable) {
  Recorder::Record("appsflyer", "AppsFlyer.setIsDebug",
                   {{"shouldEnable", shouldEnable ? "true" : "false"}});
}

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                        IAppsFlyerConversionData* listener) {
  Recorder::Record(
      "appsflyer", "AppsFlyer.initSDK",
      {{"devKey", MaskSecret(devKey)}, {"appId", appId}, {"listener", listener ? "set" : "none"}});
  Log::Info("AppsFlyer stand-in: initSDK with developer key " + MaskSecret(devKey) +
            (appId.empty() ? "" : ", app id " + appId));
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_inited = true;
  }
  // Waits for a running callback to end, so another thread cannot swap the listener in the middle
  // of a call.
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  g_listener = listener;
}

void AppsFlyer::startSDK() {
  bool start;
  int wait;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A call before initSDK does nothing and leaves g_started false, so a later call can still
    // start. Once started, further calls are only recorded.
    start = g_inited && !g_started;
    if (start) g_started = true;
    // Read once here, so an interval set after the start has no effect.
    wait = g_waitForAtt;
  }
  Recorder::Record("appsflyer", "AppsFlyer.startSDK", {{"starts", start ? "true" : "false"}});
  if (!start) return;
  AppsFlyerScript s;
  Script::Read([&](const ScriptData& d) { s = d.appsflyer; });
  // With nothing scripted the listener still gets one default answer; silence has to be asked for
  // with conversionsNever.
  if (s.conversions.empty()) s.conversions.push_back(ConversionAnswer{});
  // On iOS the first send waits for the tracking answer, up to the interval asked for.
  double first = 0;
  if (Application::platform == RuntimePlatform::IPhonePlayer && wait > 0 &&
      att::ATTrackingStatusBinding::GetAuthorizationTrackingStatus() ==
          att::AuthorizationTrackingStatus::NOT_DETERMINED)
    first = wait;
  // Both series count from the same first moment and run side by side. With a wait of 30 and a
  // first delay of 1, that answer comes at 31.
  if (!s.conversionsNever) Schedule(false, s.conversions, first);
  Schedule(true, s.appOpenAttributions, first);
}

void AppsFlyer::waitForATTUserAuthorizationWithTimeoutInterval(int timeoutInterval) {
  Recorder::Record("appsflyer", "AppsFlyer.waitForATTUserAuthorizationWithTimeoutInterval",
                   {{"timeoutInterval", std::to_string(timeoutInterval)}});
  std::lock_guard<std::mutex> lock(g_mutex);
  g_waitForAtt = timeoutInterval;
}

void AppsFlyer::AFLog(const std::string& methodName, const std::string& str) {
  Recorder::Record("appsflyer", "AppsFlyer.AFLog", {{"methodName", methodName}, {"str", str}});
  Log::Info(methodName + ": " + str);
}

// Invalid JSON, or JSON that is not an object, gives an empty map instead of an exception. Strings
// lose their quotes and other values keep their JSON text: {"a":"x","n":3} gives a = x and n = 3.
std::map<std::string, std::string> AppsFlyer::CallbackStringToDictionary(const std::string& str) {
  std::map<std::string, std::string> out;
  auto j = nlohmann::json::parse(str, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it)
    out[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
  return out;
}

std::string AppsFlyer::getAppsFlyerId() {
  std::string scripted;
  Script::Read([&](const ScriptData& d) { scripted = d.appsflyer.appsFlyerId; });
  // A scripted id wins and is not stored, so it leaves the install's own id untouched.
  if (!scripted.empty()) return scripted;
  // One id per install, kept on the device.
  if (auto stored = DeviceStore::Get("appsflyer.id")) return *stored;
  // Made from the install's moment and place; the game's random generator stays untouched.
  size_t place = std::hash<std::string>{}(Application::persistentDataPath());
  // The cast drops the fraction before the multiplication. The second part always has ten digits:
  // a remainder of 123 gives 1000000123.
  std::string id = std::to_string(int64_t(Clock::LocalNow()) * 1000) + "-" +
                   std::to_string(1000000000 + place % 1000000000);
  DeviceStore::Set("appsflyer.id", id);
  return id;
}

// Another listener set in the meantime is left in place. Taking the lock waits for a callback
// running on another thread, so once this returns the object can be destroyed.
void AppsFlyer::ForgetListener(IAppsFlyerConversionData* listener) {
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  if (g_listener == listener) g_listener = nullptr;
}

bool AppsFlyer::IsStarted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_started;
}

}  // namespace engine::sdk::appsflyer
