/*
 * Passes records to and from FileData under whatever name SAVEFILE holds at the moment of the
 * call, so that name must be settled before the first load.
 */
#include "foundation/data_manager_base.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"

std::string DataManagerBase::SAVEFILE = "game";

ENGINE_STATIC_RESET(DataManagerBase, { DataManagerBase::SAVEFILE = "game"; });

void DataManagerBase::Save(const GameData& saveData, const FileData::ErrorCallback& onError) {
  FileData::Save(SAVEFILE, saveData, onError, false);
}

std::optional<GameData> DataManagerBase::Load() { return FileData::Load(SAVEFILE, false); }

void DataManagerBase::Reset() {
  engine::Prefs::DeleteAll();
  FileData::Delete(SAVEFILE);
}
