// DataManagerBase: the component that names the save file and hands records to FileData.
#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "foundation/file_data.h"

class DataManagerBase : public engine::Behaviour {
 public:
  bool loadOnStart = true;
  bool saveOnPause = true;
  bool saveOnQuit = true;  // kept for the scene; a quit always saves

  // The file's base name: "game" until the first data manager exists, then the package id.
  static std::string SAVEFILE;

  void Save(const GameData& saveData, const FileData::ErrorCallback& onError = {});
  std::optional<GameData> Load();
  // Every stored preference of the application, then the save file.
  void Reset();
};
