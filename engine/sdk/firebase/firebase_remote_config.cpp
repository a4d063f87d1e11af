/*
 * Keeps remote-config values in three maps (defaults, fetched and active) and answers the calls on
 * them from Script data. FetchAsync fills fetched, ActivateAsync copies it over active, and
 * readers look in active before defaults, so a fetch changes no readable value until it is
 * activated. Each async call is recorded, takes the next scripted answer by its own counter (a
 * cached fetch takes none) and changes the state in the callback given to detail::Scripted. One
 * mutex guards that state, another the counters.
 */
#include "engine/sdk/firebase/firebase_remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/sdk/firebase/firebase_internal.h"
#include "engine/sdk/local/local_files.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/sdk_mode.h"

namespace engine::sdk::firebase {
namespace {
std::mutex g_counts;
int g_defaults = 0, g_fetches = 0, g_activates = 0;

// Gives the shortest text that reads back as the same number in its own type: 0.1f becomes "0.1",
// where std::to_string would give "0.100000". It ignores the locale, so DoubleValue can read it
// back. The longest double takes 24 characters, well within the buffer.
template <class F>
std::string Shortest(F v) {
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Text(const ConfigDefault& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>)
          return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>)
          return x;
        else if constexpr (std::is_floating_point_v<T>)
          return Shortest(x);
        else
          return std::to_string(x);
      },
      v);
}

// Returns the count before raising it, so the first call of each kind asks the script for answer
// 0.
int Next(int& counter) {
  std::lock_guard<std::mutex> lock(g_counts);
  return counter++;
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char above 127 can be, hence the
  // cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The threads are stopped before the state is cleared, because a late callback would write the old
// run's values into the new one.
ENGINE_STATIC_RESET(sdk_firebase_remote, {
  SdkThreads::StopAll();
  FirebaseRemoteConfig::DefaultInstance().ResetForNewRun();
  std::lock_guard<std::mutex> lock(g_counts);
  g_defaults = g_fetches = g_activates = 0;
});
}  // namespace

std::string ToString(ValueSource s) {
  switch (s) {
    case ValueSource::StaticValue:
      return "StaticValue";
    case ValueSource::RemoteValue:
      return "RemoteValue";
    case ValueSource::DefaultValue:
      return "DefaultValue";
  }
  return "?";
}
std::string ToString(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      return "Pending";
  }
  return "?";
}
std::string ToString(FetchFailureReason r) {
  switch (r) {
    case FetchFailureReason::Invalid:
      return "Invalid";
    case FetchFailureReason::Throttled:
      return "Throttled";
    case FetchFailureReason::Error:
      return "Error";
  }
  return "?";
}

// Ignores case but not spaces: "On" becomes "on" and reads as true, while " true" throws. The
// empty text of a key without any value reads as false here, though LongValue and DoubleValue
// throw on it.
bool ConfigValue::BooleanValue() const {
  std::string t = Lower(text_);
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  throw std::invalid_argument("\"" + text_ + "\" is not a boolean value");
}

// from_chars stops at the first character it can't use, so the end pointer is checked as well as
// the error: "12abc" parses 12 but throws. Numbers beyond 64 bits, a leading "+" and surrounding
// spaces throw too.
int64_t ConfigValue::LongValue() const {
  int64_t v = 0;
  auto r = std::from_chars(text_.data(), text_.data() + text_.size(), v);
  if (r.ec != std::errc() || r.ptr != text_.data() + text_.size() || text_.empty())
    throw std::invalid_argument("\"" + text_ + "\" is not a long value");
  return v;
}

// Works like LongValue and doesn't depend on the locale: "1e3" gives 1000, while "1,5" stops at
// the comma and throws.
double ConfigValue::DoubleValue() const {
  double v = 0;
  auto r = std::from_chars(text_.data(), text_.data() + text_.size(), v);
  if (r.ec != std::errc() || r.ptr != text_.data() + text_.size() || text_.empty())
    throw std::invalid_argument("\"" + text_ + "\" is not a double value");
  return v;
}

std::vector<uint8_t> ConfigValue::ByteArrayValue() const {
  return std::vector<uint8_t>(text_.begin(), text_.end());
}

FirebaseRemoteConfig& FirebaseRemoteConfig::DefaultInstance() {
  static FirebaseRemoteConfig instance;
  return instance;
}

void FirebaseRemoteConfig::ResetForNewRun() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State{};
}

// The recorded arguments keep the caller's order and repeated keys, while in the map the last of
// the repeated keys wins. The callback replaces the whole set, so earlier defaults not named again
// are gone.
SdkTask<void> FirebaseRemoteConfig::SetDefaultsAsync(const ConfigDefaults& defaults) {
  CallArgs args;
  std::map<std::string, std::string> texts;
  for (auto& [k, v] : defaults) {
    args.emplace_back(k, Text(v));
    texts[k] = Text(v);
  }
  Recorder::Record("firebase", "FirebaseRemoteConfig.SetDefaultsAsync", std::move(args));
  std::optional<TaskAnswer> picked;
  int n = Next(g_defaults);
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.firebase.defaults, n); });
  return detail::Scripted<void>(picked.value_or(TaskAnswer{}),
                                [this, texts](const SdkTask<void>& t) {
                                  {
                                    std::lock_guard<std::mutex> lock(mutex_);
                                    state_.defaults = texts;
                                  }
                                  t.SetResult();
                                });
}

SdkTask<void> FirebaseRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
  double now = SdkThreads::Now();
  bool cached;
  {
    // A lastSuccessAt of -1 means no fetch has succeeded yet. With a success at second 100 and the
    // usual 12 hours (43200 s), a call at 43299 is cached and one at 43300 is not. A zero
    // expiration always asks again.
    std::lock_guard<std::mutex> lock(mutex_);
    cached =
        state_.lastSuccessAt >= 0 && now - state_.lastSuccessAt < double(cacheExpiration.count());
  }
  Recorder::Record("firebase", "FirebaseRemoteConfig.FetchAsync",
                   {{"cacheExpirationSeconds", std::to_string(cacheExpiration.count())},
                    {"fromCache", cached ? "true" : "false"}});
  // This returns before Next(g_fetches), so a cached fetch uses up no scripted answer. It leaves
  // hasFetched and fetchTime alone, so it gives ActivateAsync nothing new.
  if (cached) {
    // Answered from the cache: the last fetch's values, nothing asked of the service.
    return detail::Scripted<void>(TaskAnswer{}, [this](const SdkTask<void>& t) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.info.lastFetchStatus = LastFetchStatus::Success;
      }
      t.SetResult();
    });
  }
  std::optional<FetchAnswer> picked;
  std::map<std::string, std::string> remote;
  int n = Next(g_fetches);
  Script::Read([&](const ScriptData& s) {
    picked = Script::Pick(s.firebase.fetches, n);
    remote = s.firebase.remote;
  });
  FetchAnswer a = picked.value_or(FetchAnswer{});
  // Values set on this one answer take precedence over the script's general remote values, and
  // over the local file too.
  if (a.values) remote = *a.values;
  // Local mode: the service's values are the local file's, read when the answer comes.
  bool fromFile = IsLocal() && !a.values;
  return detail::Scripted<void>(a, [this, a, remote, fromFile](const SdkTask<void>& t) {
    std::map<std::string, std::string> values =
        fromFile && a.outcome == FetchOutcome::Success ? local::RemoteValues() : remote;
    {
      // The local file is read before the lock is taken, so file access doesn't hold up readers.
      std::lock_guard<std::mutex> lock(mutex_);
      std::time_t local = Clock::LocalNow();
      switch (a.outcome) {
        case FetchOutcome::Success:
          state_.fetched = values;
          state_.hasFetched = true;
          state_.lastSuccessAt = SdkThreads::Now();
          state_.info.lastFetchStatus = LastFetchStatus::Success;
          state_.info.fetchTime = local;
          break;
        // Unsuccessful outcomes leave fetched, hasFetched and lastSuccessAt as they were, so
        // values from an earlier success can still be activated.
        case FetchOutcome::Throttled:
          state_.info.lastFetchStatus = LastFetchStatus::Failure;
          state_.info.lastFetchFailureReason = FetchFailureReason::Throttled;
          state_.info.throttledEndTime = local + std::time_t(a.throttledFor);
          break;
        case FetchOutcome::Failure:
          state_.info.lastFetchStatus = LastFetchStatus::Failure;
          state_.info.lastFetchFailureReason = a.reason;
          break;
        case FetchOutcome::Pending:
          state_.info.lastFetchStatus = LastFetchStatus::Pending;
          break;
      }
    }
    // Called after the lock's scope ends, so code set off by the result can call this object
    // without meeting a held mutex.
    t.SetResult();
  });
}

SdkTask<bool> FirebaseRemoteConfig::ActivateAsync() {
  Recorder::Record("firebase", "FirebaseRemoteConfig.ActivateAsync");
  std::optional<TaskAnswer> picked;
  int n = Next(g_activates);
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.firebase.activates, n); });
  return detail::Scripted<bool>(picked.value_or(TaskAnswer{}), [this](const SdkTask<bool>& t) {
    bool activated;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Each successful fetch can be activated once: a second call without a new fetch gives false
      // and keeps the active values. Activation replaces the whole map, so keys missing from the
      // fetch fall back to their defaults.
      activated = state_.hasFetched;
      if (activated) state_.active = state_.fetched;
      state_.hasFetched = false;
    }
    t.SetResult(activated);
  });
}

ConfigValue FirebaseRemoteConfig::GetValue(const std::string& key) const {
  Recorder::Record("firebase", "FirebaseRemoteConfig.GetValue", {{"key", key}});
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = state_.active.find(key); it != state_.active.end())
    return ConfigValue(it->second, ValueSource::RemoteValue);
  if (auto it = state_.defaults.find(key); it != state_.defaults.end())
    return ConfigValue(it->second, ValueSource::DefaultValue);
  return ConfigValue("", ValueSource::StaticValue);
}

// The set merges keys found in both maps and returns them in sorted order.
std::vector<std::string> FirebaseRemoteConfig::Keys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<std::string> keys;
  for (auto& [k, v] : state_.active) keys.insert(k);
  for (auto& [k, v] : state_.defaults) keys.insert(k);
  return std::vector<std::string>(keys.begin(), keys.end());
}

// Unlike GetValue, this records nothing. Keys() takes the mutex itself, so it must be called while
// this thread doesn't hold it.
std::map<std::string, ConfigValue> FirebaseRemoteConfig::AllValues() const {
  std::map<std::string, ConfigValue> out;
  for (auto& k : Keys()) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = state_.active.find(k); it != state_.active.end())
      out[k] = ConfigValue(it->second, ValueSource::RemoteValue);
    else
      out[k] = ConfigValue(state_.defaults.at(k), ValueSource::DefaultValue);
  }
  return out;
}

ConfigInfo FirebaseRemoteConfig::Info() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.info;
}

}  // namespace engine::sdk::firebase
