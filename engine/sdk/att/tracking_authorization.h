// The tracking-permission service (iOS App Tracking Transparency): the status, remembered on
// the device, and the permission request, answered on the main thread.
#pragma once
#include <functional>
#include <string>

namespace engine::sdk::att {

enum class AuthorizationTrackingStatus {
  NOT_DETERMINED = 0,
  RESTRICTED = 1,
  DENIED = 2,
  AUTHORIZED = 3
};
std::string ToString(AuthorizationTrackingStatus s);

class ATTrackingStatusBinding {
 public:
  static AuthorizationTrackingStatus GetAuthorizationTrackingStatus();
  // Asks once: an answered status stays (the dialog shows only while NOT_DETERMINED).
  static void RequestAuthorizationTracking(
      std::function<void(AuthorizationTrackingStatus)> callback = nullptr);
};

}  // namespace engine::sdk::att
