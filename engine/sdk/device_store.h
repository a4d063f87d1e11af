// DeviceStore: what the phone's SDKs remember on the device between runs of the app (the
// consent answer, the tracking permission, the attribution id). One small JSON file in the
// data directory, apart from the game's preferences, so the game's DeleteAll leaves it.
#pragma once
#include <optional>
#include <string>

namespace engine::sdk {

class DeviceStore {
 public:
  static constexpr const char* kFileName = "sdk_device_state.json";
  static std::optional<std::string> Get(const std::string& key);
  static void Set(const std::string& key, const std::string& value);  // written at once
  static void Erase(const std::string& key);
  static void ForgetLoaded();  // the next read loads the file again (a new run)
};

}  // namespace engine::sdk
