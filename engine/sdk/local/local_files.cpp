#include "engine/sdk/local/local_files.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/outside_json.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::local {
namespace {
std::mutex g_mutex;
std::string g_dir;               // taken on the main thread, which owns the application's settings
std::set<std::string> g_failed;  // files that could not be written (said once)

ENGINE_STATIC_RESET(sdk_local_files, {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dir.clear();
  g_failed.clear();
});

std::string LocalTimeText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
  return buf;
}

std::string Kind(const nlohmann::json& v) {
  if (v.is_null()) return "null";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return v.dump();
}

// Nothing when there is no such file; a file that is there but cannot be read is an error.
std::optional<std::string> ReadText(const std::string& path) {
  std::string text, why;
  switch (ReadKeptFile(path, text, why)) {
    case FileRead::Missing:
      return std::nullopt;
    case FileRead::Failed:
      throw LocalFileError("Remote values \"" + path + "\": cannot be read (" + why + ")");
    case FileRead::Read:
      break;
  }
  return text;
}
}  // namespace

std::string DataFile(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (IsMainThread()) g_dir = Application::persistentDataPath();
  return g_dir.empty() ? "" : g_dir + "/" + name;
}

void AppendRecord(const std::string& fileName, const nlohmann::ordered_json& fields) {
  nlohmann::ordered_json line;
  line["time"] = LocalTimeText(SdkThreads::LocalNow());
  line["seconds"] = std::round(SdkThreads::Now() * 1000) / 1000;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  std::string path = DataFile(fileName);
  if (path.empty()) return;
  // One write of the whole line, so a reader never sees half of one (but a crash may cut the
  // last line short: readers skip what does not parse).
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard<std::mutex> lock(g_mutex);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (out) out.write(text.data(), std::streamsize(text.size()));
  if (out) out.flush();
  if (!out && g_failed.insert(path).second)
    Log::Error("Local SDK file " + path + " cannot be written; its records are lost");
}

std::map<std::string, std::string> ParseRemoteValues(const std::string& text,
                                                     const std::string& file) {
  nlohmann::json j;
  try {
    j = ParseOutsideJson(text);
  } catch (const OutsideJsonError& e) {
    throw LocalFileError("Remote values \"" + file + "\": " + e.what());
  }
  if (!j.is_object())
    throw LocalFileError("Remote values \"" + file + "\": expected an object of values, got " +
                         Kind(j));
  std::map<std::string, std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const nlohmann::json& v = it.value();
    // The service hands every value over as text.
    if (v.is_string())
      out[it.key()] = v.get<std::string>();
    else if (v.is_boolean())
      out[it.key()] = v.get<bool>() ? "true" : "false";
    else if (v.is_number())
      out[it.key()] = v.dump();
    else
      throw LocalFileError("Remote values \"" + file + "\": entry \"" + it.key() +
                           "\": expected a text, a number or true/false, got " + Kind(v));
  }
  return out;
}

std::map<std::string, std::string> RemoteValues() {
  std::map<std::string, std::string> defaults;
  std::string asset = Resources::Resolve(kRemoteDefaultsAsset, {".json"});
  if (!asset.empty()) {
    try {
      defaults = ParseRemoteValues(ReadText(asset).value_or(""), asset);
    } catch (const LocalFileError& e) {
      Log::Error(std::string(e.what()) + "; the remote configuration has no values");
    }
  }
  std::string path = DataFile(kRemoteConfigFile);
  try {
    std::optional<std::string> text = path.empty() ? std::nullopt : ReadText(path);
    if (!text) return defaults;
    std::map<std::string, std::string> values = ParseRemoteValues(*text, path);
    // A key the defaults do not know is most likely misspelt: the game would never read it.
    if (!defaults.empty())
      for (auto& [key, v] : values)
        if (!defaults.count(key))
          Log::Warning("Remote values \"" + path + "\": entry \"" + key + "\" is not a key of " +
                       asset + "; the game does not read it");
    for (auto& [key, v] : values) defaults[key] = v;
    return defaults;
  } catch (const LocalFileError& e) {
    Log::Error(std::string(e.what()) + "; the game runs on its defaults");
    return defaults;
  }
}

}  // namespace engine::sdk::local
