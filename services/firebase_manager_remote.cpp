// FirebaseManager's remote-configuration side: the fetch with its time limit, the outcome of
// the service's fetch, and the value getters that never throw.
#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/core/time.h"
#include "foundation/debug_mode.h"
#include "services/firebase_manager.h"

using engine::Log;
using engine::sdk::SdkTask;
using engine::sdk::firebase::ConfigInfo;
using engine::sdk::firebase::FetchFailureReason;
using engine::sdk::firebase::FirebaseException;
using engine::sdk::firebase::FirebaseRemoteConfig;
using engine::sdk::firebase::LastFetchStatus;

namespace {
FirebaseRemoteConfig& Remote() { return FirebaseRemoteConfig::DefaultInstance(); }

// The prefix takes 18 of the 32 characters LogEvent keeps, which leaves 14 for the status name; a
// longer name would be cut.
std::string Event(FirebaseStatus s) { return "DoFetchRemoteData_" + engine::EnumName(s); }

std::string LocalTimeText(std::time_t t) {
  std::tm tm{};
  // The re-entrant form fills the caller's own struct, so no shared static buffer is involved.
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Hands the status on once; the callback is dropped afterwards.
class Once {
 public:
  // The callback sits behind a shared pointer because the continuations copy this object: the
  // copies share one callback, and a report through one silences the others.
  explicit Once(FirebaseManager::StatusCallback cb)
      : cb_(std::make_shared<FirebaseManager::StatusCallback>(std::move(cb))) {}
  void operator()(FirebaseStatus s) const {
    // Empty either because a status was already handed on or because the caller gave no callback.
    if (!*cb_) return;
    // Moved out and cleared before the call, so a callback that leads back here finds nothing to
    // run. The explicit null is needed because a moved-from std::function has an unspecified
    // content.
    FirebaseManager::StatusCallback cb = std::move(*cb_);
    *cb_ = nullptr;
    cb(s);
  }

 private:
  std::shared_ptr<FirebaseManager::StatusCallback> cb_;
};

// Last step of a successful fetch: the fetched values take effect only through activation, so
// Success is reported here and not in FetchDone. The task's bool is not read; a task that
// completes with false counts as success too.
void ActivationDone(const SdkTask<bool>& task, const ConfigInfo& info, const Once& report) {
  // A failed activation leaves the old values in force: it is no success to copy back.
  if (!task.IsCompletedSuccessfully()) {
    // Called for its log line only; the returned status is dropped, and a cancelled activation is
    // reported as Faulted as well.
    FirebaseManager::LogTaskCompletion(task,
                                       FirebaseManager::TAG + "DoFetchRemoteData ActivateAsync");
    report(FirebaseStatus::Faulted);
    return;
  }
  Log::Info(FirebaseManager::TAG +
            "DoFetchRemoteData Remote data loaded and ready (last fetch time " +
            LocalTimeText(info.fetchTime) + ").");
  // Built after activation, so the list shows the values now in force.
  std::string values = FirebaseManager::TAG + "DoFetchRemoteData";
  for (const auto& [key, value] : Remote().AllValues())
    values += "\n" + key + ": " + value.StringValue();
  Log::Info(values);
  report(FirebaseStatus::Success);
}

// Maps the outcome of the fetch to one status for the relay. A task that ran to its end is judged
// by the service's last-fetch state, since completion alone does not mean that data arrived; a
// faulted or cancelled one ends as Faulted.
void FetchDone(const SdkTask<void>& task, const Once& report) {
  const std::string& TAG = FirebaseManager::TAG;
  try {
    // A faulted or cancelled task counts as finished too on the platform; only a fetch that ran
    // to its end has a last-fetch state worth reading.
    if (task.IsCompletedSuccessfully()) {
      Log::Info(TAG + "DoFetchRemoteData Fetch completed successfully!");
      const ConfigInfo info = Remote().Info();
      switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
          // After a timeout the status is no longer Fetching. Returning here leaves the fetched
          // data unactivated, so values do not change under a game that has already gone on
          // without them.
          if (FirebaseManager::RemoteStatus != FirebaseStatus::Fetching) return;  // too late
          // The info is captured by value, so the time logged later is the one read for this
          // fetch.
          Remote().ActivateAsync().ContinueWithOnMainThread(
              [info, report](SdkTask<bool> t) { ActivationDone(t, info, report); });
          return;
        case LastFetchStatus::Failure:
          switch (info.lastFetchFailureReason) {
            case FetchFailureReason::Throttled:
              Log::Error(TAG + "DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until " +
                         LocalTimeText(info.throttledEndTime));
              // Throttling shares TimeOut with the routine's own time limit; the log line tells
              // the two apart.
              report(FirebaseStatus::TimeOut);
              return;
            case FetchFailureReason::Error:
              Log::Error(TAG +
                         "DoFetchRemoteData LastFetchStatus.Failure:  Error -> Unknown reason");
              report(FirebaseStatus::UnkownError);
              return;
            default:
              Log::Error(TAG + "DoFetchRemoteData LastFetchStatus.Failure: " +
                         ToString(info.lastFetchFailureReason));
              report(FirebaseStatus::UnAvailable);
              return;
          }
        case LastFetchStatus::Pending:
          Log::Error(TAG + "DoFetchRemoteData Latest Fetch call still pending.");
          report(FirebaseStatus::Pending);
          return;
      }
      // Reached only for a state outside the three cases above, as each of them returns.
      Log::Error(TAG + "DoFetchRemoteData Unkown " + ToString(info.lastFetchStatus));
      report(FirebaseStatus::UnAvailable);
      return;
    }
    // May be null, for instance when there is a cancellation and no error, so both uses below test
    // it.
    auto fault = task.Exception();
    if (fault) {
      const engine::sdk::AggregateException flat = fault->Flatten();
      for (const auto& inner : flat.InnerExceptions()) {
        std::string prefix;
        if (auto* f = dynamic_cast<const FirebaseException*>(inner.get()))
          prefix = "Error." + std::to_string(f->ErrorCode()) + ": ";
        Log::Error(prefix + inner->what());
      }
    }
    Log::Error(TAG + "DoFetchRemoteData Fetch " + engine::sdk::ToString(task.Status()) + " " +
               (fault ? fault->Message() : std::string()));
    report(FirebaseStatus::Faulted);
  } catch (const FirebaseException& e) {
    Log::Error(TAG + "DoFetchRemoteData FirebaseException: " + e.what());
    // If the exception came out of the status callback itself, Once has already let go of it and
    // this second report does nothing.
    report(FirebaseStatus::UnkownError);
  } catch (const std::exception& e) {
    Log::Error(TAG + "DoFetchRemoteData Exception: " + e.what());
    report(FirebaseStatus::UnkownError);
  }
}

// The value getters ask this first, so an unknown key gives the caller's default and a warning.
// They call it inside their try blocks, which also covers an exception from the key list.
bool Knows(const std::string& key) {
  const std::vector<std::string> keys = Remote().Keys();
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
  Log::Warning("-------> " + FirebaseManager::TAG + "Remote: " + key + " NOT FOUND");
  return false;
}

// The result is a view into s and is valid only as long as that string is. Blank text gives an
// empty view.
std::string_view Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  std::string_view v(s.data() + a, b - a + 1);
  // std::from_chars does not accept a leading plus, so " +1.5 " becomes "1.5". A lone "+" is kept
  // and then fails to parse.
  if (v.size() > 1 && v.front() == '+') v.remove_prefix(1);
  return v;
}

template <class T>
std::string Text(T v) {
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // std::to_chars writes no terminator, so the end pointer sets the length. It gives the shortest
  // exact form: 0.1f becomes "0.1", where std::to_string would give "0.100000".
  return std::string(buf, r.ptr);
}
}  // namespace

engine::Routine FirebaseManager::DoFetchRemoteData(StatusCallback status, int cacheExpirationHours,
                                                   float timeOut) {
  Log::Info(TAG + "DoFetchRemoteData");
  // Only Completed, set when the defaults are installed, lets a fetch begin. A fetch moves the
  // status on from there, so a second call is refused until DoCheckStatus has installed the
  // defaults again.
  if (!instance || RemoteStatus != FirebaseStatus::Completed) {  // the defaults never arrived
    Log::Error(TAG + "NULL");
    if (status) status(FirebaseStatus::Faulted);
    co_return;
  }
  LogEvent(Event(FirebaseStatus::Checking));
  if (!IsConnected()) {
    Log::Error(TAG + "DoFetchRemoteData NoInternet");
    RemoteStatus = FirebaseStatus::NoInternet;
    if (status) status(FirebaseStatus::NoInternet);
    LogEvent(Event(FirebaseStatus::NoInternet));
    co_return;
  }
  // Must come before FetchAsync: the relay accepts a status only while this is Fetching, and
  // FetchAsync can report at once if the request throws.
  RemoteStatus = FirebaseStatus::Fetching;
  LogEvent(Event(FirebaseStatus::Fetching));
  // The relay outlives this routine: a late answer only repeats the event of the status then
  // in force.
  FetchAsync(
      [status](FirebaseStatus s) {
        // Whichever comes first, the answer or the time limit, moves the status off Fetching, and
        // the other then finds it changed. This is what keeps the caller's callback to a single
        // call.
        if (RemoteStatus == FirebaseStatus::Fetching) {
          // Stored before the callback runs, so code in the callback that reads RemoteStatus sees
          // the new value.
          RemoteStatus = s;
          if (status) status(s);
        }
        LogEvent(Event(RemoteStatus));
      },
      cacheExpirationHours);
  float elapsed = 0;
  // Polls once per frame and ends as soon as the relay has stored a result. With timeOut 0 it does
  // not wait at all, and the fetch times out unless it has already failed.
  while (RemoteStatus == FirebaseStatus::Fetching && elapsed < timeOut) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::unscaledDeltaTime;
  }
  // The relay has already informed the caller and logged the event.
  if (RemoteStatus != FirebaseStatus::Fetching) co_return;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(elapsed));
  Log::Error(TAG + "DoFetchRemoteData TimeOut " + seconds);
  // Set before the callback, which closes the relay to a late answer.
  RemoteStatus = FirebaseStatus::TimeOut;
  if (status) status(FirebaseStatus::TimeOut);
  LogEvent(Event(FirebaseStatus::TimeOut));
}

void FirebaseManager::FetchAsync(StatusCallback status, int cacheExpirationHours) {
  // Created outside the try block so that the handler can report through the same object the
  // continuation holds.
  Once report(std::move(status));
  try {
    // Zero hours makes cached data count as expired, so debug mode asks the service for fresh
    // values each time.
    const int hours = DebugMode::IsOn() ? 0 : cacheExpirationHours;
    Remote()
        .FetchAsync(std::chrono::hours(hours))
        .ContinueWithOnMainThread([report](SdkTask<void> task) { FetchDone(task, report); });
  } catch (const std::exception& e) {
    Log::Error(TAG + "DoFetchRemoteData Exception: " + e.what());
    report(FirebaseStatus::UnkownError);
  }
}

std::string FirebaseManager::RemoteGetValueString(const std::string& title,
                                                  const std::string& defaultValue) {
  try {
    if (!Knows(title)) return defaultValue;
    std::string value = Remote().GetValue(title).StringValue();
    Log::Info("-------> " + TAG + "Remote: " + title + " | " + value);
    // A known key with an empty text returns that empty text, not the default.
    return value;
  } catch (const std::exception& e) {
    Log::Error(title + " Exception: " + e.what());
    return defaultValue;
  }
}

int FirebaseManager::RemoteGetValueInt(const std::string& title, int defaultValue) {
  try {
    if (!Knows(title)) return defaultValue;
    const int64_t value = Remote().GetValue(title).LongValue();
    // Narrowing would wrap: a huge bundleVersion would turn negative and mark the build as
    // under review. Such a value is refused.
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
      // For example, 3000000000 is above 2147483647, and a plain cast would give -1294967296.
      Log::Error("-------> " + TAG + "Remote: " + title + " " + std::to_string(value) +
                 " is outside the 32-bit range, kept " + std::to_string(defaultValue));
      return defaultValue;
    }
    return static_cast<int>(value);
  } catch (const std::exception& e) {
    Log::Error(title + " Exception: " + e.what());
    return defaultValue;
  }
}

bool FirebaseManager::RemoteGetValueBoolean(const std::string& title, bool defaultValue) {
  try {
    if (!Knows(title)) return defaultValue;
    return Remote().GetValue(title).BooleanValue();
  } catch (const std::exception& e) {
    Log::Error("-------> " + TAG + "Remote: " + title + " Exception: " + e.what());
    return defaultValue;
  }
}

float FirebaseManager::RemoteGetValueFloat(const std::string& title, float defaultValue) {
  try {
    if (!Knows(title)) return defaultValue;
    const engine::sdk::firebase::ConfigValue config = Remote().GetValue(title);
    // A point is the decimal separator whatever the device's language.
    const std::string_view text = Trimmed(config.StringValue());
    double parsed = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The parse must use up the whole text: "1.5" passes, while "1.5x" stops at the x and is left
    // to the SDK's own conversion, whose exception, if it throws, leads to the default.
    const bool whole = !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
    const float value = static_cast<float>(whole ? parsed : config.DoubleValue());
    // Tested after narrowing, because 1e39 is finite as a double but infinite as a float. It also
    // refuses "inf" and "nan", which std::from_chars accepts.
    if (!std::isfinite(value)) {
      Log::Error("-------> " + TAG + "Remote: " + title + " " + config.StringValue() +
                 " is not a finite number, kept " + Text(defaultValue));
      return defaultValue;
    }
    return value;
  } catch (const std::exception& e) {
    Log::Error("-------> " + TAG + "Remote: " + title + " Exception: " + e.what());
    return defaultValue;
  }
}

// There is no default to fall back on, so nullopt stands for an unknown key or a failed read; an
// empty vector is a value that was read and holds no bytes.
std::optional<std::vector<uint8_t>> FirebaseManager::RemoteGetValueArray(const std::string& title) {
  try {
    if (!Knows(title)) return std::nullopt;
    return Remote().GetValue(title).ByteArrayValue();
  } catch (const std::exception& e) {
    Log::Error(title + " Exception: " + e.what());
    return std::nullopt;
  }
}
