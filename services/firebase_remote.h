// FirebaseRemote: remote configuration of GameConfig. At every start Init installs the current
// record as the service's defaults (and starts analytics); Get fetches with a 12-hour cache and
// a 2.5-second limit and, on success, copies the 32 keys back into the record and saves it.
// A remote value that cannot be read, or lies outside its type, leaves the current value.
#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "foundation/game_config.h"
#include "services/firebase_status.h"

class FirebaseRemote : public engine::Behaviour {
 public:
  static constexpr int kCacheExpirationHours = 12;
  static constexpr float kTimeOut = 2.5f;

  static GameConfig* gameConfig();  // the data manager's record; null before loading
  static engine::Routine Init();
  static engine::Routine Get();
  // The callback Get passes: on Success every key is copied into the record in order, then the
  // save file is written; whatever the status, the status summary is logged.
  static void CopyBack(FirebaseStatus status);
};
