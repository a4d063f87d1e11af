// DataManager: the one data manager of the run. It loads the save file once, exposes the run's
// records through static members, raises OnLoaded after every load run, answers two start-up
// questions from the configuration (store review, forced update) and saves on pause and quit.
// Every subsystem reads GameConfig() and UserData() directly; both are null until loaded.
#pragma once
#include <memory>

#include "engine/core/application.h"
#include "engine/core/event_list.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "foundation/data_manager_base.h"
#include "foundation/game_data.h"
#include "foundation/game_data_json.h"

class DataManager : public DataManagerBase {
 public:
  int bundleVersion = engine::Application::buildNumber();  // this build's number
  ::GameData gameData;                // the first-run record (the scene may set it)
  engine::EventList onLoadCompleted;  // after every load run

  static engine::Ref<DataManager> instance;
  static engine::SceneEvent<> OnLoaded;  // after every load run

  static ::GameData* GameData();
  static ::GameConfig* GameConfig();
  static ::UserData* UserData();
  static bool IsLoaded();      // false until the first load run of this application run
  static int BundleVersion();  // 0 without a data manager

  // This build is newer than the one remote configuration names as released (or nothing is
  // loaded yet): ads stay off for the store's reviewers. Logs both numbers.
  static bool InReview();
  // The configuration's forceVersion is newer than the application's version text.
  static bool IsForceUpdate();
  // A rewarded ad's soft currency: rewardByAd grown by the ads watched, within 1 to 5 times it.
  static int SoftCurrencyByReward();

  static engine::Routine DOLoad();  // runs the manager's Load to its end, when there is one
  engine::Routine Load();           // see the .cpp
  static void Save();               // refused, with one error line, before loading
  static engine::Routine WaitDataLoaded();

  // For scene controls (debug panels): nothing in the game calls them.
  void UnlockAll();
  void AddCurrency(int value);
  void ResetData();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void RaiseLoaded();
};
