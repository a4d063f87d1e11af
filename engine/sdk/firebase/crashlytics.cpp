#include "engine/sdk/firebase/crashlytics.h"

#include "engine/sdk/recorder.h"

namespace engine::sdk::firebase {

void Crashlytics::LogException(const std::exception& exception) {
  Recorder::Record("firebase", "Crashlytics.LogException", {{"message", exception.what()}});
}

void Crashlytics::Log(const std::string& message) {
  Recorder::Record("firebase", "Crashlytics.Log", {{"message", message}});
}

}  // namespace engine::sdk::firebase
