// MobileAds: start of the ad network, its threading switch and device utilities; and the
// app-state notification the network raises when the app moves to the fore- or background.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/sdk/sdk_event.h"

namespace engine::sdk::admob {

enum class AdapterState { NotReady, Ready };
std::string ToString(AdapterState s);

struct AdapterStatus {
  AdapterState initializationState = AdapterState::Ready;
  std::string description;
  int latency = 0;  // milliseconds
};

class InitializationStatus {
 public:
  explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters)
      : adapters_(std::move(adapters)) {}
  const std::map<std::string, AdapterStatus>& GetAdapterStatusMap() const { return adapters_; }
  std::string ToString() const;

 private:
  std::map<std::string, AdapterStatus> adapters_;
};

class MobileAds {
 public:
  using InitCallback = std::function<void(std::shared_ptr<const InitializationStatus>)>;

  // One completion per call: the first call starts the network, calls made while it starts
  // hear the same completion, later ones hear at once. A null status means it failed.
  static void Initialize(InitCallback onInitComplete);
  // Ad events, load and start callbacks then come through the engine's main-thread queue
  // instead of the network's worker thread.
  static void SetRaiseAdEventsOnMainThread(bool on);
  static bool RaiseAdEventsOnMainThread();
  static void SetiOSAppPauseOnBackground(bool pause);  // recorded; nothing to pause here
  static bool IsInitialized();

  class Utils {
   public:
    static float GetDeviceScale();    // pixels per density-independent unit
    static int GetDeviceSafeWidth();  // the safe area's width in density-independent units
  };
};

enum class AppState { Foreground, Background };
std::string ToString(AppState s);

// Raised on the main thread, from the engine's application pause events.
class AppStateEventNotifier {
 public:
  class AppStateChangedEvent : public Event<AppState> {
   public:
    int Add(Handler h);  // also makes sure the engine's pause events are watched
    int operator+=(Handler h) { return Add(std::move(h)); }
    using Event<AppState>::operator-=;
  };
  static AppStateChangedEvent AppStateChanged;
};

}  // namespace engine::sdk::admob
