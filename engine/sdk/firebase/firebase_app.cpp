/*
 * Plays the dependency check from the script. Each call takes the next number from g_checks, uses
 * it to pick an answer and hands that to detail::Scripted, which builds the task and finishes it
 * after the delay, or leaves it pending. The reset sets the count back, so a new run starts with
 * the first answer again.
 */
#include "engine/sdk/firebase/firebase_app.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/sdk/firebase/firebase_internal.h"
#include "engine/sdk/recorder.h"

namespace engine::sdk::firebase {
namespace {
std::mutex g_mutex;
int g_checks = 0;
// StopAll comes before the lock, so work on the SDK's threads that starts a check can still get
// g_mutex while they are being stopped.
ENGINE_STATIC_RESET(sdk_firebase_app, {
  SdkThreads::StopAll();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_checks = 0;
});
}  // namespace

std::string ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "?";
}

SdkTask<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
  Recorder::Record("firebase", "FirebaseApp.CheckAndFixDependenciesAsync");
  int n;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Counts from 0: the first check picks with n = 0, the second with n = 1. The lock keeps two
    // threads from getting the same number.
    n = g_checks++;
  }
  std::optional<DependencyAnswer> picked;
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.firebase.dependencies, n); });
  // Gives the dependency answer the fields detail::Scripted reads. The third value below,
  // canceled, is false, so this check can stay pending, fault or succeed, but not be cancelled.
  struct Answer {
    double delay;
    bool never, canceled;
    std::optional<ScriptedError> fault;
    DependencyStatus status;
  };
  // With no scripted answer the defaults of DependencyAnswer apply.
  DependencyAnswer d = picked.value_or(DependencyAnswer{});
  Answer a{d.delay, d.never, false, d.fault, d.status};
  return detail::Scripted<DependencyStatus>(
      a, [status = d.status](const SdkTask<DependencyStatus>& t) { t.SetResult(status); });
}

}  // namespace engine::sdk::firebase
