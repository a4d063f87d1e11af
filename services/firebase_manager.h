// FirebaseManager: the one door to analytics (events, user properties), crash reports and,
// with the remote configuration, the configuration defaults. A component that survives scene
// loads, reached through static calls. Nothing is sent until the start check DoCheckStatus
// has switched analytics on; ordinary events are not sent in debug mode.
#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/sdk/firebase/firebase_app.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/sdk_task.h"
#include "foundation/item_catalogue.h"
#include "services/firebase_status.h"

// An event parameter's value: absent, an integer, a floating-point number, a text (cut and
// normalised when sent) or a value sent as its text form unchanged (booleans, enum names).
class AnalyticsValue {
 public:
  struct Verbatim {
    std::string text;
  };
  using Value = std::variant<std::monostate, int64_t, double, std::string, Verbatim>;

  AnalyticsValue() = default;  // absent: the pair is left out
  AnalyticsValue(std::nullopt_t) {}
  AnalyticsValue(int v) : v_(int64_t{v}) {}
  AnalyticsValue(long v) : v_(int64_t{v}) {}
  AnalyticsValue(long long v) : v_(int64_t{v}) {}
  AnalyticsValue(float v) : v_(double{v}) {}
  AnalyticsValue(double v) : v_(v) {}
  AnalyticsValue(bool v) : v_(Verbatim{v ? "True" : "False"}) {}
  AnalyticsValue(std::string v) : v_(std::move(v)) {}
  AnalyticsValue(const char* v) : v_(std::string(v)) {}
  template <engine::NamedEnum E>
  AnalyticsValue(E v) : v_(Verbatim{engine::EnumName(v)}) {}

  const Value& value() const { return v_; }

 private:
  Value v_;
};
// In the order the caller gives them.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class FirebaseManager : public engine::Behaviour {
 public:
  static inline const std::string TAG = "Firebase ";

  static engine::Ref<FirebaseManager> instance;
  // The dependency state of the live component (Faulted without one); the dependency check's
  // answer writes it from the SDK's thread.
  static FirebaseStatus Status();
  static void SetStatus(FirebaseStatus s);  // nothing without an instance
  static FirebaseStatus AnalyticStatus;     // Initialized once collection is on
  static FirebaseStatus RemoteStatus;
  static FirebaseStatus MessageStatus;                               // nothing changes it
  static engine::sdk::firebase::ConfigDefaults DefaultRemoteConfig;  // last installed
  static std::string FirebaseToken;

  // Ready: an instance exists and AnalyticStatus is Initialized.
  static bool IsReady();
  // Name cut to 32 characters and normalised; keys normalised; texts cut to 40 and
  // normalised; numbers as numbers; anything else as its text. Not sent in debug mode.
  static void LogEvent(const std::string& eventName,
                       const std::optional<AnalyticsParams>& parameters = std::nullopt);
  // The standard level events, sent as given, in debug mode too.
  static void LogLevelStart(int levelIndex, const std::string& levelNameOrId);
  static void LogLevelEnd(int levelIndex, const std::string& levelNameOrId);
  // A user property as given; an absent value is not sent.
  static void SetUser(const std::string& title, const std::optional<std::string>& property);
  static void LogATTrackingStatus();
  static void LogException(const std::exception& exception);  // to crash reports, when ready
  // Offered for games on this base; Tidy House calls none of them. Each needs the facade ready.
  // "user_id" and "appsflyer_id" user properties from the device and attribution ids.
  static void SetUserId();
  // An item record: "item_" + id with its unlock, owner and selection flags.
  static void LogItem(const ItemData& item);
  static void LogEarnVirtualCurrency(const std::string& currencyName, int64_t value);
  static void LogSpendVirtualCurrency(const std::string& currencyName, const std::string& itemName,
                                      int64_t value);
  // The standard begin (step 0) or complete (step == total) event, and "tutotial_<step>_<total>".
  static void LogTutorial(int step, int total);
  static void LogLevelUp(int level, const std::string& character);
  static bool IsConnected();

  // The start check: dependencies (answered on the SDK's thread), then collection on, then
  // the remote defaults; each wait polls once per frame up to timeOut seconds.
  static engine::Routine DoCheckStatus(engine::sdk::firebase::ConfigDefaults remoteDefaultConfig,
                                       float timeOut);
  // Logs how a finished SDK task ended and returns the matching status.
  template <class T>
  static FirebaseStatus LogTaskCompletion(const engine::sdk::SdkTask<T>& task,
                                          const std::string& operation);
  // The four statuses and the configuration record, in one log line.
  static void LogStatus();

  // Remote configuration (firebase_manager_remote.cpp). The fetch with its time limit: the
  // callback hears one status; a late answer reaches it only while the fetch still runs.
  using StatusCallback = std::function<void(FirebaseStatus)>;
  static engine::Routine DoFetchRemoteData(StatusCallback status, int cacheExpirationHours,
                                           float timeOut);
  static void FetchAsync(StatusCallback status, int cacheExpirationHours);
  // A remote value, or defaultValue when the key is unknown or its value cannot be read.
  static std::string RemoteGetValueString(const std::string& title,
                                          const std::string& defaultValue);
  static int RemoteGetValueInt(const std::string& title, int defaultValue);
  static bool RemoteGetValueBoolean(const std::string& title, bool defaultValue);
  static float RemoteGetValueFloat(const std::string& title, float defaultValue);
  static std::optional<std::vector<uint8_t>> RemoteGetValueArray(const std::string& title);

  void Awake() override;

 private:
  static void LogFault(const std::string& operation, const engine::sdk::AggregateException* fault);
  std::shared_ptr<std::atomic<FirebaseStatus>> status_ =
      std::make_shared<std::atomic<FirebaseStatus>>(FirebaseStatus::UnAvailable);
};

template <class T>
FirebaseStatus FirebaseManager::LogTaskCompletion(const engine::sdk::SdkTask<T>& task,
                                                  const std::string& operation) {
  if (task.IsCanceled()) {
    engine::Log::Warning(operation + " Canceled");
    return FirebaseStatus::Canceled;
  }
  if (task.IsFaulted()) {
    LogFault(operation, task.Exception().get());
    return FirebaseStatus::Faulted;
  }
  if (!task.IsCompleted()) return FirebaseStatus::Initialing;
  engine::Log::Info(operation + " Completed");
  return FirebaseStatus::Completed;
}
