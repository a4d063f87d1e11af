// Application and Screen: identity, data directory, platform, reachability, links, frame
// rate, pause, focus and quit; the screen's size, DPI and safe area.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Application {
 public:
  static std::string identifier();  // the package identifier
  static std::string version();     // the version text
  static int buildNumber();
  static std::string productName();
  static RuntimePlatform platform;  // a setting: android by default
  static NetworkReachability internetReachability;
  static int targetFrameRate;
  static bool isFocused;
  static bool isPaused;
  static bool isPlaying;
  static bool isEditor() { return false; }

  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& dir);  // created when missing
  // A per-user default: $XDG_DATA_HOME (or ~/.local/share) / the package identifier.
  static std::string DefaultDataPath();

  // Opens http and https links only; anything else is refused and logged. Returns whether it
  // was handed to the system. The opener is replaceable (headless runs only record).
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);

  // A random id made on the first ask and kept in the data directory ("device_id").
  static std::string deviceUniqueIdentifier();

  static void Quit();
  static bool quitRequested();

  static void Reset();  // settings back to their defaults (the harness)
};

class Screen {
 public:
  static int width;
  static int height;
  static float dpi;
  static Rect safeArea;                                            // in pixels, origin bottom-left
  static void Set(int w, int h, float dpi = 160, Rect safe = {});  // safe {} = whole screen
};

}  // namespace engine
