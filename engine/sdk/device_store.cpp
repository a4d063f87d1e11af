#include "engine/sdk/device_store.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/prefs.h"

namespace engine::sdk {
namespace {
std::mutex g_mutex;
bool g_loaded = false;
std::string g_path;  // taken on the main thread, which owns the application's settings
std::map<std::string, std::string> g_values;

void EnsureLoaded() {
  if (IsMainThread()) {
    const std::string& dir = Application::persistentDataPath();
    std::string path = dir.empty() ? "" : dir + "/" + DeviceStore::kFileName;
    if (path != g_path) {
      g_path = path;
      g_loaded = false;
    }
  }
  if (g_loaded) return;
  g_loaded = true;
  g_values.clear();
  if (g_path.empty()) return;
  std::ifstream in(g_path, std::ios::binary);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(ss.str());
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.value().is_string()) g_values[it.key()] = it.value().get<std::string>();
  } catch (const std::exception& e) {
    Log::Warning("SDK device state " + g_path + " is damaged and starts over: " + e.what());
    KeepAside(g_path);
  }
}

void SaveLocked() {
  if (g_path.empty()) return;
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
  g_loaded = false;
  g_values.clear();
}

}  // namespace engine::sdk
