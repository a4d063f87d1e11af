// FirebaseApp: the dependency check that comes before analytics and remote configuration;
// FirebaseException: the SDK's own error, with its error code.
#pragma once
#include <stdexcept>
#include <string>

#include "engine/sdk/sdk_task.h"

namespace engine::sdk::firebase {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther
};
std::string ToString(DependencyStatus s);

class FirebaseException : public std::runtime_error {
 public:
  FirebaseException(int errorCode, const std::string& message)
      : std::runtime_error(message), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

class FirebaseApp {
 public:
  // Its continuations may run on the SDK's worker thread (ContinueWith).
  static SdkTask<DependencyStatus> CheckAndFixDependenciesAsync();
};

}  // namespace engine::sdk::firebase
