/*
 * Keeps a map of texts in memory that mirrors one JSON file. Get, Set and Erase take g_mutex and
 * call EnsureLoaded first, which reads the file when it has not been read yet or its path has
 * changed; a real change is then written back by SaveLocked while the lock is still held.
 * EnsureLoaded and SaveLocked take no lock themselves and rely on the caller's.
 */
#include "engine/sdk/device_store.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/outside_json.h"
#include "engine/core/prefs.h"

namespace engine::sdk {
namespace {
std::mutex g_mutex;
bool g_loaded = false;
bool g_writable = true;  // false while the file is there but cannot be read
std::string g_path;      // taken on the main thread, which owns the application's settings
std::map<std::string, std::string> g_values;

void EnsureLoaded() {
  if (IsMainThread()) {
    const std::string& dir = Application::persistentDataPath();
    std::string path = dir.empty() ? "" : dir + "/" + DeviceStore::kFileName;
    // A new data directory means another file: clearing g_loaded makes the code below drop the old
    // values and read again. Other threads use the path last seen here.
    if (path != g_path) {
      g_path = path;
      g_loaded = false;
    }
  }
  if (g_loaded) return;
  // Set before reading, so a missing, unreadable or damaged file is tried once and not at each
  // call.
  g_loaded = true;
  g_writable = true;
  g_values.clear();
  if (g_path.empty()) return;
  std::string text, why;
  switch (ReadKeptFile(g_path, text, why)) {
    case FileRead::Missing:
      return;
    case FileRead::Failed:
      // Stops SaveLocked from replacing a file whose contents were never seen.
      g_writable = false;
      Log::Error("SDK device state " + g_path + " cannot be read (" + why +
                 "); this run keeps it in memory and leaves the file as it is");
      return;
    case FileRead::Read:
      break;
  }
  try {
    auto j = ParseOutsideJson(text, /*comments=*/false);
    if (!j.is_object()) throw std::runtime_error("expected an object of texts");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.value().is_string()) g_values[it.key()] = it.value().get<std::string>();
  } catch (const std::exception& e) {
    // g_values is still empty here and g_writable still true, so the next change writes a fresh
    // file at the same path.
    bool kept = KeepAside(g_path);
    Log::Error("SDK device state " + g_path + " is damaged (" + e.what() + "); " +
               (kept ? "kept aside as " + g_path + ".bad; " : "") + "it starts over");
  }
}

void SaveLocked() {
  if (g_path.empty() || !g_writable) return;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : g_values) j[k] = v;
  WriteFileAtomic(g_path, j.dump(2));
}

ENGINE_STATIC_RESET(sdk_device_store, { DeviceStore::ForgetLoaded(); });
}  // namespace

std::optional<std::string> DeviceStore::Get(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  EnsureLoaded();
  auto it = g_values.find(key);
  if (it == g_values.end()) return std::nullopt;
  return it->second;
}

void DeviceStore::Set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  EnsureLoaded();
  auto it = g_values.find(key);
  // An unchanged value costs no file write.
  if (it != g_values.end() && it->second == value) return;
  g_values[key] = value;
  SaveLocked();
}

void DeviceStore::Erase(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  EnsureLoaded();
  if (g_values.erase(key)) SaveLocked();
}

void DeviceStore::ForgetLoaded() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Nothing is saved here: values that lived only in memory, because there was no path or the file
  // could not be read, are lost.
  g_loaded = false;
  g_values.clear();
}

}  // namespace engine::sdk
