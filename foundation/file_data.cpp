#include "foundation/file_data.h"

#include <ctime>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "foundation/save/save_codec.h"

namespace fs = std::filesystem;

namespace {
// Save files found at the start but unreadable (a folder, a pipe, no permission): the player's
// progress may be in them, so this run never writes over them.
std::set<std::string> g_unreadable;
ENGINE_STATIC_RESET(file_data_unreadable, { g_unreadable.clear(); });

std::string LocalDateTime() {
  std::tm tm = engine::Clock::LocalTm();
  char buf[32];
  std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
  return buf;
}
}  // namespace

std::string FileData::PathOf(const std::string& fileName) {
  return engine::Application::persistentDataPath() + "/" + fileName + ".gd";
}

void FileData::Save(const std::string& fileName, const GameData& data, const ErrorCallback& onError,
                    bool debugLog) {
  const std::string path = PathOf(fileName);
  try {
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    if (g_unreadable.count(path))
      throw std::runtime_error("not written: the file there could not be read at the start");
    std::vector<uint8_t> bytes = EncodeGameData(data);
    // Never in place: a crash halfway through would leave neither the old save nor the new.
    if (!engine::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end())))
      throw std::runtime_error("can't write " + path);
    if (debugLog) {
      engine::Log::Info("[FileData] Save Done: " + fileName +
                        (existed ? " " + LocalDateTime() : std::string()) + "\n" + path);
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("[FileData] Save ") + fileName + ": " + e.what());
    if (onError) onError(e);
  }
}

std::optional<GameData> FileData::Load(const std::string& fileName, bool debugLog) {
  const std::string path = PathOf(fileName);
  try {
    std::error_code ec;
    std::string text, why;
    switch (engine::ReadKeptFile(path, text, why)) {
      case engine::FileRead::Missing:
        if (debugLog) engine::Log::Warning("[LoadData] Error " + fileName + " NOT found");
        return std::nullopt;
      case engine::FileRead::Failed:
        g_unreadable.insert(path);
        engine::Log::Error("[LoadData] " + path + " cannot be read (" + why +
                           "); the defaults apply and this run leaves the file as it is");
        return std::nullopt;
      case engine::FileRead::Read:
        break;
    }
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string differences;
    std::optional<GameData> data = DecodeGameData(bytes, nullptr, &differences);  // logs its own
    if (data && !differences.empty()) {
      // Read in part: the original stays beside the next save, which would write over it.
      fs::copy_file(path, path + ".bad", fs::copy_options::overwrite_existing, ec);
      if (ec)
        engine::Log::Error("[LoadData] " + fileName + " cannot be kept as it was in " + path +
                           ".bad: " + ec.message());
      else
        engine::Log::Warning("[LoadData] " + fileName + " is kept as it was in " + path + ".bad");
    }
    if (!data) {
      // Kept so the player's progress can still be recovered; the next save starts afresh.
      if (engine::KeepAside(path))
        engine::Log::Warning("[LoadData] " + fileName + " is damaged; kept aside as " + path +
                             ".bad");
      return std::nullopt;
    }
    if (debugLog) engine::Log::Info("[LoadData] Done: " + fileName);
    return data;
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("[LoadData] ") + fileName + ": " + e.what());
    return std::nullopt;
  }
}

void FileData::Delete(const std::string& fileName) {
  try {
    std::error_code ec;
    const std::string path = PathOf(fileName);
    if (fs::exists(path, ec) && !fs::remove(path, ec) && ec)
      throw fs::filesystem_error("delete", path, ec);
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("[FileData] Delete ") + fileName + ": " + e.what());
  }
}
