/*
 * Takes ad events, paid impressions and pause requests, and turns them into shared ad state,
 * toasts, analytics and revenue reports. The static entries for these queue a task on the
 * main-thread dispatcher, and the private handlers then do the work there. A full-screen status
 * leaves its event, type and time in statics, which the pacing checks later read to decide whether
 * another ad may show. Awake must have registered a facade before SetStatus accepts anything,
 * while settings and player records have their own lazy load and fallbacks and need no facade.
 */
#include "ads/ads_manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "ads/admob_helper.h"
#include "ads/ads_text.h"
#include "ads/ads_toast.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/ui/rect_transform.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/saturating.h"
#include "foundation/string_extend.h"

using engine::sdk::appsflyer::AppsFlyerAdRevenueMediationNetworkType;
namespace firebase = engine::sdk::firebase;

engine::Ref<AdsManager> AdsManager::instance;
bool AdsManager::interToReward = false;
bool AdsManager::TestForceBackup = false;
int AdsManager::TotalInterSuccess = 0;
int AdsManager::TotalRewardSuccess = 0;
int AdsManager::TotalSuccess = 0;
bool AdsManager::IsInit = false;
// Far enough in the past that the first ad of a run does not wait for the gap: with the steady
// clock at 3, the elapsed time is 603 seconds, well over the fallback threshold of 15.
double AdsManager::lastTimeShowAd = -600;
bool AdsManager::isTimeToShowAds = true;
bool AdsManager::isTimeToShowAdOpen = true;
bool AdsManager::IsShowBannerRequest = false;
bool AdsManager::IsShowMrecRequest = false;
BannerPos AdsManager::lastMrecPos = BannerPos::None;
glm::ivec2 AdsManager::lastOffsetPosition{0, 0};
AdEvent AdsManager::LastAdEvent = AdEvent::None;
AdType AdsManager::LastAdType = AdType::Inter;
AdMediation AdsManager::LastMediation = AdMediation::NONE;
engine::NetworkReachability AdsManager::internetStatus = engine::NetworkReachability::NotReachable;
std::string AdsManager::ad_network, AdsManager::ad_unit_name, AdsManager::ad_format,
    AdsManager::country, AdsManager::currency = "USD";
double AdsManager::revenue = 0, AdsManager::lifetime_revenue = 0;
std::vector<firebase::Parameter> AdsManager::firebaseParameter;
AppsFlyerAdRevenueMediationNetworkType AdsManager::networkType =
    AppsFlyerAdRevenueMediationNetworkType::IronSource;
engine::SceneEvent<AdType, AdEvent, std::string, std::string> AdsManager::OnStateChanged;

namespace {
// Empty until SettingsAds loads it or SetSettingsAds supplies it. ResetStatics drops it, so the
// next access loads again.
std::shared_ptr<AdsSettings> g_settings;
// The facade's own records until the data manager has loaded its.
std::unique_ptr<GameConfig> g_gameConfig;
std::unique_ptr<UserData> g_userData;
// Read by SetStatus on any thread; the Ref itself is the main thread's.
std::atomic<bool> g_alive{false};

// What the game looked like before an ad paused it. The two saved values mean something only while
// owner is nonzero.
struct PauseState {
  uint64_t owner = 0;  // the show that paused the game, 0: not paused by an ad
  float timeScale = 1;
  bool audioPaused = false;
};
PauseState g_pause;
// Atomic so that shows may draw tokens on any thread. ResetStatics leaves it running on purpose of
// uniqueness: a resume still carrying a token from before a reset cannot match a pause made after
// it.
std::atomic<uint64_t> g_pauseOwners{0};

// Pacing values in seconds for the time before the data manager has a config. With the per-ad term
// at 0, the interstitial threshold stays 15 however many ads were watched.
std::unique_ptr<GameConfig> FallbackConfig() {
  auto c = std::make_unique<GameConfig>();
  c->SetTimePlayToShowAd(15);
  c->SetTimePlayToShowAdReduce(0);
  c->SetTimeToWaitOpenAd(5);
  c->SetTimePlayToShowOpenAd(15);
  return c;
}

// Must restore the same values as the definitions above, so a static added there needs a line here
// too. The fallback records are rebuilt rather than cleared, because GameConfig and UserData hand
// out pointers to them.
void ResetStatics() {
  AdsManager::instance.Reset();
  g_alive = false;
  AdsManager::interToReward = false;
  AdsManager::TestForceBackup = false;
  AdsManager::TotalInterSuccess = AdsManager::TotalRewardSuccess = AdsManager::TotalSuccess = 0;
  AdsManager::IsInit = false;
  AdsManager::lastTimeShowAd = -600;
  AdsManager::isTimeToShowAds = AdsManager::isTimeToShowAdOpen = true;
  AdsManager::IsShowBannerRequest = AdsManager::IsShowMrecRequest = false;
  AdsManager::lastMrecPos = BannerPos::None;
  AdsManager::lastOffsetPosition = {0, 0};
  AdsManager::LastAdEvent = AdEvent::None;
  AdsManager::LastAdType = AdType::Inter;
  AdsManager::LastMediation = AdMediation::NONE;
  AdsManager::internetStatus = engine::NetworkReachability::NotReachable;
  AdsManager::ad_network = AdsManager::ad_unit_name = AdsManager::ad_format = "";
  AdsManager::country = "";
  AdsManager::currency = "USD";
  AdsManager::revenue = AdsManager::lifetime_revenue = 0;
  AdsManager::firebaseParameter.clear();
  AdsManager::networkType = AppsFlyerAdRevenueMediationNetworkType::IronSource;
  AdsManager::OnStateChanged.Clear();
  g_settings.reset();
  g_gameConfig = FallbackConfig();
  g_userData = std::make_unique<UserData>();
  g_pause = PauseState{};
}

ENGINE_STATIC_RESET(AdsManager, { ResetStatics(); });
// Runs during static initialisation, so the fallback records exist before the first reset. The
// constant itself carries no information; its initialiser is what matters.
const bool kFallbacks = [] {
  g_gameConfig = FallbackConfig();
  g_userData = std::make_unique<UserData>();
  return true;
}();

// The replacement text is returned as given; only a non-empty input is lowered.
std::string LowerOr(const std::string& s, const char* whenEmpty) {
  return s.empty() ? std::string(whenEmpty) : ads_text::Lower(s);
}

// A paid impression names the attribution module's network type of its own network.
AppsFlyerAdRevenueMediationNetworkType NetworkTypeOf(AdMediation m) {
  switch (m) {
    case AdMediation::ADMOB:
      return AppsFlyerAdRevenueMediationNetworkType::GoogleAdMob;
    case AdMediation::MAX:
      return AppsFlyerAdRevenueMediationNetworkType::ApplovinMax;
    case AdMediation::IRON:
      return AppsFlyerAdRevenueMediationNetworkType::IronSource;
    default:
      return AppsFlyerAdRevenueMediationNetworkType::Custom;
  }
}

// Counts bytes, not characters: with n = 40 a 41-byte name loses its last byte and a 40-byte name
// is unchanged.
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

const char* kMissingFacade =
    "AdsManager could not find the AdsManager object. Please ensure you have added the "
    "AdsManager Prefab (the \"AdsManager\" resource object) to your scene.";
}  // namespace

// Settings -------------------------------------------------------------------------------------

AdsSettings& AdsManager::SettingsAds() {
  // If loading throws, the pointer stays empty and the next call tries again.
  if (!g_settings) g_settings = AdsSettings::LoadOrThrow();
  return *g_settings;
}

void AdsManager::SetSettingsAds(std::shared_ptr<AdsSettings> settings) {
  // Passing null makes the next access load the asset. References obtained earlier from
  // SettingsAds or AdsNetwork live only as long as the old settings object, so do not hold them
  // across this call.
  g_settings = std::move(settings);
}

const std::vector<AdMediation>& AdsManager::AdsNetwork() { return SettingsAds().adsNetWork; }

AdMediation AdsManager::DefaultMediation() {
  const auto& list = AdsNetwork();
  return list.empty() ? AdMediation::NONE : list.front();
}

::GameConfig* AdsManager::GameConfig() {
  // Asked on every call, so the switch from fallback to live record happens as soon as the live
  // one exists. Callers should fetch the pointer afresh instead of keeping it.
  if (::GameConfig* live = DataManager::GameConfig()) return live;
  return g_gameConfig.get();
}

::UserData* AdsManager::UserData() {
  if (::UserData* live = DataManager::UserData()) return live;
  return g_userData.get();
}

// Instance ---------------------------------------------------------------------------------------

void AdsManager::Awake() {
  try {
    // The first facade wins. A second one, for example from a newly loaded scene, destroys its own
    // object and leaves instance and g_alive as they were.
    if (instance && instance.get() != this) {
      engine::Log::Warning("[AdsManager] Destroy" + instance->DebugName());
      engine::Destroy(gameObject());
      return;
    }
    instance = this;
    g_alive = true;
    engine::DontDestroyOnLoad(gameObject());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[AdsManager] Exception: ") + e.what());
  }
}

void AdsManager::Start() {
  // A duplicate that Awake has marked for destruction must not subscribe, or the debug and
  // foreground events would be handled twice.
  if (instance.get() != this) return;
  internetStatus = engine::Application::internetReachability;
  // The id is kept so OnDestroy can unsubscribe. The handler hears only later changes, so the next
  // line applies the current debug state by hand.
  debugHandler_ = DebugMode::OnChanged.Add([](bool on) { SetIsDebug(on); });
  SetIsDebug(DebugMode::IsOn());
  // Looks the facade up when the event fires instead of capturing this. Returning to the
  // foreground before initialisation has finished starts no app-open ad.
  appStateHandler_ = engine::sdk::admob::AppStateEventNotifier::AppStateChanged +=
      [](engine::sdk::admob::AppState st) {
        AdsManager* f = instance.get();
        if (f && st == engine::sdk::admob::AppState::Foreground && IsInit)
          f->StartRoutine(ShowAdOpen());
      };
}

void AdsManager::OnDestroy() {
  // An id of 0 means never subscribed, which is the case for a duplicate, so destroying one
  // removes nothing.
  if (debugHandler_) DebugMode::OnChanged.Remove(debugHandler_);
  debugHandler_ = 0;
  if (appStateHandler_)
    engine::sdk::admob::AppStateEventNotifier::AppStateChanged -= appStateHandler_;
  appStateHandler_ = 0;
  // Only the registered facade may close the funnel; a dying duplicate must not silence the live
  // one. From here on SetStatus drops what it receives.
  if (instance.get() == this) g_alive = false;
}

void AdsManager::CheckInstance() {
  if (!instance) {
    if (engine::GameObject* tmpl = engine::Resources::LoadTemplate("AdsManager")) {
      engine::GameObject* copy = engine::Instantiate(tmpl);
      // Awake may already have registered the copy during Instantiate, so instance is tested again
      // before the component is looked up and assigned.
      if (!instance && copy) instance = copy->GetComponent<AdsManager>();
    }
  }
  if (!instance) throw std::runtime_error(kMissingFacade);
}

AdmobHelper* AdsManager::ADMOB() { return instance ? instance->admob.get() : nullptr; }

// Status funnel ----------------------------------------------------------------------------------

void AdsManager::SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                           const std::string& itemName, AdMediation mediation,
                           const std::string& adUnitId) {
  // This can run on any thread, so it tests the atomic flag and never touches the Ref.
  if (!g_alive) return;
  // Captures by value because the caller's strings may be gone when the task runs. Exceptions are
  // caught inside the task so that a failing status does not escape into the dispatcher.
  MainThreadDispatcher::Enqueue([=] {
    try {
      HandleStatus(adType, adEvent, placementName, itemName, mediation, adUnitId);
    } catch (const std::exception& e) {
      engine::Log::Exception(std::string("[AdsManager] SetStatus: ") + e.what());
    }
  });
}

void AdsManager::HandleStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                              const std::string& itemName, AdMediation mediation,
                              const std::string& adUnitId) {
  ::UserData* user = UserData();
  ::GameConfig* config = GameConfig();
  // Without both records the status is dropped whole: no state change, no OnStateChanged and no
  // analytics event.
  if (!user || !config) return;
  // Formats that are not full screen skip this block, so a banner status cannot disturb pacing,
  // counters or toasts. They still reach the listeners and analytics below.
  if (IsFullScreen(adType)) {
    LastAdEvent = adEvent;
    LastAdType = adType;
    LastMediation = mediation;
    switch (adEvent) {
      case AdEvent::LoadRequest:
      case AdEvent::ShowRequest:
        // Refreshes the reading that InternetStatus reports, so later events carry the connection
        // seen at the latest full-screen request.
        internetStatus = engine::Application::internetReachability;
        break;
      case AdEvent::LoadNotAvaiable: {
        AdmobHelper* a = ADMOB();
        const auto& list = AdsNetwork();
        // AdMob can back up another network only if it is not the one that just failed, its helper
        // is linked and the settings list it.
        if (mediation == AdMediation::ADMOB || !a ||
            std::find(list.begin(), list.end(), AdMediation::ADMOB) == list.end())
          break;
        // The order matters: the format that failed is started first if it is not up yet. If it
        // already is, or adUseBackup is off, control falls through to the rewarded-interstitial
        // backup, which has its own switch.
        if (config->adUseBackup && adType == AdType::Inter && !a->IsInitInter)
          QueueAdmobInit(AdmobFormat::Inter);
        else if (config->adUseBackup && adType == AdType::Reward && !a->IsInitReward)
          QueueAdmobInit(AdmobFormat::Reward);
        else if (config->adUseBackupRewardInter)
          QueueAdmobInit(AdmobFormat::RewardInter);
        break;
      }
      case AdEvent::ShowFailed:
      case AdEvent::ShowNotAvailable:
        AdsToast::ShowNotice("Video not ready, please try again...!", 1.5f);
        break;
      case AdEvent::ShowSuccess:
        if (adType != AdType::AppOpen) AdsToast::ShowNotice("Thanks for watching video...!", 1.5f);
        // The session counters and the stored record move together. The stored count stops at the
        // int64 maximum instead of wrapping. A type in neither group still raises TotalSuccess
        // below.
        if (CountsAs(adType) == AdCounter::Interstitial) {
          ++TotalInterSuccess;
          user->SetAdInterstitial(AddSaturating<int64_t>(user->adInterstitial(), 1));
        } else if (CountsAs(adType) == AdCounter::Rewarded) {
          ++TotalRewardSuccess;
          user->SetAdRewarded(AddSaturating<int64_t>(user->adRewarded(), 1));
        }
        // Close sets this time again, so the gap to the next ad runs from whichever came last, not
        // from when the reward was earned.
        lastTimeShowAd = engine::Clock::SteadySeconds();
        ++TotalSuccess;
        // Has to follow the counter updates, because the milestone check reads the user's total.
        LogEventTotalAds(adType, placementName, itemName, mediation, adUnitId);
        break;
      case AdEvent::ShowNoInternet:
        AdsToast::ShowNotice("Please check your internet connection...!", 1.5f);
        break;
      case AdEvent::Close:
        AdsToast::ShowNotice("Thanks for watching video...!", 1.5f);
        lastTimeShowAd = engine::Clock::SteadySeconds();
        break;
      default:
        break;
    }
  }
  // Raised after the state above is updated, so a listener that reads LastAdEvent or the counters
  // sees this status already applied.
  if (OnStateChanged.count() > 0) OnStateChanged.Raise(adType, adEvent, placementName, itemName);
  // ParamsBase is evaluated here, not in LogEvent's queued task, so the event carries the counts
  // as they stood for this status.
  if (adEvent != AdEvent::None)
    LogEvent(adType,
             "ad_" + ads_text::Lower(engine::EnumName(adType)) + "_" +
                 ads_text::Lower(engine::EnumName(adEvent)),
             ParamsBase(adType, placementName, itemName, mediation, adUnitId));
}

void AdsManager::QueueAdmobInit(AdmobFormat format) {
  // The helper is needed now to create the start routine. Each completion looks it up again, since
  // the facade may have gone while AdMob was starting.
  AdmobHelper* a = ADMOB();
  if (!a) return;
  // Stateless completions: each starts its format only when AdMob came up.
  std::function<void(bool)> done;
  switch (format) {
    case AdmobFormat::Inter:
      done = [](bool ok) {
        if (AdmobHelper* h = ADMOB(); ok && h) h->InterInit();
      };
      break;
    case AdmobFormat::Reward:
      done = [](bool ok) {
        if (AdmobHelper* h = ADMOB(); ok && h) h->RewardInit();
      };
      break;
    case AdmobFormat::RewardInter:
      done = [](bool ok) {
        if (AdmobHelper* h = ADMOB(); ok && h) h->RewardInterInit();
      };
      break;
  }
  MainThreadDispatcher::Enqueue(a->DOInit(std::move(done)));
}

// Analytics --------------------------------------------------------------------------------------

void AdsManager::LogEvent(AdType adType, const std::string& eventName,
                          std::optional<AnalyticsParams> eventParams) {
  // When no parameters are given, the defaults are built inside the task, so they show the
  // counters at sending time rather than at the call.
  MainThreadDispatcher::Enqueue([adType, eventName, eventParams] {
    AnalyticsParams params =
        eventParams ? *eventParams
                    : ParamsBase(adType, "default", "default", AdMediation::NONE, "none");
    FirebaseManager::LogEvent(eventName, params);
  });
}

AnalyticsParams AdsManager::ParamsBase(AdType adType, const std::string& placementName,
                                       const std::string& itemName, AdMediation mediation,
                                       const std::string& adUnitId) {
  try {
    ::UserData* user = UserData();
    // Thrown to the catch below, which logs it and returns an empty set. The caller's event is
    // then still sent, only without parameters.
    if (!user) throw std::runtime_error("no user record");
    return {{"internet", InternetStatus()},
            {"in_session", std::to_string(TotalSuccess)},
            {"session", std::to_string(user->session())},
            {"ad_interstitial", std::to_string(user->adInterstitial())},
            {"ad_rewarded", std::to_string(user->adRewarded())},
            {"ad_total", std::to_string(user->adTotal())},
            {"ad_platform", engine::EnumName(mediation)},
            {"placement", LowerOr(placementName, "default")},
            {"item", LowerOr(itemName, "default")},
            {"id", LowerOr(adUnitId, "empty")},
            {"type", engine::EnumName(adType)}};
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("[AdsManager] ParamsBase: ") + e.what());
    engine::Log::Error("----------" + engine::EnumName(mediation) + " " + engine::EnumName(adType) +
                       " " + placementName + " " + adUnitId);
    return {};
  }
}

void AdsManager::LogEventTotalAds(AdType adType, const std::string& placementName,
                                  const std::string& itemName, AdMediation mediation,
                                  const std::string& adUnitId) {
  MainThreadDispatcher::Enqueue([=] {
    ::UserData* user = UserData();
    // Read when the task runs. Without a user record it is 0, which is no milestone, so only the
    // plain event goes out.
    const int64_t total = user ? user->adTotal() : 0;
    FirebaseManager::LogEvent("ad_success",
                              ParamsBase(adType, placementName, itemName, mediation, adUnitId));
    // Matched exactly, and one-digit totals are padded: a total of 3 also sends "ad_success_03",
    // 25 sends "ad_success_25", and 4 sends only "ad_success".
    static const int64_t kMilestones[] = {1, 2, 3, 5, 10, 25, 50, 99};
    if (std::find(std::begin(kMilestones), std::end(kMilestones), total) == std::end(kMilestones))
      return;
    const std::string n = (total < 10 ? "0" : "") + std::to_string(total);
    FirebaseManager::LogEvent("ad_success_" + n,
                              ParamsBase(adType, placementName, itemName, mediation, adUnitId));
  });
}

void AdsManager::LogImpressionData(AdMediation mediation, const std::string& placement,
                                   std::any data, const std::string& adUnitId) {
  MainThreadDispatcher::Enqueue([mediation, placement, data, adUnitId] {
    try {
      HandleImpression(mediation, placement, data, adUnitId);
    } catch (const std::exception& e) {
      engine::Log::Exception(std::string("[AdsManager] LogImpressionData: ") + e.what());
    }
  });
}

void AdsManager::HandleImpression(AdMediation mediation, const std::string& placement,
                                  const std::any& data, const std::string& adUnitId) {
  // Only a warning: the impression is still reported, with zero revenue in USD.
  if (!data.has_value()) engine::Log::Warning("LogImpressionData: data NULL");
  ad_network = ad_unit_name = ad_format = country = "";
  revenue = lifetime_revenue = 0;
  // Each report carries its own currency and network type, never the last impression's.
  currency = "USD";
  networkType = NetworkTypeOf(mediation);
  // The pointer form of any_cast gives null for an empty or different payload instead of throwing.
  // AdMob values are in millionths of the currency unit, so 2500 becomes 0.0025.
  if (const auto* value = std::any_cast<engine::sdk::admob::AdValue>(&data)) {
    revenue = static_cast<double>(value->value) / 1000000.0;
    currency = value->currencyCode;
    ad_network = "googleadmob";
    ad_unit_name = adUnitId;
    ad_format = placement;
    networkType = AppsFlyerAdRevenueMediationNetworkType::GoogleAdMob;
  }
  // Shortened once, before both reports, so Firebase and AppsFlyer receive the same names.
  ad_network = Cut(ad_network, 40);
  ad_unit_name = Cut(ad_unit_name, 40);
  ad_format = Cut(ad_format, 40);

  // Firebase is skipped until it is initialised; the AppsFlyer report further down does not depend
  // on it.
  if (FirebaseManager::AnalyticStatus == FirebaseStatus::Initialized) {
    using FA = firebase::FirebaseAnalytics;
    firebaseParameter = {
        firebase::Parameter(FA::ParameterAdPlatform,
                            StringExtend::RegexToId(engine::EnumName(mediation))),
        firebase::Parameter(FA::ParameterAdSource, StringExtend::RegexToId(ad_network)),
        firebase::Parameter(FA::ParameterAdUnitName, StringExtend::RegexToId(ad_unit_name)),
        firebase::Parameter(FA::ParameterAdFormat, StringExtend::RegexToId(ad_format)),
        firebase::Parameter(FA::ParameterValue, revenue),
        firebase::Parameter(FA::ParameterCurrency, currency),
        firebase::Parameter("country", country),
        firebase::Parameter("lifetime_revenue", lifetime_revenue)};
    // AdMob impressions go out under a platform-specific name instead of the two general events.
    // On a platform other than Android or iOS they send no Firebase event.
    if (mediation != AdMediation::ADMOB) {
      FA::LogEvent(FA::EventAdImpression, firebaseParameter);
      FA::LogEvent("paid_ad_impression", firebaseParameter);
    } else if (engine::Application::platform == engine::RuntimePlatform::Android) {
      FA::LogEvent("ad_impression_android", firebaseParameter);
    } else if (engine::Application::platform == engine::RuntimePlatform::IPhonePlayer) {
      FA::LogEvent("ad_impression_ios", firebaseParameter);
    }
  }
  engine::sdk::appsflyer::AppsFlyerAdRevenue::logAdRevenue(
      ad_network, networkType, revenue, currency,
      {{"country", country}, {"ad_unit", ad_unit_name}, {"ad_type", ad_format}});
  Log("--------> ad_impression " + engine::EnumName(mediation) + " " + ads_text::Fixed(revenue, 6) +
      " " + currency + " " + ad_network + " " + ad_unit_name + " " + ad_format + " " + placement);
}

// Pause ------------------------------------------------------------------------------------------

uint64_t AdsManager::NewPauseOwner() { return ++g_pauseOwners; }

bool AdsManager::IsPausedByAd() { return g_pause.owner != 0; }

void AdsManager::PauseApp(bool pause, uint64_t owner) {
  if (owner == 0) return;
  MainThreadDispatcher::Enqueue([pause, owner] {
    if (pause) {
      engine::Log::Info("PauseApp True");
      // Saved only by the first pause. If show 1 pauses at time scale 1 and show 2 pauses on top,
      // saving again would store 0 and leave the game frozen. As it is, show 1's resume is ignored
      // and show 2's brings back 1.
      if (g_pause.owner == 0) {
        g_pause.timeScale = engine::Time::timeScale;
        g_pause.audioPaused = engine::AudioListener::pause;
      }
      g_pause.owner = owner;  // a newer show on top holds the pause from now on
      engine::AudioListener::pause = true;
      engine::Time::timeScale = 0;
      return;
    }
    if (g_pause.owner != owner) return;  // another show's pause, or none
    engine::Log::Info("PauseApp False");
    engine::Time::timeScale = g_pause.timeScale;
    engine::AudioListener::pause = g_pause.audioPaused;
    g_pause.owner = 0;
  });
}

// Pacing -----------------------------------------------------------------------------------------

namespace {
// True from the show request until after the close. The block ends only when a later full-screen
// status, such as a load request or a failure, replaces the last event.
bool BlocksPacing() {
  if (!IsFullScreen(AdsManager::LastAdType)) return false;
  switch (AdsManager::LastAdEvent) {
    case AdEvent::ShowRequest:
    case AdEvent::Show:
    case AdEvent::ShowSuccess:
    case AdEvent::Close:
      return true;
    default:
      return false;
  }
}

// Writes its result into the caller's static, which keeps the latest answer. Elapsed time is cut
// to whole seconds before comparing: with a threshold of 15.5, 15.9 seconds counts as 15 and is
// refused, and 16.0 passes. The log line shows the uncut time.
bool Paced(const char* linePrefix, float threshold, bool& answer) {
  answer = false;
  const double exact = engine::Clock::SteadySeconds() - AdsManager::lastTimeShowAd;
  const double elapsed = std::trunc(exact);  // whole seconds
  if (!BlocksPacing()) answer = threshold <= elapsed;
  engine::Log::Warning(std::string(linePrefix) + ads_text::TrueFalse(answer) +
                       " - totalTimePlay: " + ads_text::Fixed(exact, 1) +
                       " - timePlayToShowAds: " + ads_text::Number(threshold) + " is " +
                       engine::EnumName(AdsManager::LastAdType) + " is " +
                       engine::EnumName(AdsManager::LastAdEvent) + " --> return " +
                       ads_text::TRUEFALSE(answer));
  return answer;
}
}  // namespace

bool AdsManager::IsTimeToShowAds() {
  ::UserData* user = UserData();
  ::GameConfig* config = GameConfig();
  // Without records nothing is recomputed and the last stored answer is returned, which is true at
  // the start of a run.
  if (user && config) {
    // The second setting is added once per watched ad, at most twice. With 15 and -5, the
    // threshold is 15, then 10, then 5 from the second ad on; a positive value lengthens the wait
    // instead.
    const float threshold =
        config->timePlayToShowAd() + config->timePlayToShowAdReduce() *
                                         static_cast<float>(std::min<int64_t>(user->adTotal(), 2));
    Paced("[AdsManager] ----------------> timePlayToShowAds: ", threshold, isTimeToShowAds);
  }
  return isTimeToShowAds;
}

bool AdsManager::IsTimeToShowAdOpen() {
  ::UserData* user = UserData();
  ::GameConfig* config = GameConfig();
  // Has no per-ad term, but measures from the same lastTimeShowAd, so a recently closed
  // interstitial also holds back an app-open ad.
  if (user && config)
    Paced("[AdsManager] ----------------> isTimeToShowAdOpen:  ", config->timePlayToShowOpenAd(),
          isTimeToShowAdOpen);
  return isTimeToShowAdOpen;
}

// Readiness, rewards, logging --------------------------------------------------------------------

bool AdsManager::RewardIsReady() {
  // One ready network is enough, whether or not the settings list it. Each helper is tested first
  // because it may not be linked.
  if (!instance) return false;
  return (instance->iron && instance->iron->RewardIsReady()) ||
         (instance->max && instance->max->RewardIsReady()) ||
         (instance->admob && instance->admob->RewardIsReady());
}

bool AdsManager::InterIsReady() {
  if (!instance) return false;
  return (instance->iron && instance->iron->InterIsReady()) ||
         (instance->max && instance->max->InterIsReady()) ||
         (instance->admob && instance->admob->InterIsReady());
}

int AdsManager::SoftCurrencyByReward() { return DataManager::SoftCurrencyByReward(); }

std::string AdsManager::InternetStatus() {
  // Uses the stored reading from Start or the latest full-screen request, not a fresh query.
  switch (internetStatus) {
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
      return "Wifi";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
      return "Carrier";
    default:
      return "None";
  }
}

bool AdsManager::IsDebug() { return instance && instance->isDebug; }

void AdsManager::SetIsDebug(bool on) {
  // Without a facade the value is dropped; Start later takes the state from DebugMode.
  if (instance) instance->isDebug = on;
}

void AdsManager::Log(const std::string& text) {
  // IsDebug is false without a facade, so such lines are lost until one exists.
  if (IsDebug()) engine::Log::Info(text);
}

void AdsManager::LogWarning(const std::string& text) {
  if (IsDebug()) engine::Log::Warning(text);
}

void AdsManager::LogError(const std::string& text) { engine::Log::Error(text); }

void AdsManager::LogException(const std::exception& e) {
  engine::Log::Exception(std::string("[AdsManager] ") + e.what());
}

ENGINE_COMPONENT(AdsManager, iron, max, admob, isDebug, parentTransform);
