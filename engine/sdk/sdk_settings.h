// How a run chooses the stand-ins' mode and script: the command line (--sdk local|scripted,
// --sdk-script FILE) wins over the settings file of the data directory, which wins over the
// caller's default.
//
//   <data directory>/sdk_settings.json   {"mode": "local", "script": "soak/consent.json"}
//
// Both entries are optional; a relative script path counts from the settings file's folder.
// A malformed settings file is one error naming the file and the entry, and the run goes on
// without it.
#pragma once
#include <optional>
#include <string>

#include "engine/sdk/sdk_mode.h"

namespace engine::sdk {

inline constexpr const char* kSdkSettingsFile = "sdk_settings.json";

struct SdkChoice {
  std::optional<Mode> mode;
  std::string script;  // a script file; "" for none
};

// The settings file's choice; throws ScriptError (a settings error, naming file and entry).
SdkChoice ReadSdkSettings(const std::string& path);

// Sets the mode and loads the script for this run (after Engine::Reset). A script named on
// the command line that cannot be used is false with the reason; one named by the settings
// file is logged and passed over.
bool StartSdk(const SdkChoice& commandLine, Mode fallback, std::string* why);

}  // namespace engine::sdk
