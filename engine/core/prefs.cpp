#include "engine/core/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/main_queue.h"

namespace engine {
namespace {
std::shared_ptr<PrefsStore> g_store;
std::map<std::string, PrefsStore::Value> g_values;
bool g_dirty = false;
constexpr const char* kFormat = "tidyhouse-prefs";

template <class T>
const T* Get(const std::string& key) {
  auto it = g_values.find(key);
  if (it == g_values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}
void Set(const std::string& key, PrefsStore::Value v) {
  ENGINE_ASSERT_MAIN_THREAD();
  auto it = g_values.find(key);
  if (it != g_values.end() && it->second == v) return;
  g_values[key] = std::move(v);
  g_dirty = true;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& data) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Can't write " + tmp);
    return false;
  }
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::Error("Can't write " + tmp);
      return false;
    }
    off += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Log::Error("Can't replace " + path);
    return false;
  }
  return true;
}

bool KeepAside(const std::string& path) {
  std::error_code ec;
  std::filesystem::rename(path, path + ".bad", ec);
  return !ec;
}

std::map<std::string, PrefsStore::Value> FilePrefsStore::Load() {
  std::map<std::string, Value> out;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return out;  // first run
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  try {
    auto j = nlohmann::json::parse(ss.str());
    if (!j.is_object() || j.value("format", "") != kFormat) {
      why = "not a preferences file of this game";
    } else {
      for (const char* section : {"ints", "floats", "strings"}) {
        if (!j.contains(section)) continue;
        const auto& s = j[section];
        if (!s.is_object()) throw std::runtime_error(std::string("\"") + section + "\" is not an object");
        for (auto it = s.begin(); it != s.end(); ++it) {
          const auto& v = it.value();
          if (section[0] == 'i' && v.is_number_integer()) out[it.key()] = v.get<int>();
          else if (section[0] == 'f' && v.is_number()) out[it.key()] = v.get<float>();
          else if (section[0] == 's' && v.is_string()) out[it.key()] = v.get<std::string>();
          else throw std::runtime_error("entry \"" + it.key() + "\" has the wrong type");
        }
      }
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!why.empty()) {
    bool kept = KeepAside(path_);
    Log::Error("Preferences file " + path_ + " is damaged (" + why + "); " +
               (kept ? "kept aside as " + path_ + ".bad; " : "") + "defaults apply");
    return {};
  }
  return out;
}

bool FilePrefsStore::Store(const std::map<std::string, Value>& all) {
  nlohmann::json j = {{"format", kFormat}, {"version", 1}};
  j["ints"] = nlohmann::json::object();
  j["floats"] = nlohmann::json::object();
  j["strings"] = nlohmann::json::object();
  for (auto& [k, v] : all) {
    if (auto* i = std::get_if<int>(&v)) j["ints"][k] = *i;
    else if (auto* f = std::get_if<float>(&v)) j["floats"][k] = *f;
    else j["strings"][k] = std::get<std::string>(v);
  }
  return WriteFileAtomic(path_, j.dump(1));
}

int Prefs::GetInt(const std::string& key, int def) {
  const int* v = Get<int>(key);
  return v ? *v : def;
}
float Prefs::GetFloat(const std::string& key, float def) {
  const float* v = Get<float>(key);
  return v ? *v : def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  const std::string* v = Get<std::string>(key);
  return v ? *v : def;
}
void Prefs::SetInt(const std::string& key, int v) { Set(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { Set(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool Prefs::HasKey(const std::string& key) { return g_values.count(key) > 0; }
void Prefs::DeleteKey(const std::string& key) {
  if (g_values.erase(key)) g_dirty = true;
}
void Prefs::DeleteAll() {
  if (!g_values.empty()) g_dirty = true;
  g_values.clear();
}
void Prefs::Save() {
  if (!g_dirty || !g_store) return;
  if (g_store->Store(g_values)) g_dirty = false;
}
bool Prefs::dirty() { return g_dirty; }

void Prefs::UseStore(std::shared_ptr<PrefsStore> store) {
  g_store = std::move(store);
  g_values = g_store ? g_store->Load() : std::map<std::string, PrefsStore::Value>{};
  g_dirty = false;
}
PrefsStore* Prefs::store() { return g_store.get(); }

}  // namespace engine
