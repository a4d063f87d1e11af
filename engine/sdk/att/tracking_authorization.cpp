/*
 * Answers what the tracking permission is and plays out the request for it. A status set in the
 * Script wins over the one in DeviceStore, and with neither the status is NOT_DETERMINED. A
 * request takes its status and answer from the script when it is made, then finishes through
 * SdkThreads::After.
 */
#include "engine/sdk/att/tracking_authorization.h"

#include "engine/sdk/device_store.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::att {
namespace {
constexpr const char* kKey = "att.status";
}

// These texts are also what DeviceStore keeps, so changing one makes answers already stored under
// it unreadable.
std::string ToString(AuthorizationTrackingStatus s) {
  switch (s) {
    case AuthorizationTrackingStatus::NOT_DETERMINED:
      return "NOT_DETERMINED";
    case AuthorizationTrackingStatus::RESTRICTED:
      return "RESTRICTED";
    case AuthorizationTrackingStatus::DENIED:
      return "DENIED";
    case AuthorizationTrackingStatus::AUTHORIZED:
      return "AUTHORIZED";
  }
  return "?";
}

AuthorizationTrackingStatus ATTrackingStatusBinding::GetAuthorizationTrackingStatus() {
  std::optional<AuthorizationTrackingStatus> scripted;
  Script::Read([&](const ScriptData& s) { scripted = s.att.status; });
  if (scripted) return *scripted;
  // Tries the enumerators 0 to 3 by their text: a stored "DENIED" matches at i = 2. Unknown text
  // matches none and counts as NOT_DETERMINED, so the next request asks again.
  if (auto stored = DeviceStore::Get(kKey))
    for (int i = 0; i < 4; ++i)
      if (ToString(AuthorizationTrackingStatus(i)) == *stored)
        return AuthorizationTrackingStatus(i);
  return AuthorizationTrackingStatus::NOT_DETERMINED;
}

void ATTrackingStatusBinding::RequestAuthorizationTracking(
    std::function<void(AuthorizationTrackingStatus)> callback) {
  AuthorizationTrackingStatus now = GetAuthorizationTrackingStatus();
  Recorder::Record("att", "ATTrackingStatusBinding.RequestAuthorizationTracking",
                   {{"status", ToString(now)}});
  AttScript s;
  Script::Read([&](const ScriptData& d) { s = d.att; });
  bool asks = now == AuthorizationTrackingStatus::NOT_DETERMINED;
  SdkThreads::After(asks ? s.requestDelay : 0, [asks, now, answer = s.answer, callback] {
    AuthorizationTrackingStatus result = now;
    if (asks) {
      result = answer;
      // Stored before the callback runs, so a callback that reads the status finds the new answer,
      // unless the script fixes one.
      DeviceStore::Set(kKey, ToString(answer));
    }
    if (callback) callback(result);
  });
}

}  // namespace engine::sdk::att
