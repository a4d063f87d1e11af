/*
 * Keeps the preferences in an in-memory map and loads or stores them through a replaceable store.
 * UseStore fills the map, the setters change it and mark it dirty, and Save hands the whole map to
 * the store, clearing the mark only on success. The file store reads and writes one JSON file,
 * replaced through a temporary file. On loading, it treats a missing, an unreadable and a damaged
 * file differently, so that a file it could not read is not overwritten.
 */
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/outside_json.h"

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
  // A key held under another type yields null, so the getters fall back to the default: GetInt on
  // a stored float does not convert it.
  return std::get_if<T>(&it->second);
}
void Set(const std::string& key, PrefsStore::Value v) {
  ENGINE_ASSERT_MAIN_THREAD();
  auto it = g_values.find(key);
  // Storing an equal value leaves the dirty mark alone, so a later Save does not rewrite the file
  // for nothing.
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
  // The temporary file sits beside the target because rename replaces a file in one step only
  // within one file system.
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Can't write " + tmp);
    return false;
  }
  size_t off = 0;
  while (off < data.size()) {
    // write may take fewer bytes than asked, so off advances by what it accepted.
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::Error("Can't write " + tmp);
      return false;
    }
    off += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so the final name does not come to point at content
  // still unwritten.
  bool ok = ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when fsync failed.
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
  // Replaces an earlier .bad file, so only the latest damaged copy remains.
  std::filesystem::rename(path, path + ".bad", ec);
  return !ec;
}

namespace {

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

FileRead ReadKeptFile(const std::string& path, std::string& text, std::string& why) {
  // O_NONBLOCK keeps open from waiting on a named pipe that has no writer; the fstat check below
  // then turns it away.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileRead::Missing;
    why = std::strerror(errno);
    return FileRead::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why =
        ::fstat(fd, &st) != 0 ? std::strerror(errno) : std::string("it is ") + FileKind(st.st_mode);
    ::close(fd);
    return FileRead::Failed;
  }
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      ::close(fd);
      return FileRead::Failed;
    }
    // Appends, so text should come in empty; after a failed read it may hold part of the file.
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return FileRead::Read;
}

std::map<std::string, PrefsStore::Value> FilePrefsStore::Load() {
  std::map<std::string, Value> out;
  std::string text, why;
  switch (ReadKeptFile(path_, text, why)) {
    case FileRead::Missing:
      return out;  // first run
    case FileRead::Failed:
      // The child's progress may well be in there: never write over it.
      writable_ = false;
      // With writable_ false, Store returns false, and Save therefore leaves the changes marked
      // dirty.
      Log::Error("Preferences file " + path_ + " cannot be read (" + why +
                 "); this run keeps its preferences in memory and leaves the file as it is");
      return out;
    case FileRead::Read:
      break;
  }
  try {
    auto j = ParseOutsideJson(text, /*comments=*/false);
    if (!j.is_object() || j.value("format", "") != kFormat) {
      why = "not a preferences file of this game";
    } else {
      for (const char* section : {"ints", "floats", "strings"}) {
        if (!j.contains(section)) continue;
        const auto& s = j[section];
        if (!s.is_object())
          throw std::runtime_error(std::string("\"") + section + "\" is not an object");
        for (auto it = s.begin(); it != s.end(); ++it) {
          const auto& v = it.value();
          const std::string entry = std::string(section) + "." + it.key();
          // 3000000000 is parsed as unsigned and exceeds 2147483647, so it is refused; the signed
          // branch covers negative numbers. A refused entry is skipped alone and the rest still
          // load.
          if (section[0] == 'i' && v.is_number_integer()) {
            // A value no int can hold is refused, not cut down to one that means something else.
            bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                            : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<int64_t>() <= std::numeric_limits<int>::max();
            if (fits)
              out[it.key()] = v.get<int>();
            else
              Refuse(entry, v.dump());
          } else if (section[0] == 'f' && v.is_number()) {
            // Whole numbers are accepted too; 1e39 fits a double but not a float, so it is
            // refused.
            double d = v.get<double>();
            if (std::fabs(d) <= double(std::numeric_limits<float>::max()))
              out[it.key()] = float(d);
            else
              Refuse(entry, v.dump());
          } else if (section[0] == 's' && v.is_string()) {
            out[it.key()] = v.get<std::string>();
          } else {
            // Unlike an out-of-range number, a wrong type condemns the whole file.
            throw std::runtime_error("entry \"" + entry + "\" has the wrong type");
          }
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
    // Entries read before the fault are dropped as well, so no partial set is returned. An empty
    // file also ends here, as it is not valid JSON.
    return {};
  }
  return out;
}

void FilePrefsStore::Refuse(const std::string& entry, const std::string& value) const {
  Log::Warning("Preferences file " + path_ + ": entry \"" + entry + "\" = " + value +
               " is out of range; its default stays");
}

bool FilePrefsStore::Store(const std::map<std::string, Value>& all) {
  if (!writable_) return false;
  nlohmann::json j = {{"format", kFormat}, {"version", 1}};
  j["ints"] = nlohmann::json::object();
  j["floats"] = nlohmann::json::object();
  j["strings"] = nlohmann::json::object();
  for (auto& [k, v] : all) {
    if (auto* i = std::get_if<int>(&v))
      j["ints"][k] = *i;
    else if (auto* f = std::get_if<float>(&v))
      j["floats"][k] = *f;
    else
      j["strings"][k] = std::get<std::string>(v);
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
  // A failed store keeps the dirty mark, so the next Save tries again.
  if (g_store->Store(g_values)) g_dirty = false;
}
bool Prefs::dirty() { return g_dirty; }

void Prefs::UseStore(std::shared_ptr<PrefsStore> store) {
  // Values not yet saved to the previous store are lost here, so call Save first to keep them. A
  // null store gives an empty map held in memory only.
  g_store = std::move(store);
  g_values = g_store ? g_store->Load() : std::map<std::string, PrefsStore::Value>{};
  g_dirty = false;
}
PrefsStore* Prefs::store() { return g_store.get(); }

}  // namespace engine
