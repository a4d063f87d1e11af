// Helpers of the ads tests: a loaded run with the dispatcher, the data manager, analytics on,
// the consent component and the facade from its resource object; settings with test unit ids;
// a caller that records what its result callback heard and grants rewards on ShowSuccess only.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"
#include "ads/ump.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/main_thread_dispatcher.h"
#include "services/firebase_manager.h"

namespace ads_test {

namespace sdk = engine::sdk;

struct RunOptions {
  std::vector<AdMediation> networks = {AdMediation::ADMOB};
  std::vector<std::string> interIds = {"inter-1"};
  std::vector<std::string> rewardIds = {"reward-1"};
  std::vector<std::string> rewardInterIds = {"rinter-1"};
  float ratioInterPerReward = 0;  // off unless a test wants the switch
  bool analytics = true;
};

// Runs the routine on host until it ends (or timeout seconds pass); whether it ended.
inline bool RunToEnd(engine::testing::World& w, engine::Behaviour* host, engine::Routine r,
                     float timeout = 30) {
  engine::RoutineHandle h = host->StartRoutine(std::move(r));
  w.WaitUntil([&] { return !h.running(); }, timeout);
  return !h.running();
}

inline AdsSettings TestSettings(const RunOptions& o) {
  AdsSettings s = *AdsSettings::LoadOrThrow();
  s.adsNetWork = o.networks;
  s.ratioInterPerReward = o.ratioInterPerReward;
  s.useAdmobTestAdUnitId = false;
  s.ADMOB_Android.interIds = o.interIds;
  s.ADMOB_Android.rewardIds = o.rewardIds;
  s.ADMOB_Android.rewardInterIds = o.rewardInterIds;
  return s;
}

// The game's services as the start-up leaves them, and the facade.
inline void StartRun(engine::testing::World& w, const RunOptions& o = {}) {
  engine::GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>()->bundleVersion = 42;
  w.Frames(1);
  ASSERT_TRUE(DataManager::IsLoaded());
  auto* fm = engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
  if (o.analytics) {
    ASSERT_TRUE(RunToEnd(w, fm, FirebaseManager::DoCheckStatus({}, 2.5f)));
    ASSERT_TRUE(FirebaseManager::IsReady());
  }
  engine::GameObject::Create("UMP")->AddComponent<UMP>();
  AdsManager::SetSettingsAds(std::make_shared<AdsSettings>(TestSettings(o)));
  AdsManager::CheckInstance();
  w.Frames(1);
  ASSERT_TRUE(AdsManager::instance);
  engine::Log::ClearCaptured();
}

inline bool GatherConsent(engine::testing::World& w, bool reset = false) {
  return RunToEnd(w, UMP::instance.get(), UMP::DOGatherConsent(reset));
}

// Consent given, the facade's networks started (AdMob as the default network loads).
inline void StartAds(engine::testing::World& w) {
  ASSERT_TRUE(GatherConsent(w));
  ASSERT_TRUE(UMP::CanRequestAds());
  ASSERT_TRUE(RunToEnd(w, AdsManager::instance.get(), AdsManager::DOInit(false)));
  w.Frames(3);
}

inline AdmobHelper& Admob() { return *AdsManager::ADMOB(); }

// A game caller: what its callback heard, and the rewards it granted (ShowSuccess only).
struct Caller {
  std::shared_ptr<std::vector<std::pair<AdEvent, AdType>>> heard =
      std::make_shared<std::vector<std::pair<AdEvent, AdType>>>();
  std::shared_ptr<int> rewards = std::make_shared<int>(0);
  AdResultCallback cb() const {
    auto h = heard;
    auto r = rewards;
    return [h, r](AdEvent e, AdType t) {
      h->emplace_back(e, t);
      if (e == AdEvent::ShowSuccess) ++*r;
    };
  }
  std::vector<AdEvent> events() const {
    std::vector<AdEvent> out;
    for (auto& [e, t] : *heard) out.push_back(e);
    return out;
  }
};

inline std::vector<std::string> Sent(const std::string& prefix = "") {
  std::vector<std::string> names;
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents())
    if (e.name.rfind(prefix, 0) == 0) names.push_back(e.name);
  return names;
}

inline bool WasSent(const std::string& name) {
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents())
    if (e.name == name) return true;
  return false;
}

inline const sdk::firebase::LoggedEvent* LastSent(const std::string& name) {
  static sdk::firebase::LoggedEvent found;
  bool any = false;
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents())
    if (e.name == name) {
      found = e;
      any = true;
    }
  return any ? &found : nullptr;
}

inline std::string Param(const sdk::firebase::LoggedEvent* e, const std::string& key) {
  if (!e) return "<no event>";
  const sdk::firebase::Parameter* p = e->Find(key);
  return p ? p->ValueText() : "<none>";
}

// Every ad request the stand-in recorded was made while consent allowed it.
inline ::testing::AssertionResult NoRequestWithoutConsent() {
  for (const auto& c : sdk::Recorder::Calls("admob"))
    if (c.consentAllowed && !*c.consentAllowed)
      return ::testing::AssertionFailure()
             << c.operation << " " << c.Arg("adUnitId") << " without consent\n"
             << sdk::Recorder::Dump();
  return ::testing::AssertionSuccess();
}

// Every event the analytics service took has a normalised name of at most 32 characters.
inline ::testing::AssertionResult NamesNormalised() {
  static const std::regex kName("^[a-z0-9_]{1,32}$");
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents())
    if (!std::regex_match(e.name, kName))
      return ::testing::AssertionFailure() << "event name \"" << e.name << "\"";
  return ::testing::AssertionSuccess();
}

inline int Loads(const std::string& operation, const std::string& unit = "") {
  int n = 0;
  for (const auto& c : sdk::Recorder::Calls("admob", operation))
    if (unit.empty() || c.Arg("adUnitId") == unit) ++n;
  return n;
}

}  // namespace ads_test
