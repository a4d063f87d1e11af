/*
 * Plays the ad network's start from a script and holds the helpers shared by the ad formats.
 * Initialize queues the callback, picks the scripted answer for this start and, after its delay,
 * lets Complete store the status and pass it to the waiting callbacks through DeliverEvent. The
 * helpers in detail pick scripted loads, number responses and choose the thread for events. The
 * init state and the counters are shared under g_mutex, which is released before callbacks are
 * delivered.
 */
#include "engine/sdk/admob/mobile_ads.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/local/local_ads.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_threads.h"
#include "engine/sdk/ump/consent_information.h"

namespace engine::sdk::admob {
namespace {
enum class InitState { NotStarted, Starting, Done };

// Guards the init state, the waiting callbacks and the counters below. g_raiseOnMain is atomic
// instead, so DeliverEvent reads it without this lock.
std::mutex g_mutex;
std::atomic<bool> g_raiseOnMain{false};
InitState g_init = InitState::NotStarted;
int g_starts = 0;  // initialisations started in this run (each takes the next script entry)
std::shared_ptr<const InitializationStatus> g_status;
std::vector<MobileAds::InitCallback> g_waiting;
// Loads asked for so far per ad unit id; the count before a load is its index into the scripted
// loads.
std::map<std::string, int> g_loadsPerUnit;
int g_responses = 0;

// Turns the engine's application pause into the network's app-state notification.
class AppStateWatcher : public Behaviour {
 public:
  void OnApplicationPause(bool paused) override {
    AppStateEventNotifier::AppStateChanged.Invoke(paused ? AppState::Background
                                                         : AppState::Foreground);
  }
};
Ref<GameObject> g_watcher;

// A null status puts the state back to NotStarted, so a later Initialize starts again with the
// next script entry. The callbacks are swapped out under the lock and delivered after it, because
// one that calls IsInitialized or Initialize needs the same mutex.
void Complete(std::shared_ptr<const InitializationStatus> status) {
  std::vector<MobileAds::InitCallback> callbacks;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_init = status ? InitState::Done : InitState::NotStarted;
    g_status = status;
    callbacks.swap(g_waiting);
  }
  for (auto& cb : callbacks) detail::DeliverEvent([cb, status] { cb(status); });
}

// The threads are stopped before g_mutex is taken, because their jobs, such as Complete, take that
// mutex themselves.
ENGINE_STATIC_RESET(sdk_admob, {
  SdkThreads::StopAll();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_raiseOnMain = false;
  g_init = InitState::NotStarted;
  g_starts = 0;
  g_status.reset();
  g_waiting.clear();
  g_loadsPerUnit.clear();
  g_responses = 0;
  g_watcher = nullptr;
  AppStateEventNotifier::AppStateChanged.Clear();
});
}  // namespace

AppStateEventNotifier::AppStateChangedEvent AppStateEventNotifier::AppStateChanged;

std::string ToString(AdapterState s) { return s == AdapterState::Ready ? "Ready" : "NotReady"; }

std::string ToString(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

// Adapters come in name order, since the map is sorted: with A ready and B not, the text is
// "InitializationStatus{A: Ready, B: NotReady}".
std::string InitializationStatus::ToString() const {
  std::string s = "InitializationStatus{";
  bool first = true;
  for (auto& [name, st] : adapters_) {
    s += (first ? "" : ", ") + name + ": " + admob::ToString(st.initializationState);
    first = false;
  }
  return s + "}";
}

// What this call has to do is decided in one step under the lock: answer from the stored status,
// join a start under way, or begin one. Two threads calling together therefore cannot both start
// the network.
void MobileAds::Initialize(InitCallback onInitComplete) {
  std::optional<InitializeAnswer> answer;
  std::string appId;
  std::map<std::string, AdapterStatus> adapters;
  int start = 0;
  bool startNow = false, answerNow = false;
  std::shared_ptr<const InitializationStatus> status;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_init == InitState::Done) {
      answerNow = true;
      status = g_status;
    } else {
      // Queued for the starting call and the joining ones alike; Complete serves them in call
      // order.
      if (onInitComplete) g_waiting.push_back(onInitComplete);
      if (g_init == InitState::NotStarted) {
        g_init = InitState::Starting;
        startNow = true;
        // The first start takes entry 0; a new start after a failed one takes entry 1.
        start = g_starts++;
      }
    }
  }
  Script::Read([&](const ScriptData& s) {
    answer = Script::Pick(s.admob.initialize, start);
    appId = s.admob.appId;
    adapters = s.admob.adapters;
  });
  Recorder::Record("admob", "MobileAds.Initialize",
                   {{"appId", MaskSecret(appId)}, {"starts", startNow ? "true" : "false"}});
  if (answerNow) {
    // The stored status also travels through After and DeliverEvent, so this callback follows the
    // same threading switch as the first completion.
    if (onInitComplete)
      SdkThreads::After(0, [onInitComplete, status] {
        detail::DeliverEvent([onInitComplete, status] { onInitComplete(status); });
      });
    return;
  }
  if (!startNow) return;  // hears the completion of the start under way
  if (!appId.empty()) Log::Info("Ad network stand-in starts with app id " + MaskSecret(appId));
  InitializeAnswer a = answer.value_or(InitializeAnswer{});
  // The state stays Starting and the callbacks stay queued: later calls join them and hear nothing
  // either, until the static reset.
  if (a.never) return;
  // With no scripted adapters the status still lists one ready adapter, so the map is not empty.
  if (adapters.empty()) adapters["MobileAds"] = AdapterStatus{AdapterState::Ready, "", 0};
  SdkThreads::After(a.delay, [a, adapters] {
    Complete(a.withoutStatus ? nullptr : std::make_shared<InitializationStatus>(adapters));
  });
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
  g_raiseOnMain = on;
  Recorder::Record("admob", "MobileAds.SetRaiseAdEventsOnMainThread",
                   {{"on", on ? "true" : "false"}});
}

bool MobileAds::RaiseAdEventsOnMainThread() { return g_raiseOnMain; }

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
  Recorder::Record("admob", "MobileAds.SetiOSAppPauseOnBackground",
                   {{"pause", pause ? "true" : "false"}});
}

// False while a start is under way and after one that ended without a status.
bool MobileAds::IsInitialized() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_init == InitState::Done;
}

float MobileAds::Utils::GetDeviceScale() {
  std::optional<float> scripted;
  Script::Read([&](const ScriptData& s) { scripted = s.admob.deviceScale; });
  return scripted ? *scripted : detail::ScreenScale();
}

// A scripted width is returned as it is, already in density-independent units. Otherwise pixels
// are divided by the scale and rounded down: 1125 pixels at 440 dpi give 1125 / 2.75 = 409.09, so
// 409.
int MobileAds::Utils::GetDeviceSafeWidth() {
  std::optional<int> scripted;
  Script::Read([&](const ScriptData& s) { scripted = s.admob.deviceSafeWidth; });
  if (scripted) return *scripted;
  float width = Screen::safeArea.width > 0 ? Screen::safeArea.width : float(Screen::width);
  return int(std::floor(width / detail::ScreenScale()));
}

// The watcher object is made once, with the first handler added on the main thread.
// DontDestroyOnLoad keeps it through scene changes, which would otherwise end the notifications.
int AppStateEventNotifier::AppStateChangedEvent::Add(Handler h) {
  int token = Event<AppState>::Add(std::move(h));
  if (IsMainThread() && !g_watcher) {
    GameObject* go = GameObject::Create("AppStateEventNotifier");
    go->AddComponent<AppStateWatcher>();
    DontDestroyOnLoad(go);
    g_watcher = go;
  }
  return token;
}

namespace detail {

// Looks for the unit's own script entry, then for "*", then uses the local mode's test ad, and
// last a default answer, so the result is not null. Units sharing "*" still count separately: the
// first load of each takes index 0.
std::shared_ptr<const AdLoadAnswer> NextLoad(const std::string& adUnitId) {
  int n;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    n = g_loadsPerUnit[adUnitId]++;
  }
  std::optional<AdLoadAnswer> a;
  Script::Read([&](const ScriptData& s) {
    auto it = s.admob.units.find(adUnitId);
    if (it == s.admob.units.end()) it = s.admob.units.find("*");
    if (it != s.admob.units.end()) a = Script::Pick(it->second.loads, n);
  });
  if (!a && IsLocal()) {
    // What a test device sees: the ad fills after a moment; native ads vary their texts.
    a.emplace();
    a->delay = local::kFillDelay;
    a->native = local::TestNativeAssets(n);
  }
  return std::make_shared<const AdLoadAnswer>(a.value_or(AdLoadAnswer{}));
}

// Only the two ends are tested, so a blank inside the id passes. The empty test must come first,
// as front() and back() need at least one character.
bool InvalidUnitId(const std::string& id) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return id.empty() || blank(id.front()) || blank(id.back());
}

std::shared_ptr<LoadAdError> InvalidUnitIdError(const std::string& id) {
  return std::make_shared<LoadAdError>(1,
                                       "Invalid request: ad unit id \"" + id + "\" is not valid");
}

// A failed load gets response info too, and so uses up a response number.
std::shared_ptr<LoadAdError> LoadError(const ScriptedError& e, const std::string&) {
  auto err = std::make_shared<LoadAdError>(e.code, e.message);
  err->SetResponseInfo(NewResponse());
  return err;
}

std::shared_ptr<const ResponseInfo> NewResponse() {
  int n;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    n = ++g_responses;
  }
  return std::make_shared<ResponseInfo>(
      ResponseInfo{"standin-response-" + std::to_string(n), "StandInAdapter"});
}

bool ConsentAllows() { return ump::ConsentInformation::CanRequestAds(); }

// The switch is read at delivery, not when the load was asked for, so changing it affects loads
// already under way.
void DeliverEvent(std::function<void()> fn) {
  SdkThreads::Deliver(SdkThreads::AdMob(), g_raiseOnMain, std::move(fn));
}

std::string ExtrasText(const AdRequest& r) {
  std::string s;
  for (auto& [k, v] : r.extras) s += (s.empty() ? "" : ",") + k + "=" + v;
  return s;
}

// A density of 160 dpi is scale 1 and 320 dpi is scale 2. An unknown density gives 1, which keeps
// the division in GetDeviceSafeWidth valid.
float ScreenScale() { return Screen::dpi > 0 ? Screen::dpi / 160.0f : 1.0f; }

// Used when the script names no outcomes for an ad. The order counts, as outcomes are raised in
// list order: the reward comes before the close. Clicks and payments happen only when scripted.
std::vector<AdOutcome> DefaultOutcomes(AdFormat f) {
  std::vector<AdOutcome> o;
  switch (f) {
    case AdFormat::Interstitial:
    case AdFormat::AppOpen:
      o = {{.kind = AdOutcomeKind::Opened},
           {.kind = AdOutcomeKind::Impression},
           {.kind = AdOutcomeKind::Closed}};
      break;
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial:
      o = {{.kind = AdOutcomeKind::Opened},
           {.kind = AdOutcomeKind::Impression},
           {.kind = AdOutcomeKind::Earned},
           {.kind = AdOutcomeKind::Closed}};
      break;
    case AdFormat::Banner:
    case AdFormat::Native:
      o = {{.kind = AdOutcomeKind::Impression}};
      break;
  }
  return o;
}

}  // namespace detail
}  // namespace engine::sdk::admob
