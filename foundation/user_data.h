// UserData: the player record for the advertising layer and analytics, stored in the save file.
// Stored fields only (auto-property backing fields under the property's name); a string may be
// null in the file and stays null.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/level_data.h"

struct PlayerDataBase {
  std::optional<std::string> id = "";
  std::optional<std::string> name = "";
  std::optional<std::string> countryCode = "";

  friend bool operator==(const PlayerDataBase&, const PlayerDataBase&) = default;
};

struct UserDataBase : PlayerDataBase {
  bool _isNew = false;
  int32_t _totalSoftCurrency = 0;
  int32_t _totalSoftEarn = 0;
  int32_t _totalSoftSpend = 0;
  int32_t _totalHardCurrency = 0;
  int32_t _totalHardEarn = 0;
  int32_t _totalHardSpend = 0;
  int32_t _versionInstall = 0;
  int32_t _versionCurrent = 0;
  int32_t _session = 0;
  int64_t _totalPlay = 0;
  int64_t _totalTimePlay = 0;
  int64_t _adInterstitial = 0;
  int64_t _adRewarded = 0;
  int64_t _adBanner = 0;
  std::optional<std::string> _abTesting;
  std::optional<std::string> user_id;
  std::optional<std::string> advertising_id;
  std::optional<std::string> appsflyer_id;
  std::optional<std::string> ironSource_id;

  friend bool operator==(const UserDataBase&, const UserDataBase&) = default;
};

struct UserData : UserDataBase {
  int32_t totalWin = 0;
  int32_t totalComplete = 0;
  bool _isFirstTime = true;
  float _levelPoint = 0.5f;
  float _winPoint = 0.1f;
  float _losePoint = -1;
  int32_t _winStreak = 0;
  int32_t _loseStreak = 0;
  LevelData levelData{.processScale = 2};
  float shield = 0;
  int32_t nitro = 0;

  friend bool operator==(const UserData&, const UserData&) = default;
};
