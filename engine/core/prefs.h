// Prefs: the stored preferences, ints, floats and strings by key.
//
// Reading never writes. One file in the data directory ("prefs.json"), written atomically
// (temporary file, flush, rename) on Save, on pause and on quit. Only a missing file is a first
// run. A damaged or foreign file is logged by name, kept aside as "<file>.bad" and replaced by
// defaults; one that cannot be read (no permission, a symlink loop, not a regular file) is logged
// and left alone: the run keeps its preferences in memory. A stored number its type cannot hold
// is refused with a warning and its default stays. Tests use the memory
// store, which the harness keeps across Restart().
#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class PrefsStore {
 public:
  using Value = std::variant<int, float, std::string>;
  virtual ~PrefsStore() = default;
  virtual std::map<std::string, Value> Load() = 0;  // what was saved
  virtual bool Store(const std::map<std::string, Value>& all) = 0;
};

// Keeps what was "saved" in memory; the harness shares one across Restart().
class MemoryPrefsStore : public PrefsStore {
 public:
  std::map<std::string, Value> Load() override { return saved; }
  bool Store(const std::map<std::string, Value>& all) override {
    saved = all;
    ++saves;
    return true;
  }
  std::map<std::string, Value> saved;
  int saves = 0;
};

class FilePrefsStore : public PrefsStore {
 public:
  explicit FilePrefsStore(std::string path) : path_(std::move(path)) {}
  std::map<std::string, Value> Load() override;
  bool Store(const std::map<std::string, Value>& all) override;
  const std::string& path() const { return path_; }
  // False once the file was found but could not be read: it is never written over.
  bool writable() const { return writable_; }

 private:
  void Refuse(const std::string& entry, const std::string& value) const;
  std::string path_;
  bool writable_ = true;
};

class Prefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();  // writes only when something changed since the last save
  static bool dirty();

  // The store behind the values; setting it loads what it holds.
  static void UseStore(std::shared_ptr<PrefsStore> store);
  static PrefsStore* store();
};

// Writes data to path through a temporary file, flushed to disk and renamed over the old one,
// so an interrupted write leaves the old file whole. Used by every file the game writes.
bool WriteFileAtomic(const std::string& path, const std::string& data);
// Reads the whole of a file the game keeps, opened without blocking so that a named pipe in its
// place cannot hang the start. Failed (with `why`) when it exists but cannot be read or is not a
// regular file: such a file must not be written over.
enum class FileRead { Missing, Read, Failed };
FileRead ReadKeptFile(const std::string& path, std::string& text, std::string& why);
// Moves a damaged file aside to "<path>.bad" (replacing an older one); true when moved.
bool KeepAside(const std::string& path);

}  // namespace engine
