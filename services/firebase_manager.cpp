/*
 * Brings Firebase up in stages and passes events, user properties and exceptions to it behind a
 * readiness gate. DoCheckStatus drives the start: it checks the dependencies, switches analytics
 * collection on, then installs the remote defaults, recording progress in the status values.
 * IsReady looks at AnalyticStatus, so a call made before that stage is dropped with a warning, not
 * queued. The dependency answer crosses threads through a shared atomic cell, while the other
 * statuses are plain statics. RemoteStatus has to reach Completed here before a remote fetch is
 * accepted.
 */
#include "services/firebase_manager.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/sdk/appsflyer/apps_flyer.h"
#include "engine/sdk/firebase/crashlytics.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "foundation/analytics_sink.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"
#include "foundation/game_data_json.h"
#include "foundation/string_extend.h"

using engine::Log;
using engine::sdk::SdkTask;
using engine::sdk::firebase::DependencyStatus;
using engine::sdk::firebase::FirebaseAnalytics;
using engine::sdk::firebase::Parameter;

engine::Ref<FirebaseManager> FirebaseManager::instance;
FirebaseStatus FirebaseManager::AnalyticStatus = FirebaseStatus::Initialing;
FirebaseStatus FirebaseManager::RemoteStatus = FirebaseStatus::Initialing;
FirebaseStatus FirebaseManager::MessageStatus = FirebaseStatus::Initialing;
engine::sdk::firebase::ConfigDefaults FirebaseManager::DefaultRemoteConfig;
std::string FirebaseManager::FirebaseToken;

// These values repeat the initialisers above; a change to one list belongs in the other too.
ENGINE_STATIC_RESET(FirebaseManager, {
  FirebaseManager::instance.Reset();
  FirebaseManager::AnalyticStatus = FirebaseStatus::Initialing;
  FirebaseManager::RemoteStatus = FirebaseStatus::Initialing;
  FirebaseManager::MessageStatus = FirebaseStatus::Initialing;
  FirebaseManager::DefaultRemoteConfig.clear();
  FirebaseManager::FirebaseToken.clear();
});

namespace {
// The user record mirrors itself through the foundation's sink.
const bool kSinkInstalled = [] {
  // Runs while the program's statics are initialised, long before analytics is on. The sink goes
  // through SetUser, so a value mirrored too early is dropped with a warning.
  AnalyticsSink::InstallSetUser([](const std::string& title, const std::string& value) {
    FirebaseManager::SetUser(title, value);
  });
  return true;
}();

// The first n characters (code points, so a cut never splits one).
std::string FirstChars(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so skipping them leaves one counted byte
    // per character.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    // The cut falls at the first byte of character n + 1. For "aéb" with n = 2 the bytes are a,
    // two for é, then b: the count is 2 when b is reached at index 3, and the first 3 bytes are
    // returned.
    if (chars++ == n) return s.substr(0, i);
  }
  return s;
}
size_t CharCount(const std::string& s) {
  size_t chars = 0;
  for (char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars;
}

void WarnNotReady(const std::string& suffix) {
  // Tells a missing component apart from one whose analytics is not on yet; the suffix, which
  // names the event, is added only in the second case.
  if (!FirebaseManager::instance)
    Log::Warning(FirebaseManager::TAG + "NULL");
  else
    Log::Warning(FirebaseManager::TAG +
                 "AnalyticStatus: " + engine::EnumName(FirebaseManager::AnalyticStatus) + suffix);
}

// Shared by LogLevelStart and LogLevelEnd. It calls the SDK directly instead of going through
// LogEvent, which is why debug mode, the length cuts and the normalising do not apply here.
void LogLevelEvent(const char* event, int levelIndex, const std::string& levelNameOrId) {
  if (!FirebaseManager::IsReady()) {
    WarnNotReady(std::string(" ") + event);
    return;
  }
  try {
    FirebaseAnalytics::LogEvent(event,
                                {Parameter(FirebaseAnalytics::ParameterLevel, int64_t{levelIndex}),
                                 Parameter(FirebaseAnalytics::ParameterLevelName, levelNameOrId)});
  } catch (const std::exception& e) {
    Log::Exception(FirebaseManager::TAG + event + ": " + e.what());
  }
}
}  // namespace

FirebaseStatus FirebaseManager::Status() {
  // Reading Faulted without an instance also ends the wait in DoCheckStatus if the component goes
  // away while the answer is pending.
  return instance ? instance->status_->load() : FirebaseStatus::Faulted;
}
void FirebaseManager::SetStatus(FirebaseStatus s) {
  if (instance) instance->status_->store(s);
}

bool FirebaseManager::IsReady() {
  // Tests AnalyticStatus, not Status: available dependencies alone do not open the gate, as
  // collection must have been switched on as well.
  return instance && AnalyticStatus == FirebaseStatus::Initialized;
}

void FirebaseManager::Awake() {
  try {
    // The first component to wake keeps the role; a later copy destroys its own object and leaves
    // the shared instance untouched.
    if (instance && instance.get() != this) {
      engine::Destroy(gameObject());
      return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } catch (const std::exception& e) {
    Log::Error(TAG + "Exception: " + e.what());
  }
}

void FirebaseManager::LogEvent(const std::string& eventName,
                               const std::optional<AnalyticsParams>& parameters) {
  if (!IsReady()) {
    WarnNotReady(" " + eventName);
    return;
  }
  // Checked before the debug-mode exit, so an empty name is reported in debug mode too.
  if (eventName.empty()) {
    Log::Warning("eventName IsNullOrEmpty");
    return;
  }
  if (DebugMode::IsOn()) return;
  try {
    // The cut comes before the normalising, so the 32 characters are counted in the name as the
    // caller wrote it.
    const std::string name = StringExtend::RegexToId(FirstChars(eventName, 32));
    // No parameter list at all uses the name-only call; a list that is present but empty still
    // goes through the loop and is sent as an empty list.
    if (!parameters) {
      FirebaseAnalytics::LogEvent(name);
      return;
    }
    std::vector<Parameter> sent;
    // Each pair is sent by the type its value holds. An absent value matches none of the branches,
    // so its pair is left out, as is a pair with an empty key.
    for (const auto& [key, value] : *parameters) {
      if (key.empty()) continue;
      const std::string k = StringExtend::RegexToId(key);
      const AnalyticsValue::Value& v = value.value();
      if (auto* i = std::get_if<int64_t>(&v)) {
        sent.emplace_back(k, *i);
      } else if (auto* d = std::get_if<double>(&v)) {
        sent.emplace_back(k, *d);
      } else if (auto* s = std::get_if<std::string>(&v)) {
        // An empty text skips the normalising and is sent empty. A text of exactly 40 characters
        // stays uncut; one of 41 loses its last character before it is normalised.
        if (s->empty())
          sent.emplace_back(k, *s);
        else
          sent.emplace_back(k,
                            StringExtend::RegexToId(CharCount(*s) > 40 ? FirstChars(*s, 40) : *s));
      } else if (auto* t = std::get_if<AnalyticsValue::Verbatim>(&v)) {
        // Text made from booleans and enum names bypasses the cut and the normalising, so true
        // arrives as "True".
        sent.emplace_back(k, t->text);
      }
    }
    FirebaseAnalytics::LogEvent(name, sent);
  } catch (const std::exception& e) {
    Log::Exception(TAG + "LogEvent " + eventName + ": " + e.what());
  }
}

void FirebaseManager::LogLevelStart(int levelIndex, const std::string& levelNameOrId) {
  LogLevelEvent(FirebaseAnalytics::EventLevelStart, levelIndex, levelNameOrId);
}
void FirebaseManager::LogLevelEnd(int levelIndex, const std::string& levelNameOrId) {
  LogLevelEvent(FirebaseAnalytics::EventLevelEnd, levelIndex, levelNameOrId);
}

void FirebaseManager::SetUser(const std::string& title,
                              const std::optional<std::string>& property) {
  if (!IsReady() || !property) {
    WarnNotReady("");
    return;
  }
  try {
    // Title and value go out as given, without the cuts LogEvent makes, and debug mode does not
    // hold them back.
    FirebaseAnalytics::SetUserProperty(title, *property);
  } catch (const std::exception& e) {
    Log::Error(TAG + "SetUser: " + e.what());
  }
}

void FirebaseManager::LogATTrackingStatus() {
  if (!IsReady()) WarnNotReady("");
}

void FirebaseManager::LogException(const std::exception& exception) {
  if (!IsReady()) {
    WarnNotReady("");
    return;
  }
  engine::sdk::firebase::Crashlytics::LogException(exception);
}

bool FirebaseManager::IsConnected() {
  return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

void FirebaseManager::LogFault(const std::string& operation,
                               const engine::sdk::AggregateException* fault) {
  Log::Error(operation + " Encounted an error");
  // Without exception details the headline above is the whole report.
  if (!fault) return;
  // Flattening turns nested aggregates into one list, so the loop needs no recursion. The result
  // is a named local because the loop walks a list that belongs to it.
  const engine::sdk::AggregateException flat = fault->Flatten();
  for (const auto& inner : flat.InnerExceptions()) {
    std::string prefix;
    // Only Firebase's own exceptions carry an error code; others are logged with their message
    // alone.
    if (auto* f = dynamic_cast<const engine::sdk::firebase::FirebaseException*>(inner.get()))
      prefix = "Error." + std::to_string(f->ErrorCode()) + ": ";
    Log::Error(prefix + inner->what());
  }
}

void FirebaseManager::LogStatus() {
  GameConfig* config = DataManager::GameConfig();
  Log::Info("------------------\nFirebase Status: " + engine::EnumName(Status()) +
            "\nAnalytic Status: " + engine::EnumName(AnalyticStatus) +
            "\nRemote Status: " + engine::EnumName(RemoteStatus) +
            "\nMessage Status: " + engine::EnumName(MessageStatus) + "\n" +
            (config ? ToJson(*config).dump() : std::string()));
}

engine::Routine FirebaseManager::DoCheckStatus(
    engine::sdk::firebase::ConfigDefaults remoteDefaultConfig, float timeOut) {
  if (!instance) {
    Log::Error(TAG + "NULL");
    co_return;
  }
  if (Status() == FirebaseStatus::Available && AnalyticStatus == FirebaseStatus::Initialized &&
      RemoteStatus == FirebaseStatus::Initialized && MessageStatus == FirebaseStatus::Initialized)
    co_return;

  // Set before the request goes out: the wait below runs only while the status is Checking, and an
  // answer stored earlier would be overwritten.
  SetStatus(FirebaseStatus::Checking);
  Log::Info(TAG + "CheckDependencies: Checking");
  // The answer may come on the SDK's thread: it touches only the status cell and the log.
  std::shared_ptr<std::atomic<FirebaseStatus>> cell = instance->status_;
  engine::sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith(
      [cell](SdkTask<DependencyStatus> task) {
        try {
          DependencyStatus result = task.Result();
          if (result != DependencyStatus::Available) {
            Log::Error(TAG + "CheckDependencies: " + ToString(result));
            return;
          }
          // An answer after the time limit still lands here, but analytics stays off, because the
          // routine has ended and only a new DoCheckStatus goes on to switch it on.
          cell->store(FirebaseStatus::Available);
          Log::Info(TAG + "CheckDependencies: " + ToString(result));
        } catch (const std::exception& e) {
          Log::Error(TAG + "CheckDependencies: " + e.what());
        }
      });
  float elapsed = 0;
  while (Status() == FirebaseStatus::Checking && elapsed < timeOut) {
    co_await engine::NextFrame{};
    // Unscaled time keeps the limit in real seconds even when game time is slowed or paused.
    elapsed += engine::Time::unscaledDeltaTime;
  }
  if (Status() != FirebaseStatus::Available) co_return;  // analytics stays off for this run

  try {
    // Set back first, so IsReady is false during the switch, and an exception leaves UnkownError
    // instead of an earlier Initialized.
    AnalyticStatus = FirebaseStatus::Initialing;
    Log::Info(TAG + "Analytics Initialing");
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    AnalyticStatus = FirebaseStatus::Initialized;
    Log::Info(TAG + "Analytics Initialized");
  } catch (const std::exception& e) {
    Log::Error(TAG + "Analytics Initialized " + e.what() + "\n");
    AnalyticStatus = FirebaseStatus::UnkownError;
  }
  // With no defaults the routine ends here and RemoteStatus is left as it was; a first run then
  // stays at Initialing, and DoFetchRemoteData answers Faulted.
  if (remoteDefaultConfig.empty()) co_return;

  DefaultRemoteConfig = remoteDefaultConfig;
  elapsed = 0;
  // Has to be set before the request, because the wait below lasts only while the status is
  // Initialing.
  RemoteStatus = FirebaseStatus::Initialing;
  Log::Info(TAG + "RemoteConfig Initialing");
  try {
    engine::sdk::firebase::FirebaseRemoteConfig::DefaultInstance()
        .SetDefaultsAsync(remoteDefaultConfig)
        .ContinueWithOnMainThread([](SdkTask<void> task) {
          // Runs on the main thread, so the plain static needs no atomic. Success gives Completed,
          // the one value from which DoFetchRemoteData will start.
          RemoteStatus = LogTaskCompletion(task, TAG + "RemoteConfig SetDefaultsAsync");
        });
  } catch (const std::exception& e) {
    // Leaving Initialing also lets the wait below end at once instead of running to the time
    // limit.
    RemoteStatus = FirebaseStatus::Faulted;
    Log::Error(TAG + "RemoteConfig Initialized " + e.what() + "\n");
  }
  while (RemoteStatus == FirebaseStatus::Initialing && elapsed < timeOut) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::unscaledDeltaTime;
  }
}

ENGINE_COMPONENT(FirebaseManager);

namespace {
// Standard events of the offered calls: sent as given when the facade is ready.
void LogStandard(const char* event, std::vector<Parameter> params) {
  if (!FirebaseManager::IsReady()) {
    WarnNotReady(std::string(" ") + event);
    return;
  }
  try {
    FirebaseAnalytics::LogEvent(event, params);
  } catch (const std::exception& e) {
    Log::Exception(FirebaseManager::TAG + event + ": " + e.what());
  }
}
}  // namespace

void FirebaseManager::SetUserId() {
  // SetUser checks readiness as well; checking here first gives one warning instead of two and
  // avoids asking for the ids in vain.
  if (!IsReady()) {
    WarnNotReady(" set_user_property");
    return;
  }
  SetUser("user_id", engine::Application::deviceUniqueIdentifier());
  SetUser("appsflyer_id", engine::sdk::appsflyer::AppsFlyer::getAppsFlyerId());
  Log::Info(TAG + "set_user_property");
}

void FirebaseManager::LogItem(const ItemData& item) {
  // The flags are sent as 1 or 0 because a bool would become the text "True" or "False". An
  // unlocked item with id "bed" gives the event item_bed with unlocked = 1.
  LogEvent("item_" + item.id,
           AnalyticsParams{{"unlocked", AnalyticsValue(item.isUnlocked ? 1 : 0)},
                           {"owner", AnalyticsValue(item.isOwner ? 1 : 0)},
                           {"selected", AnalyticsValue(item.isSelected ? 1 : 0)}});
}

void FirebaseManager::LogEarnVirtualCurrency(const std::string& currencyName, int64_t value) {
  LogStandard(FirebaseAnalytics::EventEarnVirtualCurrency,
              {Parameter(FirebaseAnalytics::ParameterVirtualCurrencyName, currencyName),
               Parameter(FirebaseAnalytics::ParameterValue, static_cast<long long>(value))});
}

void FirebaseManager::LogSpendVirtualCurrency(const std::string& currencyName,
                                              const std::string& itemName, int64_t value) {
  LogStandard(FirebaseAnalytics::EventSpendVirtualCurrency,
              {Parameter(FirebaseAnalytics::ParameterVirtualCurrencyName, currencyName),
               Parameter(FirebaseAnalytics::ParameterItemName, itemName),
               Parameter(FirebaseAnalytics::ParameterValue, static_cast<long long>(value))});
}

void FirebaseManager::LogTutorial(int step, int total) {
  // With total 5, step 0 sends the begin event, step 5 the complete event, and step 2 neither; the
  // numbered event, such as tutotial_2_5, follows in each case. Step 0 counts as the beginning
  // even when total is 0. In debug mode only the standard events are sent, since the numbered one
  // goes through LogEvent.
  if (step == 0)
    LogStandard(FirebaseAnalytics::EventTutorialBegin, {});
  else if (step >= total)
    LogStandard(FirebaseAnalytics::EventTutorialComplete, {});
  LogEvent("tutotial_" + std::to_string(step) + "_" + std::to_string(total));
}

void FirebaseManager::LogLevelUp(int level, const std::string& character) {
  LogStandard(FirebaseAnalytics::EventLevelUp,
              {Parameter(FirebaseAnalytics::ParameterLevel, static_cast<long long>(level)),
               Parameter(FirebaseAnalytics::ParameterCharacter, character)});
}
