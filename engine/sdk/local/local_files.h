// The local mode's files in the data directory (Application::persistentDataPath()):
//
//   analytics.jsonl       every event and user property the analytics service took, one JSON
//                         object a line: {"time", "seconds", "kind", "name", "parameters"}
//   crash_reports.jsonl   crash-report exceptions and log lines, one JSON object a line
//   remote_config.json    the remote configuration's values, {"key": value, ...}, over the
//                         asset assets/Resources/remote_config_defaults.json (keys it leaves out
//                         keep the asset's value)
//
// Lines are appended whole and flushed, from any thread. A malformed values file is one error
// naming the file and the entry, and is passed over (the asset defaults count then).
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine::sdk::local {

inline constexpr const char* kAnalyticsFile = "analytics.jsonl";
inline constexpr const char* kCrashReportsFile = "crash_reports.jsonl";
inline constexpr const char* kRemoteConfigFile = "remote_config.json";
inline constexpr const char* kRemoteDefaultsAsset = "remote_config_defaults";  // .json

class LocalFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file of the data directory ("" when there is none).
std::string DataFile(const std::string& name);
// Appends one line: "time" (local date and time with its UTC offset, "2026-03-02T10:00:05+0100")
// and "seconds" (steady seconds of the run), then the fields.
void AppendRecord(const std::string& fileName, const nlohmann::ordered_json& fields);

// Values of a remote-values text: a JSON object (comments allowed) of texts, numbers and
// true/false, every value as text. Throws LocalFileError naming the file and the entry.
std::map<std::string, std::string> ParseRemoteValues(const std::string& text,
                                                     const std::string& file);
// What the local service answers a fetch with (main thread).
std::map<std::string, std::string> RemoteValues();

}  // namespace engine::sdk::local
