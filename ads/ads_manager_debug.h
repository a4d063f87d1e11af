// The hidden debug panel's switches and test shows of the facade: backups, test unit ids and
// the forced backup chain, and test interstitial, rewarded and MREC shows that behave like real
// requests. The switch names are what the panel's controls carry.
#pragma once
#include <string>

struct AdsManagerDebug {
  static inline const std::string TestForceBackupName = "TestForceBackup";
  static inline const std::string AdUseTestIdName = "AdUseTest";
  static inline const std::string AdUseBackupName = "AdUseBackup";
  static inline const std::string AdUseBackupBannerInterName = "AdUseBackupBannerInter";
  static inline const std::string AdUseBackupRewardInterName = "AdUseBackupRewardInter";
  static inline const std::string TestInterstitialName = "TestInterstitial";
  static inline const std::string TestVideoRewardName = "TestVideoReward";
  static inline const std::string TestMrecDefaultName = "TestMrecDefault";
  static inline const std::string RequestReadPhoneStateName = "RequestReadPhoneState";

  // Without a facade nothing happens. The configuration switches write the live configuration
  // directly, so they are saved with it; isOn is ignored by the test actions.
  static void TriggerEvent(const std::string& eventName, bool isOn);
  static void TestInterstitial();  // pacing and level gate put out of the way, then a forced show
  static void TestVideoReward();
  // The current state of a switch, none for an action or an unknown name.
  static bool HasState(const std::string& eventName);
  static bool State(const std::string& eventName);
};
