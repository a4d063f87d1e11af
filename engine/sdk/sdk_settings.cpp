/*
 * Picks the mode and script for one run. ReadSdkSettings parses the settings file strictly and
 * throws a ScriptError on the first problem; StartSdk logs that error and goes on as if the file
 * named nothing. It then lays the command line over the file's choice, sets the mode and loads the
 * script last.
 */
#include "engine/sdk/sdk_settings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/outside_json.h"
#include "engine/core/prefs.h"
#include "engine/sdk/script.h"

namespace engine::sdk {

SdkChoice ReadSdkSettings(const std::string& path) {
  auto fail = [&](const std::string& entry, const std::string& what) -> ScriptError {
    return ScriptError("sdk settings \"" + path + "\": " + (entry.empty() ? "" : entry + ": ") +
                       what);
  };
  std::string text, why;
  if (ReadKeptFile(path, text, why) != FileRead::Read)
    throw fail("", "cannot be read" + (why.empty() ? "" : " (" + why + ")"));
  nlohmann::json j;
  try {
    j = ParseOutsideJson(text);
  } catch (const OutsideJsonError& e) {
    throw fail(e.entry(), e.message());
  }
  if (!j.is_object()) throw fail("", "expected an object with \"mode\" and \"script\"");
  SdkChoice c;
  // One unknown or mistyped key rejects the whole file: {"mode": "local", "scripts": "a.json"}
  // throws, so StartSdk does not use the valid mode either.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "mode") {
      if (!it->is_string()) throw fail("mode", "expected \"local\" or \"scripted\"");
      c.mode = ParseMode(it->get<std::string>());
      if (!c.mode) throw fail("mode", "unknown value " + it->dump() + " (known: local, scripted)");
    } else if (key == "script") {
      if (!it->is_string() || it->get<std::string>().empty())
        throw fail("script", "expected the path of a script file");
      std::filesystem::path p(it->get<std::string>());
      // With the settings in /data/sdk_settings.json, "soak/consent.json" becomes
      // /data/soak/consent.json; an absolute path is kept as it is.
      if (p.is_relative()) p = std::filesystem::path(path).parent_path() / p;
      c.script = p.string();
    } else {
      throw fail(key, "unknown entry (known: mode, script)");
    }
  }
  return c;
}

bool StartSdk(const SdkChoice& commandLine, Mode fallback, std::string* why) {
  SdkChoice settings;
  const std::string& dir = Application::persistentDataPath();
  std::string path = dir.empty() ? "" : dir + "/" + kSdkSettingsFile;
  std::error_code ec;
  // The error_code form does not throw on a file system error; a path that cannot be checked
  // counts as no settings file.
  if (!path.empty() && std::filesystem::exists(path, ec)) {
    try {
      settings = ReadSdkSettings(path);
    } catch (const ScriptError& e) {
      Log::Error(std::string(e.what()) + "; the SDK stand-ins run on their defaults");
    }
  }
  // Mode and script fall back separately, so a command line that gives only a mode still gets the
  // script of the settings file.
  Mode mode = commandLine.mode.value_or(settings.mode.value_or(fallback));
  SetMode(mode);
  std::string script = !commandLine.script.empty() ? commandLine.script : settings.script;
  if (!script.empty()) {
    try {
      Script::LoadFile(script);
    } catch (const ScriptError& e) {
      if (!commandLine.script.empty()) {
        if (why) *why = e.what();
        return false;
      }
      Log::Error(std::string(e.what()) + "; the SDK stand-ins run without a script");
      // Cleared so that the line logged below does not name a script that failed to load.
      script.clear();
    }
  }
  Log::Info("SDK stand-ins: " + ToString(mode) + " mode" +
            (script.empty() ? "" : ", script " + script));
  return true;
}

}  // namespace engine::sdk
