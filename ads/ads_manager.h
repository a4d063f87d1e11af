// AdsManager: the advertising facade. One component on one object that lives for the whole run
// (created from the resource object "AdsManager" on first use when no scene holds it), and the
// static interface the game, the splash and every ad component call.
//
// Every status of every format reaches SetStatus, from any thread; the facade queues it on the
// main-thread dispatcher, so ad state (last status, counters, pacing) changes on the main
// thread only, in a later frame. Pacing counts on the steady clock.
#pragma once
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager_debug.h"
#include "ads/settings/ad_types.h"
#include "ads/settings/ads_settings.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/sdk/appsflyer/apps_flyer_ad_revenue.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "foundation/game_config.h"
#include "foundation/user_data.h"
#include "services/firebase_manager.h"

namespace engine {
class RectTransform;
}
class IronHelper;
class MaxHelper;
class AdmobHelper;
class AdsBannerArea;

class AdsManager : public engine::Behaviour {
 public:
  // Linked in the resource object.
  engine::Ref<IronHelper> iron;
  engine::Ref<MaxHelper> max;
  engine::Ref<AdmobHelper> admob;
  bool isDebug = false;
  engine::Ref<engine::RectTransform> parentTransform;

  static engine::Ref<AdsManager> instance;

  static bool interToReward;    // copy of GameConfig.forceInterToReward per interstitial request
  static bool TestForceBackup;  // debug: the chains skip the default network even when ready
  static int TotalInterSuccess;
  static int TotalRewardSuccess;
  static int TotalSuccess;
  static bool IsInit;
  static double lastTimeShowAd;  // steady seconds of the last full-screen success or close
  static bool isTimeToShowAds;
  static bool isTimeToShowAdOpen;
  static bool IsShowBannerRequest;
  static bool IsShowMrecRequest;
  static BannerPos lastMrecPos;
  static glm::ivec2 lastOffsetPosition;
  static AdEvent LastAdEvent;  // the last status of a full-screen format
  static AdType LastAdType;
  static AdMediation LastMediation;
  static engine::NetworkReachability internetStatus;
  // Scratch values of the paid impression being reported.
  static std::string ad_network, ad_unit_name, ad_format, country, currency;
  static double revenue, lifetime_revenue;
  static std::vector<engine::sdk::firebase::Parameter> firebaseParameter;
  static engine::sdk::appsflyer::AppsFlyerAdRevenueMediationNetworkType networkType;
  // (type, event, placement, item) for every status the funnel handles.
  static engine::SceneEvent<AdType, AdEvent, std::string, std::string> OnStateChanged;

  // Settings ---------------------------------------------------------------------------------
  // The settings asset, loaded once; a missing asset raises std::runtime_error.
  static AdsSettings& SettingsAds();
  static void SetSettingsAds(std::shared_ptr<AdsSettings> settings);
  static const std::vector<AdMediation>& AdsNetwork();
  static AdMediation DefaultMediation();  // the first listed network, NONE for an empty list

  // The live records of the data manager, else the facade's own fallback records.
  static ::GameConfig* GameConfig();
  static ::UserData* UserData();

  // Instance -----------------------------------------------------------------------------------
  // Creates the facade from the resource object when none lives; raises when it cannot.
  static void CheckInstance();
  static AdmobHelper* ADMOB();  // none without instance

  // Status funnel and analytics --------------------------------------------------------------
  // Any thread: the values are captured and handled on the main thread in a later frame.
  static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                        const std::string& itemName, AdMediation mediation,
                        const std::string& adUnitId);
  static void LogEvent(AdType adType, const std::string& eventName,
                       std::optional<AnalyticsParams> eventParams = std::nullopt);
  static void LogEventTotalAds(AdType adType, const std::string& placementName,
                               const std::string& itemName, AdMediation mediation,
                               const std::string& adUnitId);
  static AnalyticsParams ParamsBase(AdType adType, const std::string& placementName,
                                    const std::string& itemName, AdMediation mediation,
                                    const std::string& adUnitId);
  // data: the network's paid-event value (an engine::sdk::admob::AdValue for AdMob), or empty.
  static void LogImpressionData(AdMediation mediation, const std::string& placement, std::any data,
                                const std::string& adUnitId);

  // Pause while a full-screen ad is up. Only the show that paused the game resumes it: owner
  // is the show's token (NewPauseOwner); the time scale and audio pause found at the pause are
  // restored. Queued on the main thread like the statuses.
  static void PauseApp(bool pause, uint64_t owner);
  static uint64_t NewPauseOwner();
  static bool IsPausedByAd();

  // Pacing -----------------------------------------------------------------------------------
  static bool IsTimeToShowAds();
  static bool IsTimeToShowAdOpen();
  static double LastTimeShowAd() { return lastTimeShowAd; }
  static void SetLastTimeShowAd(double steadySeconds) { lastTimeShowAd = steadySeconds; }

  // Readiness and rewards ----------------------------------------------------------------------
  static bool RewardIsReady();
  static bool InterIsReady();
  static int SoftCurrencyByReward();

  // "Wifi", "Carrier" or "None".
  static std::string InternetStatus();

  // Logging: message and warning lines only while IsDebug; errors always.
  static bool IsDebug();
  static void SetIsDebug(bool on);
  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
  static void LogException(const std::exception& e);

  // Show entries (ads_manager_show.cpp) ------------------------------------------------------
  // The outcome reaches onSuccess, possibly more than once (Show, then ShowSuccess); rewards
  // are granted on ShowSuccess only.
  static void ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                               const std::string& itemName, bool forceToShow);
  static void ShowVideoReward(AdResultCallback onSuccess, const std::string& placementName,
                              const std::string& itemName);

  // Initialisation (ads_manager_init.cpp) ------------------------------------------------------
  // Initialises the listed networks once, in list order; ends when done.
  static engine::Routine DOInit(bool initBanner);
  static void Init(bool initBanner);  // starts DOInit on the facade without waiting

  // Banner and MREC routing (ads_manager_banner.cpp) --------------------------------------------
  // Each keeps the request flag and goes to the settings' useBanner / useMRec network. Without
  // a facade the call only creates it and is dropped.
  static void InitBanner();
  static void ShowBanner();
  static void HideBanner();
  static void DestroyBanner();  // leaves the request flag alone
  static void ShowMrec(BannerPos position, glm::ivec2 offsetPosition);
  static void HideMrec();

  // The hidden debug panel's switches and test shows (ads_manager_debug.h).
  static void TriggerEvent(const std::string& eventName, bool isOn) {
    AdsManagerDebug::TriggerEvent(eventName, isOn);
  }
  static void TestInterstitial() { AdsManagerDebug::TestInterstitial(); }
  static void TestVideoReward() { AdsManagerDebug::TestVideoReward(); }
  static inline const std::string& TestForceBackupName = AdsManagerDebug::TestForceBackupName;
  static inline const std::string& AdUseTestIdName = AdsManagerDebug::AdUseTestIdName;
  static inline const std::string& AdUseBackupName = AdsManagerDebug::AdUseBackupName;
  static inline const std::string& AdUseBackupBannerInterName =
      AdsManagerDebug::AdUseBackupBannerInterName;
  static inline const std::string& AdUseBackupRewardInterName =
      AdsManagerDebug::AdUseBackupRewardInterName;
  static inline const std::string& TestInterstitialName = AdsManagerDebug::TestInterstitialName;
  static inline const std::string& TestVideoRewardName = AdsManagerDebug::TestVideoRewardName;
  static inline const std::string& TestMrecDefaultName = AdsManagerDebug::TestMrecDefaultName;
  static inline const std::string& RequestReadPhoneStateName =
      AdsManagerDebug::RequestReadPhoneStateName;
  // On return to the foreground: an app-open ad with the banner and the MREC hidden meanwhile,
  // then restored as the game last asked.
  static engine::Routine ShowAdOpen();
  // Resizes every banner area once the UI root has a height. The wait for that height is
  // bounded (kBannerAreaWaitMax seconds), so a minimised or headless run never hangs start-up.
  static engine::Routine UpdateBannerArea();
  static constexpr float kBannerAreaWaitMax = 10;
  static std::vector<engine::Ref<AdsBannerArea>> AdsBannerAreaList;

  // The AdMob formats the backups start once AdMob is up.
  enum class AdmobFormat { Inter, Reward, RewardInter };
  // Queues the AdMob start on the dispatcher; on success it initialises (and loads) format.
  static void QueueAdmobInit(AdmobFormat format);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void HandleStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                           const std::string& itemName, AdMediation mediation,
                           const std::string& adUnitId);
  static void HandleImpression(AdMediation mediation, const std::string& placement,
                               const std::any& data, const std::string& adUnitId);
  int debugHandler_ = 0;
  int appStateHandler_ = 0;
};
