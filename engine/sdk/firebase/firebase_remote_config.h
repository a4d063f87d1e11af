// FirebaseRemoteConfig: defaults, fetch, activation, values and the last fetch's info.
// Fetched values wait until they are activated; a value is the activated remote one, else
// the default, else an empty static value.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/sdk/sdk_task.h"

namespace engine::sdk::firebase {

enum class ValueSource { StaticValue, RemoteValue, DefaultValue };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
std::string ToString(ValueSource s);
std::string ToString(LastFetchStatus s);
std::string ToString(FetchFailureReason r);

// A value as text, converted on reading; a conversion that fails throws
// std::invalid_argument naming the text.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}
  const std::string& StringValue() const { return text_; }
  bool BooleanValue() const;   // true/false, 1/0, yes/no, on/off, t/f, y/n; "" is false
  int64_t LongValue() const;   // the whole text as a decimal integer
  double DoubleValue() const;  // the whole text, with a point as decimal separator
  std::vector<uint8_t> ByteArrayValue() const;
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::time_t fetchTime = 0;         // local time of the last successful fetch, 0: none
  std::time_t throttledEndTime = 0;  // local time until which fetches are refused
};

using ConfigDefault = std::variant<bool, int32_t, int64_t, float, double, std::string>;
using ConfigDefaults = std::vector<std::pair<std::string, ConfigDefault>>;  // in the caller's order

class FirebaseRemoteConfig {
 public:
  static FirebaseRemoteConfig& DefaultInstance();

  SdkTask<void> SetDefaultsAsync(const ConfigDefaults& defaults);
  // A fetch younger than cacheExpiration answers from the cache, without asking the service.
  SdkTask<void> FetchAsync(std::chrono::seconds cacheExpiration = std::chrono::hours(12));
  SdkTask<bool> ActivateAsync();  // true when fetched values were activated
  ConfigValue GetValue(const std::string& key) const;
  std::vector<std::string> Keys() const;  // every key with a remote or a default value
  std::map<std::string, ConfigValue> AllValues() const;
  ConfigInfo Info() const;

  // The stand-in's side.
  struct State {
    std::map<std::string, std::string> defaults, active, fetched;
    bool hasFetched = false;    // fetched values wait for activation
    double lastSuccessAt = -1;  // steady seconds of the last successful fetch
    ConfigInfo info;
  };
  void ResetForNewRun();

 private:
  mutable std::mutex mutex_;
  State state_;
};

}  // namespace engine::sdk::firebase
