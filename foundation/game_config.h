// GameConfig: every value remote configuration may tune, stored in the save file.
// The fields are the stored ones, in declaration order (the save file's member order depends on
// it); a field with a leading underscore sits behind the property named without it. A repairing
// getter writes its replacement back, so the repair is saved with the record.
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

  std::string FTUE_Character() const { return _FTUE_Character.value_or(""); }
  void SetFTUE_Character(const std::string& v) { _FTUE_Character = v; }
  bool FTUE_CharacterSelect() const { return _FTUE_CharacterSelect; }
  void SetFTUE_CharacterSelect(bool v) { _FTUE_CharacterSelect = v; }
  std::string FTUE_Level() const { return _FTUE_Level.value_or(""); }
  void SetFTUE_Level(const std::string& v) { _FTUE_Level = v; }
  std::string FTUE_LevelVariant() const { return _FTUE_LevelVariant.value_or(""); }
  void SetFTUE_LevelVariant(const std::string& v) { _FTUE_LevelVariant = v; }
  float timePlayToShowAd() const { return _timePlayToShowAd; }
  void SetTimePlayToShowAd(float v) { _timePlayToShowAd = v; }
  float timePlayToShowAdReduce() const { return _timePlayToShowAdReduce; }
  void SetTimePlayToShowAdReduce(float v) { _timePlayToShowAdReduce = v; }
  float timeToWaitOpenAd() const { return _timeToWaitOpenAd; }
  void SetTimeToWaitOpenAd(float v) { _timeToWaitOpenAd = v; }
  float timePlayToShowOpenAd() const { return _timePlayToShowOpenAd; }
  void SetTimePlayToShowOpenAd(float v) { _timePlayToShowOpenAd = v; }
  int32_t adShowFromLevel();  // below 0: 0
  void SetAdShowFromLevel(int32_t v) { _adShowFromLevel = v; }
  bool adInterOnStart() const { return _adInterOnStart; }
  void SetAdInterOnStart(bool v) { _adInterOnStart = v; }
  bool adInterOnComplete() const { return _adInterOnComplete; }
  void SetAdInterOnComplete(bool v) { _adInterOnComplete = v; }
  bool adUseNativeClickReLoad() const { return _adUseNativeClickReLoad; }
  void SetAdUseNativeClickReLoad(bool v) { _adUseNativeClickReLoad = v; }
  float adUseNativeTimeReLoad();  // 0 or below: 15
  void SetAdUseNativeTimeReLoad(float v) { _adUseNativeTimeReLoad = v; }
  // The reward settings refuse 0 and below on write, and repair them on read.
  int32_t rewardLevel();  // 0 or below: 10
  void SetRewardLevel(int32_t v);
  int32_t rewardByAd();  // 0 or below: 100
  void SetRewardByAd(int32_t v);
  float rewardLevelScale();  // 0 or below: 0.05
  void SetRewardLevelScale(float v);
  int32_t reviceCountDown();  // below 0: 5
  void SetReviceCountDown(int32_t v) { _reviceCountDown = v; }
  int32_t reviceCountMax();  // below 0: 0
  void SetReviceCountMax(int32_t v) { _reviceCountMax = v; }
  int32_t reviceNoThankCountDown();  // below 0: 2
  void SetReviceNoThankCountDown(int32_t v) { _reviceNoThankCountDown = v; }
  int32_t reviceFree() const { return _reviceFree; }
  void SetReviceFree(int32_t v) { _reviceFree = v; }
  CurrencyType reviceType() const { return _reviceType; }
  void SetReviceType(CurrencyType v) { _reviceType = v; }

  friend bool operator==(const GameConfigBase&, const GameConfigBase&) = default;
};

struct GameConfig : GameConfigBase {
  int32_t _adUseNativeBannerHeight = 54;
  int32_t _adUseNativeBannerSwitch = 3;
  int32_t _adUseBannerTimeReLoad = 30;
  int32_t _adUseBannerSwitch = 3;
  bool restartOnOpenGame = true;
  std::optional<std::string> FTUE_Room = "";

  // The setters store any value; the getters repair.
  int32_t adUseNativeBannerHeight();  // below 0: 54
  void SetAdUseNativeBannerHeight(int32_t v) { _adUseNativeBannerHeight = v; }
  int32_t adUseNativeBannerSwitch();  // below 0: 3
  void SetAdUseNativeBannerSwitch(int32_t v) { _adUseNativeBannerSwitch = v; }
  int32_t adUseBannerTimeReLoad();  // below 0: 30 (0 turns the timed reload off)
  void SetAdUseBannerTimeReLoad(int32_t v) { _adUseBannerTimeReLoad = v; }
  int32_t adUseBannerSwitch();  // 0 or below: 3
  void SetAdUseBannerSwitch(int32_t v) { _adUseBannerSwitch = v; }

  friend bool operator==(const GameConfig&, const GameConfig&) = default;
};
