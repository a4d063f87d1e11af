// Helpers of the placement tests (app-open, opening formats, native ad, banner strips, debug
// panel): a run with the dispatcher and the facade, the consent and SDK states the ads need,
// routines run on a host, and the statuses the facade's funnel heard.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/settings/ad_types.h"
#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/ump/consent_information.h"
#include "engine/testing/world.h"
#include "foundation/main_thread_dispatcher.h"

namespace placements_test {

// "Mrec:LoadRequest" for every status the funnel handled, in order.
class Statuses {
 public:
  Statuses() {
    token_ = AdsManager::OnStateChanged.Add(
        [this](AdType t, AdEvent e, const std::string&, const std::string&) {
          seen.push_back(engine::EnumName(t) + ":" + engine::EnumName(e));
        });
  }
  ~Statuses() { AdsManager::OnStateChanged.Remove(token_); }
  std::vector<std::string> Take() { return std::exchange(seen, {}); }
  std::vector<std::string> seen;

 private:
  int token_ = 0;
};

// A host behaviour for routines under test.
class Host : public engine::Behaviour {};

// A run with the main-thread dispatcher and a bare facade (no network helpers; none at all
// with bareFacade false), ad events on the main thread.
struct AdsRun {
  engine::testing::World w;
  Host* host = nullptr;

  explicit AdsRun(bool bareFacade = true, engine::testing::WorldOptions o = {}) : w(o) {
    engine::GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
    if (bareFacade) engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    host = engine::GameObject::Create("Host")->AddComponent<Host>();
    engine::sdk::admob::MobileAds::SetRaiseAdEventsOnMainThread(true);
  }

  // The consent service answers with status (NotRequired: ads allowed).
  void Consent(engine::sdk::ump::ConsentStatus status) {
    engine::sdk::Script::Edit(
        [status](engine::sdk::ScriptData& s) { s.ump.updates = {{.status = status}}; });
    std::atomic<bool> done{false};  // the consent service answers on its worker
    engine::sdk::ump::ConsentInformation::Update({}, [&done](auto) { done = true; });
    w.WaitUntil([&] { return done.load(); }, 5);
    w.Frames(1);
  }
  void StartSdk() {
    std::atomic<bool> done{false};
    engine::sdk::admob::MobileAds::Initialize([&done](auto) { done = true; });
    w.WaitUntil([&] { return done.load(); }, 5);
  }
  // Consent allows requests and the SDK has started.
  void AllowAds() {
    Consent(engine::sdk::ump::ConsentStatus::NotRequired);
    StartSdk();
  }

  // Runs r on the host until it ends (or timeout seconds pass); the seconds it took.
  double RunToEnd(engine::Routine r, float timeout = 60) {
    const double start = w.simulatedSeconds();
    engine::RoutineHandle h = host->StartRoutine(std::move(r));
    w.WaitUntil([&] { return !h.running(); }, timeout);
    EXPECT_FALSE(h.running()) << "the routine did not end";
    return w.simulatedSeconds() - start;
  }
};

// Ad requests made of the network (loads of any format), with their consent flag.
inline std::vector<engine::sdk::RecordedCall> AdRequests() {
  std::vector<engine::sdk::RecordedCall> out;
  for (auto& c : engine::sdk::Recorder::Calls("admob"))
    if (c.consentAllowed.has_value()) out.push_back(c);
  return out;
}

inline int Count(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (auto& x : v) n += x == s;
  return n;
}

}  // namespace placements_test
