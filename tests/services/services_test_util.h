// Helpers of the services tests: the run's data manager and analytics facade, routines run to
// their end on a host object, and the analytics events that went out.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/file_data.h"
#include "services/firebase_manager.h"
#include "services/firebase_remote.h"

namespace services_test {

// Runs the routine on the behaviour until it ends; the simulated seconds it took.
inline double RunToEnd(engine::testing::World& w, engine::Behaviour* host, engine::Routine r,
                       float timeout = 10) {
  const double start = w.simulatedSeconds();
  engine::RoutineHandle h = host->StartRoutine(std::move(r));
  w.WaitUntil([&] { return !h.running(); }, timeout);
  EXPECT_FALSE(h.running()) << "the routine did not end";
  return w.simulatedSeconds() - start;
}

// A loaded data manager (no save file yet) and an analytics facade.
inline FirebaseManager* LoadedRun(engine::testing::World& w, int bundleVersion = 42) {
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>()->bundleVersion =
      bundleVersion;
  w.Frames(1);
  EXPECT_TRUE(DataManager::IsLoaded());
  return engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
}

// Analytics on and the configuration's defaults installed, as the start-up's third step leaves
// them.
inline FirebaseManager* InitialisedRun(engine::testing::World& w, int bundleVersion = 42) {
  FirebaseManager* fm = LoadedRun(w, bundleVersion);
  RunToEnd(w, fm, FirebaseRemote::Init());
  return fm;
}

inline std::vector<std::string> SentEventNames(const std::string& prefix = "") {
  std::vector<std::string> names;
  for (const auto& e : engine::sdk::firebase::FirebaseAnalytics::SentEvents())
    if (e.name.rfind(prefix, 0) == 0) names.push_back(e.name);
  return names;
}

inline bool SaveFileWritten() {
  return std::filesystem::exists(FileData::PathOf(DataManagerBase::SAVEFILE));
}

}  // namespace services_test
