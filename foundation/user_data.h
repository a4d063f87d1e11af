// UserData: the player record for the advertising layer and analytics, stored in the save file.
// The fields are the stored ones (auto-property backing fields under the property's name); a
// string may be null in the file and stays null. Every change made through a property is
// mirrored at once as an analytics user property (AnalyticsSink), so players can be segmented.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/scene_manager.h"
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

  // (size of the change, always positive; the new total). Not stored.
  static engine::SceneEvent<int, int> OnSoftCurrencyChanged;
  static engine::SceneEvent<int, int> OnHardCurrencyChanged;

  // Each setter ignores what its rule refuses, then stores and sends its user properties in
  // order.
  bool isNew() const { return _isNew; }
  void SetIsNew(bool v);  // "is_new"
  int32_t totalSoftCurrency() const { return _totalSoftCurrency; }
  void SetTotalSoftCurrency(int32_t v);  // "soft_currency_spend" or "_earn", then "soft_currency"
  int32_t totalHardCurrency() const { return _totalHardCurrency; }
  void SetTotalHardCurrency(int32_t v);  // "hard_currency_spend" or "_earn", then "hard_currency"
  int32_t versionInstall() const { return _versionInstall; }
  void SetVersionInstall(int32_t v);  // "version_install"
  int32_t versionCurrent() const { return _versionCurrent; }
  void SetVersionCurrent(int32_t v);  // "version_current"
  // These ignore 0 and below as well as the current value.
  int32_t session() const { return _session; }
  void SetSession(int32_t v);  // "session"
  int64_t totalPlay() const { return _totalPlay; }
  void SetTotalPlay(int64_t v);  // "total_play"
  int64_t totalTimePlay() const { return _totalTimePlay; }
  void SetTotalTimePlay(int64_t v);  // "total_timeplay"
  int64_t adInterstitial() const { return _adInterstitial; }
  void SetAdInterstitial(int64_t v);  // "ad_interstitial", then "ad_total"
  int64_t adRewarded() const { return _adRewarded; }
  void SetAdRewarded(int64_t v);  // "ad_rewarded", then "ad_total"
  int64_t adBanner() const { return _adBanner; }
  void SetAdBanner(int64_t v);  // "ad_banner"
  int64_t adTotal() const { return _adInterstitial + _adRewarded; }
  // The A/B group: drawn once (A, B or C) when none is stored; the first group stays for good.
  std::string abTesting();
  void SetAbTesting(const std::optional<std::string>& v);

  // The title lower-cased, the value as text (integers in decimal, booleans "True"/"False"),
  // handed to the analytics facade; an exception there is logged and swallowed.
  static void SetUserProperty(const std::string& title, const std::string& value);
  static void SetUserProperty(const std::string& title, const char* value);
  static void SetUserProperty(const std::string& title, bool value);
  static void SetUserProperty(const std::string& title, int32_t value);
  static void SetUserProperty(const std::string& title, int64_t value);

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

  bool isFirstTime() const { return _isFirstTime; }
  void SetIsFirstTime(bool v) { _isFirstTime = v; }
  float levelPoint() const { return _levelPoint; }
  void SetLevelPoint(float v) { _levelPoint = v <= 0 ? 0 : v; }
  float winPoint();  // 0 or below: 0.1
  void SetWinPoint(float v) { _winPoint = v; }
  float losePoint();  // 0 or above: -1
  void SetLosePoint(float v) { _losePoint = v; }
  int32_t winStreak() const { return _winStreak; }
  void SetWinStreak(int32_t v);  // a streak above 0 ends the other one
  int32_t loseStreak() const { return _loseStreak; }
  void SetLoseStreak(int32_t v);
  float winRate() const;  // (totalWin + 1) / (totalPlay + 1), whole-number division
  // levelPoint moved by the streaks' points, never below 0; logged.
  void SetLevelPoint();

  friend bool operator==(const UserData&, const UserData&) = default;
};
