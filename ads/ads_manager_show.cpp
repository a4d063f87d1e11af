// The game's two show entries: their gates, then a fallback chain over the networks. The chains
// are one table: for each entry format and default network, the steps tried in order (whose
// ready ad, the log line, the fallback event), and what happens when nothing was ready.
#include <algorithm>
#include <stdexcept>

#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"
#include "ads/ump.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "foundation/data_manager.h"
#include "foundation/main_thread_dispatcher.h"

namespace {

enum class Level { Message, Warning };

// One step: the network and format whose ready ad is shown.
struct Step {
  AdMediation network;
  AdType format;    // Inter, Reward or RewardInter
  bool ownNetwork;  // the default network: skipped while TestForceBackup is on
  // Skipped unless AdsManager::interToReward is on, which ShowInterstitial refreshes from the
  // configuration. Only the last step of each interstitial chain sets it, letting a rewarded ad
  // stand in for a missing interstitial.
  bool needsInterToReward;
  Level level;
  const char* line;    // nullptr: the step logs nothing
  const char* suffix;  // nullptr: no fallback event
};

// Nothing was ready. A backup network (ironSource, MAX) first shows its own ad, which fails
// visibly; AdMob as the default network tries its own show again at the end.
struct NotAvailable {
  const char* line;         // backup networks: before their failing show
  // Null in the rewarded and AdMob chains, which turns the still-loading check in NothingReady off
  // for them.
  const char* loadingLine;  // the default network's interstitial is still loading
  const char* initLine;     // AdMob is started for the entry's own format
  const char* initRewardInterLine;
  const char* resetLine;  // consent is missing: a new gathering with reset
  const char* retryLine;  // AdMob: the show is tried again
};

// Entry and network together are the key RunChain searches for. The order of steps is the
// priority: the first one that passes the filters and is ready gets shown.
struct Chain {
  AdType entry;
  AdMediation network;
  std::vector<Step> steps;
  NotAvailable none;
};

using M = AdMediation;
using T = AdType;
constexpr Level W = Level::Warning;

// Built on the first call and shared afterwards. Rows are filled by position, so a new field in
// Step or NotAvailable must keep the order here. With ironSource as default, an interstitial tries
// ironSource, MAX, AdMob's interstitial, AdMob's rewarded interstitial and finally ironSource's
// rewarded ad. The AdMob chains leave ownNetwork false, so TestForceBackup does not skip their
// first step.
const std::vector<Chain>& Chains() {
  static const std::vector<Chain> table = {
      {T::Inter,
       M::IRON,
       {{M::IRON, T::Inter, true, false, Level::Message, "[AdsManager] ShowInterstitial IRON Show",
         nullptr},
        {M::MAX, T::Inter, false, false, W, "[AdsManager] ShowInterstitial IRON --> MAX Show",
         "_iron_max"},
        {M::ADMOB, T::Inter, false, false, W,
         "[AdsManager] ShowInterstitial IRON --> ADMOB Show Inter", "_iron_admob_inter"},
        {M::ADMOB, T::RewardInter, false, false, W,
         "[AdsManager] ShowInterstitial IRON --> ADMOB Show Reward Inter",
         "_iron_admob_reward_inter"},
        {M::IRON, T::Reward, false, true, W, "[AdsManager] ShowInterstitial IRON --> IRON Reward",
         "_Reward"}},
       {"[AdsManager] ShowInterstitial IRON --> NOT AVAIABLE --> Try init AdUseBackup",
        "[AdsManager] ShowInterstitial IRON Inter --> IS LOADING",
        "[AdsManager] ShowInterstitial IRON --> NOT AVAIABLE --> ADMOB Init Inter",
        "[AdsManager] ShowInterstitial IRON --> NOT AVAIABLE --> ADMOB Init InterReward",
        "[AdsManager] ShowInterstitial IRON --> ADMOB --> CanRequestAds: FALSE --> RESET",
        nullptr}},
      {T::Inter,
       M::MAX,
       {{M::MAX, T::Inter, true, false, Level::Message, "[AdsManager] ShowInterstitial MAX Show",
         nullptr},
        {M::IRON, T::Inter, false, false, W, "[AdsManager] ShowInterstitial MAX --> IRON Show",
         "_max_iron"},
        {M::ADMOB, T::Inter, false, false, W, "[AdsManager] ShowInterstitial MAX --> ADMOB Show",
         "_max_admob_inter"},
        {M::ADMOB, T::RewardInter, false, false, W,
         "[AdsManager] ShowInterstitial MAX --> ADMOB Show", "_max_admob_reward_inter"},
        {M::MAX, T::Reward, false, true, W, "[AdsManager] ShowInterstitial MAX --> MAX Reward",
         "_Reward"}},
       {"[AdsManager] ShowInterstitial MAX --> NOT AVAIABLE --> Try init AdUseBackup",
        "[AdsManager] ShowInterstitial MAX Inter --> IS LOADING",
        "[AdsManager] ShowInterstitial MAX --> NOT AVAIABLE --> ADMOB Init Inter",
        "[AdsManager] ShowInterstitial MAX --> NOT AVAIABLE --> ADMOB Init Reward Inter",
        "[AdsManager] ShowInterstitial MAX --> ADMOB --> CanRequestAds: FALSE --> RESET", nullptr}},
      {T::Inter,
       M::ADMOB,
       {{M::ADMOB, T::Inter, false, false, W, "[AdsManager] ShowInterstitial ADMOB show", nullptr},
        {M::ADMOB, T::RewardInter, false, false, W,
         "[AdsManager] ShowInterstitial ADMOB --> ADMOB Show", "_admob_reward_inter"},
        {M::ADMOB, T::Reward, false, true, W,
         "[AdsManager] ShowInterstitial ADMOB Inter --> ADMOB Reward", "_Reward"}},
       {nullptr, nullptr,
        "[AdsManager] ShowInterstitial ADMOB --> NOT AVAIABLE --> ADMOB Init Inter",
        "[AdsManager] ShowInterstitial ADMOB --> NOT AVAIABLE --> ADMOB Init Reward Inter",
        "[AdsManager] ShowInterstitial ADMOB --> CanRequestAds: FALSE --> RESET",
        "[AdsManager] ShowInterstitial ADMOB Inter --> NOT AVAIABLE --> Try call show again"}},
      {T::Reward,
       M::IRON,
       {{M::IRON, T::Reward, true, false, W, nullptr, nullptr},
        {M::MAX, T::Reward, false, false, W, "[AdsManager] ShowVideoReward IRON --> MAX",
         "_iron_max"},
        {M::ADMOB, T::Reward, false, false, W, "[AdsManager] ShowVideoReward IRON --> ADMOB",
         "_iron_admob_reward"},
        {M::ADMOB, T::RewardInter, false, false, W, "[AdsManager] ShowVideoReward IRON --> ADMOB",
         "_iron_admob_reward_inter"}},
       {"[AdsManager] ShowVideoReward IRON --> NOT AVAIABLE --> Try init AdUseBackup", nullptr,
        "[AdsManager] ShowVideoReward IRON --> NOT AVAIABLE --> ADMOB Init Reward",
        "[AdsManager] ShowVideoReward IRON --> NOT AVAIABLE --> ADMOB Init Reward Inter",
        "[AdsManager] ShowVideoReward IRON --> ADMOB --> CanRequestAds: FALSE --> RESET", nullptr}},
      {T::Reward,
       M::MAX,
       {{M::MAX, T::Reward, true, false, W, nullptr, nullptr},
        {M::IRON, T::Reward, false, false, W, "[AdsManager] ShowVideoReward MAX --> IRON",
         "_max_iron"},
        {M::ADMOB, T::Reward, false, false, W, "[AdsManager] ShowVideoReward MAX --> ADMOB",
         "_max_admob_reward"},
        {M::ADMOB, T::RewardInter, false, false, W,
         "[AdsManager] ShowVideoReward MAX --> ADMOB RewardInter", "_max_admob_reward_inter"}},
       {"[AdsManager] ShowVideoReward MAX Inter --> NOT AVAIABLE --> Try init AdUseBackup", nullptr,
        "[AdsManager] ShowVideoReward MAX --> NOT AVAIABLE --> ADMOB Init Reward",
        "[AdsManager] ShowVideoReward MAX --> NOT AVAIABLE --> ADMOB Init Reward Inter",
        "[AdsManager] ShowVideoReward MAX --> ADMOB --> CanRequestAds: FALSE --> RESET", nullptr}},
      {T::Reward,
       M::ADMOB,
       {{M::ADMOB, T::Reward, false, false, W, "[AdsManager] ShowVideoReward ADMOB Show", nullptr},
        {M::ADMOB, T::RewardInter, false, false, W,
         "[AdsManager] ShowVideoReward ADMOB --> ADMOB RewardInter", "_admob_reward_inter"}},
       {nullptr, nullptr,
        "[AdsManager] ShowVideoReward ADMOB --> NOT AVAIABLE --> ADMOB Init Reward",
        "[AdsManager] ShowVideoReward ADMOB --> NOT AVAIABLE --> ADMOB Init Reward Inter",
        "[AdsManager] ShowVideoReward ADMOB --> CanRequestAds: FALSE --> RESET",
        "[AdsManager] ShowVideoReward ADMOB --> NOT AVAIABLE --> Try call show again"}},
  };
  return table;
}

void Write(Level level, const std::string& line) {
  if (level == Level::Message)
    engine::Log::Info(line);
  else
    engine::Log::Warning(line);
}

bool Listed(AdMediation m) {
  const auto& list = AdsManager::AdsNetwork();
  return std::find(list.begin(), list.end(), m) != list.end();
}

// A missing facade or helper counts as not ready, so the chain moves on instead of failing. For
// ironSource and MAX every format other than Inter asks for the rewarded ad; AdMob alone
// distinguishes the rewarded interstitial.
bool Ready(AdMediation network, AdType format) {
  AdsManager* facade = AdsManager::instance.get();
  if (!facade) return false;
  switch (network) {
    case AdMediation::IRON:
      return facade->iron && (format == AdType::Inter ? facade->iron->InterIsReady()
                                                      : facade->iron->RewardIsReady());
    case AdMediation::MAX:
      return facade->max &&
             (format == AdType::Inter ? facade->max->InterIsReady() : facade->max->RewardIsReady());
    case AdMediation::ADMOB:
      if (!facade->admob) return false;
      if (format == AdType::Inter) return facade->admob->InterIsReady();
      if (format == AdType::Reward) return facade->admob->RewardIsReady();
      return facade->admob->RewardInterIsReady();
    default:
      return false;
  }
}

// The ironSource and MAX helpers answer without touching their statuses; the facade reports
// how their show ended, so the last full-screen status never stays at ShowRequest.
AdResultCallback Reporting(AdMediation network, const std::string& placement,
                           const std::string& item, AdResultCallback onSuccess) {
  // The flag is shared because copies of the callback must agree on whether the end was already
  // reported. Only the first terminal event is written as status: with ShowSuccess followed by
  // Close, ShowSuccess is recorded and Close is not, yet the game's callback receives both.
  auto reported = std::make_shared<bool>(false);
  return [network, placement, item, onSuccess, reported](AdEvent e, AdType t) {
    const bool terminal = e == AdEvent::ShowFailed || e == AdEvent::ShowNotAvailable ||
                          e == AdEvent::ShowSuccess || e == AdEvent::Close ||
                          e == AdEvent::LoadNotAvaiable || e == AdEvent::Exception;
    if (terminal && !*reported) {
      *reported = true;
      // Written before the game's callback runs, so a callback that at once asks for another ad is
      // not held up by the old ShowRequest.
      AdsManager::SetStatus(t, e, placement, item, network, "");
    }
    CallResult(onSuccess, e, t);
  };
}

// Starts the show without testing readiness; NothingReady relies on that to get a visible failure.
// A missing facade or helper throws, and the catch blocks of the two public entries turn that into
// a result for the game.
void Show(AdMediation network, AdType format, const AdResultCallback& onSuccess,
          const std::string& placement, const std::string& item) {
  AdsManager* facade = AdsManager::instance.get();
  if (!facade) throw std::runtime_error("[AdsManager] no facade to show with");
  switch (network) {
    case AdMediation::IRON:
      if (!facade->iron) throw std::runtime_error("[AdsManager] no IronHelper");
      if (format == AdType::Inter)
        facade->iron->ShowInterstitial(Reporting(network, placement, item, onSuccess), placement,
                                       item);
      else
        facade->iron->ShowVideoRewarded(Reporting(network, placement, item, onSuccess), placement,
                                        item);
      return;
    case AdMediation::MAX:
      if (!facade->max) throw std::runtime_error("[AdsManager] no MaxHelper");
      if (format == AdType::Inter)
        facade->max->ShowInterstitial(Reporting(network, placement, item, onSuccess), placement,
                                      item);
      else
        facade->max->ShowVideoRewarded(Reporting(network, placement, item, onSuccess), placement,
                                       item);
      return;
    // AdMob's shows are routines started on the helper, so this call returns without waiting for
    // the ad to end. The callback goes in unwrapped, since Reporting serves the two other
    // networks.
    default: {
      AdmobHelper* a = facade->admob.get();
      if (!a) throw std::runtime_error("[AdsManager] no AdmobHelper");
      if (format == AdType::Inter)
        a->StartRoutine(a->InterShow(onSuccess, placement, item));
      else if (format == AdType::Reward)
        a->StartRoutine(a->RewardShow(onSuccess, placement, item));
      else
        a->StartRoutine(a->RewardInterShow(onSuccess, placement, item));
      return;
    }
  }
}

// Consent gathering is a routine, and its callers are plain functions that cannot await it, so it
// is queued on the dispatcher and the present request goes on without its outcome.
void QueueConsentReset() { MainThreadDispatcher::Enqueue(UMP::DOGatherConsent(true)); }

// Answers the present request with a show on the default network, and prepares AdMob so that a
// later request may find an ad. At most one thing is prepared per call: a consent reset, the
// entry's own AdMob format or the rewarded interstitial.
void NothingReady(const Chain& chain, const AdResultCallback& onSuccess,
                  const std::string& placement, const std::string& item) {
  ::GameConfig* config = AdsManager::GameConfig();
  AdmobHelper* a = AdsManager::ADMOB();
  const bool inter = chain.entry == AdType::Inter;
  // Tells whether AdMob's format matching the entry has been started before. Without a helper both
  // flags are false.
  const bool ownInit = a && (inter ? a->IsInitInter : a->IsInitReward);
  const bool rewardInterInit = a && a->IsInitRewardInter;
  const AdsManager::AdmobFormat own =
      inter ? AdsManager::AdmobFormat::Inter : AdsManager::AdmobFormat::Reward;
  const NotAvailable& n = chain.none;

  if (chain.network != AdMediation::ADMOB) {
    engine::Log::Warning(n.line);
    Show(chain.network, chain.entry, onSuccess, placement, item);
    AdsManager* facade = AdsManager::instance.get();
    // Read after the show above, so it includes any change that show made to the status. Both
    // kinds of entry read interStatus, but it counts only where loadingLine is set.
    const AdEvent loading =
        chain.network == AdMediation::IRON
            ? (facade && facade->iron ? facade->iron->interStatus : AdEvent::None)
            : (facade && facade->max ? facade->max->interStatus : AdEvent::None);
    // The default network's interstitial is already on its way, so neither consent nor an AdMob
    // backup is touched for this request.
    if (n.loadingLine && loading == AdEvent::LoadRequest) {
      engine::Log::Warning(n.loadingLine);
      return;
    }
    if (!UMP::CanRequestAds()) {
      engine::Log::Warning(n.resetLine);
      QueueConsentReset();
      return;
    }
    // The formats are started one request at a time. With both backup switches on and AdMob
    // listed, the first miss queues the entry's own format; a later miss, once that one is marked
    // as started, queues the rewarded interstitial. With adUseBackup off, the second branch can be
    // taken straight away.
    if (config->adUseBackup && Listed(AdMediation::ADMOB) && !ownInit) {
      engine::Log::Warning(n.initLine);
      AdsManager::QueueAdmobInit(own);
    } else if (config->adUseBackupRewardInter && Listed(AdMediation::ADMOB) && !rewardInterInit) {
      engine::Log::Warning(n.initRewardInterLine);
      AdsManager::QueueAdmobInit(AdsManager::AdmobFormat::RewardInter);
    }
    return;
  }

  // As the default network AdMob needs neither adUseBackup nor a place in the network list to
  // start its own format; only the rewarded interstitial still depends on its switch.
  if (!UMP::CanRequestAds()) {
    engine::Log::Warning(n.resetLine);
    QueueConsentReset();
  } else if (!ownInit) {
    engine::Log::Warning(n.initLine);
    AdsManager::QueueAdmobInit(own);
  } else if (config->adUseBackupRewardInter && !rewardInterInit) {
    engine::Log::Warning(n.initRewardInterLine);
    AdsManager::QueueAdmobInit(AdsManager::AdmobFormat::RewardInter);
  }
  engine::Log::Warning(n.retryLine);
  // Runs after each of the branches above, even when consent is missing, because the caller's
  // result comes from this show.
  Show(AdMediation::ADMOB, chain.entry, onSuccess, placement, item);
}

// False when the default network has no chain.
bool RunChain(AdType entry, AdMediation network, const AdResultCallback& onSuccess,
              const std::string& placement, const std::string& item) {
  const auto& chains = Chains();
  auto chain = std::find_if(chains.begin(), chains.end(), [&](const Chain& c) {
    return c.entry == entry && c.network == network;
  });
  if (chain == chains.end()) return false;
  const std::string entryName = entry == AdType::Inter ? "Inter" : "Reward";
  for (const Step& step : chain->steps) {
    // The filters run from settings to readiness. With TestForceBackup on, a ready ironSource ad
    // is passed over in its own chain, so the backups behind it can be tried.
    if (step.ownNetwork && AdsManager::TestForceBackup) continue;
    if (step.needsInterToReward && !AdsManager::interToReward) continue;
    // A backup must be in the network list, while the default network is used even if it is not
    // listed.
    if (step.network != network && !Listed(step.network)) continue;
    if (!Ready(step.network, step.format)) continue;
    if (step.line) Write(step.level, step.line);
    // A null suffix marks the default network's plain show, which is no fallback. Otherwise the
    // event name is joined from the parts: an interstitial that moves from ironSource to MAX logs
    // ad_Inter_iron_max.
    if (step.suffix)
      AdsManager::LogEvent(
          AdType::Inter, "ad_" + entryName + step.suffix,
          AdsManager::ParamsBase(AdType::Inter, placement, item, step.network, "none"));
    Show(step.network, step.format, onSuccess, placement, item);
    return true;
  }
  // True from here on means that a chain took the request, not that an ad appeared; the outcome
  // reaches the game through onSuccess.
  NothingReady(*chain, onSuccess, placement, item);
  return true;
}

std::string OrDefault(const std::string& s) { return s.empty() ? "default" : s; }

// This and MaxReady only feed the log lines of the two entries; the choice of an ad goes through
// Ready. The argument is true for the interstitial and false for the rewarded ad.
bool IronReady(bool inter) {
  AdsManager* f = AdsManager::instance.get();
  return f && f->iron && (inter ? f->iron->InterIsReady() : f->iron->RewardIsReady());
}
bool MaxReady(bool inter) {
  AdsManager* f = AdsManager::instance.get();
  return f && f->max && (inter ? f->max->InterIsReady() : f->max->RewardIsReady());
}

}  // namespace

// Passes the review, level, pacing and ratio gates in that order, then runs the chain for the
// default network. Despite its name, onSuccess also receives refusals and failures, so callers
// must look at the event.
void AdsManager::ShowInterstitial(AdResultCallback onSuccess, const std::string& placementName,
                                  const std::string& itemName, bool forceToShow) {
  // Set once ShowRequest has been written. The catch block writes a failed status only then, so an
  // error in the gates does not overwrite the status of an earlier ad.
  bool announced = false;
  try {
    CheckInstance();
    // Called on each show so that a game that never initialised still starts the networks; once
    // IsInit is set, the routine ends at once.
    Init(true);
    interToReward = GameConfig()->forceInterToReward;
    AdmobHelper* a = ADMOB();
    engine::Log::Warning(ads_text::Fill(
        "[AdsManager] ShowInterstitial IRON {0} MAX {1} ADMOB {2} ADMOB InterReward {3} "
        "LastAdEvent {4} Placement {5} Item {6}",
        {ads_text::TrueFalse(IronReady(true)), ads_text::TrueFalse(MaxReady(true)),
         ads_text::TrueFalse(a && a->InterIsReady()),
         ads_text::TrueFalse(a && a->RewardInterIsReady()), engine::EnumName(LastAdEvent),
         placementName, itemName}));
    // Stands before the forceToShow test, so a forced show is refused during review as well.
    if (DataManager::InReview()) {
      CallResult(onSuccess, AdEvent::ShowNotTime, AdType::Inter);
      return;
    }
    // Forcing skips the level and pacing gates only. The level gate is inclusive: with a threshold
    // of 5, a total of 4 gets ShowNotTime and a total of 5 passes.
    if (!forceToShow) {
      const int total = UserData()->totalComplete;
      const int threshold = GameConfig()->adShowFromLevel();
      if (total < threshold) {
        engine::Log::Warning("[AdsManager] ----------------> totalComplete/adShowFromLevel " +
                             std::to_string(total) + "/" + std::to_string(threshold) +
                             " --> return FALSE --> Please make sure UserData.totalComplete >= "
                             "GameConfig.adShowFromLevel");
        CallResult(onSuccess, AdEvent::ShowNotTime, AdType::Inter);
        return;
      }
      if (!IsTimeToShowAds()) {
        CallResult(onSuccess, AdEvent::ShowNotTime, AdType::Inter);
        return;
      }
    }
    const double ratio = SettingsAds().ratioInterPerReward;
    // Adding 1 to the rewarded count avoids a division by zero, and 0.001 lifts an exact multiple
    // just over the limit. With a ratio of 3, three interstitials and no rewarded ad give 3.001,
    // so a rewarded ad is shown; after its success the quotient is about 1.5, and the next switch
    // comes at six interstitials. A ratio of 0 or less turns this off.
    const double quotient = (TotalInterSuccess + 0.001) / (TotalRewardSuccess + 1.0);
    if (ratio > 0 && quotient >= ratio) {
      Log("[AdsManager] ShowInterstitial RatioInterPerReward " + ads_text::Number(quotient) + "/" +
          ads_text::Number(SettingsAds().ratioInterPerReward));
      // This must happen before ShowRequest is written below, because ShowVideoReward refuses
      // while the last status is ShowRequest. The game then gets its result from the rewarded
      // entry.
      ShowVideoReward(onSuccess, placementName, itemName);
      return;
    }
    const AdMediation network = DefaultMediation();
    SetStatus(AdType::Inter, AdEvent::ShowRequest, placementName, itemName, network, "");
    announced = true;
    const std::string placement = OrDefault(placementName);
    const std::string item = OrDefault(itemName);
    // False only when the table has no row for this network, as with NONE. A chain in which
    // nothing was ready still returns true.
    if (!RunChain(AdType::Inter, network, onSuccess, placement, item)) {
      engine::Log::Error(
          "[AdsManager] ShowInterstitial Show --> NOT AVAIABLE ------------------------------");
      CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::Inter);
      SetStatus(AdType::Inter, AdEvent::ShowNotAvailable, placement, item, network, "");
    }
  } catch (...) {
    engine::LogCaughtException("[AdsManager] ShowInterstitial", std::current_exception());
    CallResult(onSuccess, AdEvent::ShowFailed, AdType::Inter);
    if (announced)
      engine::Guarded("[AdsManager] ShowInterstitial", [&] {
        SetStatus(AdType::Inter, AdEvent::ShowFailed, OrDefault(placementName), OrDefault(itemName),
                  DefaultMediation(), "");
      });
  }
}

// Has no review, level or pacing gate of its own; what can refuse it is a missing facade or an ad
// already under way.
void AdsManager::ShowVideoReward(AdResultCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName) {
  bool announced = false;
  try {
    if (!instance) {
      engine::Log::Error(
          "[AdsManager] could not find the AdsManager object. Please ensure you have added the "
          "AdsManager object to your scene.");
      CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
      return;
    }
    Init(true);
    // Blocks a second request while one is pending or a rewarded format is on screen. A last
    // status of Show for an interstitial does not block.
    if (LastAdEvent == AdEvent::ShowRequest ||
        (LastAdEvent == AdEvent::Show &&
         (LastAdType == AdType::Reward || LastAdType == AdType::RewardInter))) {
      engine::Log::Warning("[AdsManager] ShowVideoReward - is ShowRequest --> RETURN");
      CallResult(onSuccess, AdEvent::ShowNotTime, AdType::Reward);
      return;
    }
    AdmobHelper* a = ADMOB();
    engine::Log::Warning(ads_text::Fill(
        "[AdsManager] ShowVideoReward IRON {0} MAX {1} ADMOB Reward {2} ADMOB InterReward {3} "
        "LastAdEvent {4} Placement {5} Item {6}",
        {ads_text::TrueFalse(IronReady(false)), ads_text::TrueFalse(MaxReady(false)),
         ads_text::TrueFalse(a && a->RewardIsReady()),
         ads_text::TrueFalse(a && a->RewardInterIsReady()), engine::EnumName(LastAdEvent),
         placementName, itemName}));
    const AdMediation network = DefaultMediation();
    // From here further rewarded requests are refused until another status replaces ShowRequest,
    // so each path below has to end in a new status.
    SetStatus(AdType::Reward, AdEvent::ShowRequest, placementName, itemName, network, "");
    announced = true;
    const std::string placement = OrDefault(placementName);
    const std::string item = OrDefault(itemName);
    if (!RunChain(AdType::Reward, network, onSuccess, placement, item)) {
      engine::Log::Error(
          "[AdsManager] ShowVideoReward --> NOT AVAIABLE ------------------------------");
      SetStatus(AdType::Reward, AdEvent::ShowNotAvailable, placement, item, network, "");
      CallResult(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
    }
  } catch (...) {
    // Failures here reach the game as Exception, where ShowInterstitial uses ShowFailed. The
    // status is again written only if the request was announced, which releases the block on later
    // requests.
    engine::LogCaughtException("[AdsManager] ShowVideoReward", std::current_exception());
    CallResult(onSuccess, AdEvent::Exception, AdType::Reward);
    if (announced)
      engine::Guarded("[AdsManager] ShowVideoReward", [&] {
        SetStatus(AdType::Reward, AdEvent::Exception, OrDefault(placementName), OrDefault(itemName),
                  DefaultMediation(), "");
      });
  }
}
