// GameConfig: every value remote configuration may tune, stored in the save file.
// Stored fields only, in declaration order (the save file's member order depends on it).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/currency_type.h"

// The generic part shared with the base library's other games.
struct GameConfigBase {
  int32_t bundleVersion = 999999999;
  std::optional<std::string> forceVersion = "0.0.0";
  bool inAppUpdate = true;
  bool FTUE_Play = true;
  // An id that names none of the characters, so that character selection falls back.
  std::optional<std::string> _FTUE_Character = "none";
  bool _FTUE_CharacterSelect = false;
  std::optional<std::string> _FTUE_Level = "";
  std::optional<std::string> _FTUE_LevelVariant = "";
  float _timePlayToShowAd = 15;
  float _timePlayToShowAdReduce = 15;
  float _timeToWaitOpenAd = 8.6f;
  float _timePlayToShowOpenAd = 8.6f;
  int32_t _adShowFromLevel = 0;
  bool _adInterOnStart = true;
  bool _adInterOnComplete = true;
  int32_t adShowInterFTUE = 1;
  bool adUseBackup = false;
  bool adUseBackupRewardInter = false;
  bool adUseBackupBannerInter = false;
  bool adUseOpenBackup = false;
  bool adUseNative = false;
  bool _adUseNativeClickReLoad = true;
  float _adUseNativeTimeReLoad = 15;
  bool adUseInPlay = false;
  bool forceInterToReward = false;
  int32_t _rewardLevel = 50;
  int32_t _rewardByAd = 500;
  float _rewardLevelScale = 0.05f;
  int32_t _reviceCountDown = 5;
  int32_t _reviceCountMax = 3;
  int32_t _reviceNoThankCountDown = 2;
  int32_t _reviceFree = 1;
  CurrencyType _reviceType = CurrencyType::Level;

  friend bool operator==(const GameConfigBase&, const GameConfigBase&) = default;
};

struct GameConfig : GameConfigBase {
  int32_t _adUseNativeBannerHeight = 54;
  int32_t _adUseNativeBannerSwitch = 3;
  int32_t _adUseBannerTimeReLoad = 30;
  int32_t _adUseBannerSwitch = 3;
  bool restartOnOpenGame = true;
  std::optional<std::string> FTUE_Room = "";

  friend bool operator==(const GameConfig&, const GameConfig&) = default;
};
