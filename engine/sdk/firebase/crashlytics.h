// Crashlytics: exceptions and log lines handed to the crash-report service. Recorded only.
#pragma once
#include <exception>
#include <string>

namespace engine::sdk::firebase {

class Crashlytics {
 public:
  static void LogException(const std::exception& exception);
  static void Log(const std::string& message);
};

}  // namespace engine::sdk::firebase
