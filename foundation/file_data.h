// FileData: the save record written to and read from "<data directory>/<name>.gd".
// Writes go through a temporary file that replaces the old one only once it is whole on disk;
// a file that does not read back is kept aside as "<name>.gd.bad" before anything overwrites
// it; one that is there but cannot be read at all (a folder, a pipe, no permission) is never
// written over by this run.
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "foundation/game_data.h"

class FileData {
 public:
  using ErrorCallback = std::function<void(const std::exception&)>;

  static std::string PathOf(const std::string& fileName);
  // A failure is logged as an exception, then handed to onError (once); never retried.
  static void Save(const std::string& fileName, const GameData& data,
                   const ErrorCallback& onError = {}, bool debugLog = false);
  // Nothing for a missing, unreadable or damaged file: the defaults stay in force.
  static std::optional<GameData> Load(const std::string& fileName, bool debugLog = false);
  static void Delete(const std::string& fileName);
};
