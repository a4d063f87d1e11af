/*
 * Maps the switch names of a debug panel to live ad settings and to test shows. TriggerEvent
 * writes a switch or runs an action, while HasState and State read the same switches back; all
 * three find the configuration flags through ConfigSwitch, so a flag added there can be both
 * written and read.
 */
#include "ads/ads_manager_debug.h"

#include "ads/ads_manager.h"
#include "ads/placement_links.h"
#include "engine/core/enum_names.h"
#include "engine/core/time.h"

namespace {
// Returns a pointer into the live configuration, so writing through it changes the setting itself.
// Null means either an unknown name or no configuration yet.
bool* ConfigSwitch(const std::string& name) {
  GameConfig* config = AdsManager::GameConfig();
  if (!config) return nullptr;
  if (name == AdsManagerDebug::AdUseBackupName) return &config->adUseBackup;
  if (name == AdsManagerDebug::AdUseBackupBannerInterName) return &config->adUseBackupBannerInter;
  if (name == AdsManagerDebug::AdUseBackupRewardInterName) return &config->adUseBackupRewardInter;
  return nullptr;
}
}  // namespace

void AdsManagerDebug::TriggerEvent(const std::string& eventName, bool isOn) {
  if (!AdsManager::instance) return;
  if (eventName == TestForceBackupName) {
    AdsManager::TestForceBackup = isOn;
  } else if (eventName == AdUseTestIdName) {
    AdsManager::SettingsAds().useAdmobTestAdUnitId = isOn;
  } else if (bool* flag = ConfigSwitch(eventName)) {
    *flag = isOn;
  } else if (eventName == TestInterstitialName) {
    TestInterstitial();
  } else if (eventName == TestVideoRewardName) {
    TestVideoReward();
  } else if (eventName == TestMrecDefaultName) {
    placement::ShowMrec(BannerPos::TopCenter, glm::ivec2(0, -32));
  }
}

// The forced flag skips the level and pacing gates of ShowInterstitial, but its review check and
// its interstitial-to-reward ratio still apply, so this test can end in a rewarded ad. The level
// threshold of 0 stays in the configuration after the test.
void AdsManagerDebug::TestInterstitial() {
  AdsManager::SetLastTimeShowAd(engine::Clock::SteadySeconds() - 180);
  if (GameConfig* config = AdsManager::GameConfig()) config->SetAdShowFromLevel(0);
  AdsManager::ShowInterstitial(
      [](AdEvent e, AdType) {
        AdsManager::LogWarning("Test Interstitial: " + engine::EnumName(e));
      },
      "default", "default", true);
}

void AdsManagerDebug::TestVideoReward() {
  AdsManager::SetLastTimeShowAd(engine::Clock::SteadySeconds() - 60);
  AdsManager::ShowVideoReward(
      [](AdEvent e, AdType) { AdsManager::LogWarning("Test VideoReward: " + engine::EnumName(e)); },
      "default", "default");
}

bool AdsManagerDebug::HasState(const std::string& eventName) {
  return eventName == TestForceBackupName || eventName == AdUseTestIdName ||
         ConfigSwitch(eventName) != nullptr;
}

// False also answers an unknown name or a missing configuration; HasState tells those apart from a
// switch that is off.
bool AdsManagerDebug::State(const std::string& eventName) {
  if (eventName == TestForceBackupName) return AdsManager::TestForceBackup;
  if (eventName == AdUseTestIdName) return AdsManager::SettingsAds().useAdmobTestAdUnitId;
  bool* flag = ConfigSwitch(eventName);
  return flag && *flag;
}
