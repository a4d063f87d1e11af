// Helpers of the data-manager tests: a data manager in a run, and a recorder in place of the
// analytics facade for the user properties the records send.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "foundation/analytics_sink.h"
#include "foundation/data_manager.h"

namespace data_test {

using Props = std::vector<std::pair<std::string, std::string>>;

// Every user property sent while it lives, in order.
class PropRecorder {
 public:
  Props sent;
  PropRecorder() : before_(AnalyticsSink::setUser()) {
    AnalyticsSink::InstallSetUser(
        [this](const std::string& t, const std::string& v) { sent.emplace_back(t, v); });
  }
  ~PropRecorder() { AnalyticsSink::InstallSetUser(before_); }
  Props Take() { return std::exchange(sent, {}); }

 private:
  AnalyticsSink::SetUserFn before_;
};

// The scene's data manager of this run; its own start loads the save file.
inline DataManager* AddDataManager(int bundleVersion = 42) {
  auto* dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
  dm->bundleVersion = bundleVersion;
  return dm;
}

inline std::string SavePath() { return FileData::PathOf(DataManagerBase::SAVEFILE); }

}  // namespace data_test
