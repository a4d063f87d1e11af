/*
 * Runs the consent gathering as a routine on the main thread and answers whether ads may be
 * requested. DOGatherConsent asks the service for an update and then waits on isChecking; the
 * update's answer either ends the gathering or opens the consent form, whose answer ends it. Each
 * gathering has a number, and an answer is handled only while that number is still awaited, so
 * late answers cannot disturb a newer gathering. Failures set HasError and still clear isChecking,
 * so the waiting routine goes on.
 */
#include "ads/ump.h"

#include <stdexcept>

#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/ads_toast.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/selectable.h"
#include "foundation/main_thread_dispatcher.h"
#include "services/att_helper.h"
#include "services/firebase_manager.h"

using engine::Log;
namespace ump = engine::sdk::ump;

engine::Ref<UMP> UMP::instance;
std::atomic<bool> UMP::HasError{false};
std::atomic<bool> UMP::isChecking{false};

namespace {
// Main thread only: which gathering's update and form answers are still awaited. An answer of
// another gathering, or one that came after the time-out, is dropped.
int g_gatherings = 0;
// 0 means nothing is awaited; gatherings are numbered from 1, so no real answer matches it.
int g_updateAwaited = 0;
int g_formAwaited = 0;

ENGINE_STATIC_RESET(UMP, {
  UMP::instance.Reset();
  UMP::HasError = false;
  UMP::isChecking = false;
  g_gatherings = g_updateAwaited = g_formAwaited = 0;
});

// The plain form goes into event names and parameters, the upper-case one into log lines.
std::string Status() { return ump::ToString(ump::ConsentInformation::GetConsentStatus()); }
std::string STATUS() { return ads_text::Upper(Status()); }

AnalyticsParams ErrorParams(const std::string& message) {
  return {{"errordescription", message},
          {"internet", AdsManager::InternetStatus()},
          {"status", Status()}};
}
}  // namespace

void UMP::Awake() {
  // The ads layer gathers consent again later in the run; a copy from a reloaded start-up
  // scene gives way to the first.
  if (instance && instance.get() != this) {
    // Returning here keeps the copy from replacing instance or adding a second listener to the
    // button.
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // Only a root object is kept across scenes in its own right; under a parent, the parent's
  // lifetime decides.
  if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
  if (buttonReset) buttonReset->onClick.AddListener([] { ResetConsentInformation(); });
}

bool UMP::CanRequestAds() { return ump::ConsentInformation::CanRequestAds(); }

void UMP::ResetConsentInformation() {
  AdsToast::ShowNotice("Ooop...! \"We\" want asks for your consent to improve the best experience!",
                       3);
  FirebaseManager::LogEvent("ump_reset");
  ump::ConsentInformation::Reset();
}

engine::Routine UMP::DOGatherConsent(bool reset) {
  // The debug geography and test devices come from the scene component, so gathering needs one to
  // be awake.
  if (!instance) throw std::runtime_error(TAG + " NULL");
  // A refused tracking prompt ends the step before the service is asked; isChecking is untouched,
  // so there is nothing to wait for.
  if (ATTHelper::status == ATTStatus::DENIED) {
    Log::Error(TAG + "ATT DENIED --> RETURN");
    HasError = true;
    co_return;
  }
  // A second caller returns at once and does not wait for the gathering already running.
  if (isChecking) {
    Log::Error(TAG + STATUS() + " CHECKING --> RETURN");
    co_return;
  }
  // Raised before the request goes out, because the loop below runs only while it is set and the
  // answer handlers clear it.
  isChecking = true;
  std::string started = "ump_check";
  if (reset) {
    ResetConsentInformation();
    started = "ump_check_again";
  }
  FirebaseManager::LogEvent(started);

  ump::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.consentDebugSettings.debugGeography = instance->debugGeography;
  request.consentDebugSettings.testDeviceHashedIds = instance->testDeviceIds;
  // The completions carry this number. If gathering 1 timed out and 2 is running, an answer marked
  // 1 no longer matches and is dropped.
  const int gathering = ++g_gatherings;
  g_updateAwaited = gathering;
  // Disowns a form answer still due from an earlier gathering.
  g_formAwaited = 0;
  Log::Info(TAG + STATUS() + " --> UPDATE");
  ump::ConsentInformation::Update(request, [gathering](std::shared_ptr<const ump::FormError> e) {
    MainThreadDispatcher::Enqueue([gathering, e] { OnConsentInfoUpdated(gathering, e); });
  });
  Log::Info(TAG + STATUS() + " --> WAIT!");

  // The events keep their order: the gathering ends only after its last answer was handled.
  const double deadline = engine::Clock::SteadySeconds() + kUpdateTimeOut;
  while (isChecking) {
    // The limit holds only while the update is awaited. Started at 100 s, the deadline is 110 s;
    // if the answer comes at 104 s and opens a form, g_updateAwaited is 0 and the form may stay
    // open past 110 s.
    if (g_updateAwaited == gathering && engine::Clock::SteadySeconds() >= deadline) {
      OnUpdateTimedOut(gathering);
      break;
    }
    co_await engine::NextFrame{};
  }
  // Reached after success, error and time-out alike, so these events report the final status of
  // each gathering that got as far as asking the service.
  FirebaseManager::LogEvent("ump_status_" + Status());
  FirebaseManager::LogEvent(
      std::string("ump_can_request_") + ads_text::TrueFalse(CanRequestAds()),
      AnalyticsParams{{"internet", AdsManager::InternetStatus()}, {"status", Status()}});
  Log::Info(TAG + STATUS());
}

void UMP::OnConsentInfoUpdated(int gathering, std::shared_ptr<const ump::FormError> error) {
  if (gathering != g_updateAwaited) {
    Log::Warning(TAG + "late consent update --> ignored");
    return;
  }
  // Cleared first, which also switches off the time-out in DOGatherConsent.
  g_updateAwaited = 0;
  if (error) {
    Log::Error(TAG + STATUS() + " --> " + error->message);
    FirebaseManager::LogEvent("ump_update_error_" + Status(), ErrorParams(error->message));
    isChecking = false;
    HasError = true;
    return;
  }
  // Ads are already allowed, so no form is needed and the gathering ends here.
  if (CanRequestAds()) {
    Log::Info(TAG + "Update " + STATUS() + " -- Consent has already been gathered or not required");
    FirebaseManager::LogEvent("ump_update_success_" + Status());
    isChecking = false;
    return;
  }
  Log::Info(TAG + STATUS() + " --> LOAD AND SHOW ConsentForm If Required");
  FirebaseManager::LogEvent("ump_loadshow");
  // Set before the form is requested, so its answer is recognised however soon it comes.
  // isChecking stays true, which keeps the routine waiting while the form is open.
  g_formAwaited = gathering;
  ump::ConsentForm::LoadAndShowConsentFormIfRequired(
      [gathering](std::shared_ptr<const ump::FormError> e) {
        MainThreadDispatcher::Enqueue([gathering, e] { OnConsentFormDismissed(gathering, e); });
      });
}

void UMP::OnConsentFormDismissed(int gathering, std::shared_ptr<const ump::FormError> error) {
  if (gathering != g_formAwaited) return;
  g_formAwaited = 0;
  if (error) {
    Log::Error(TAG + STATUS() + " --> " + error->message);
    FirebaseManager::LogEvent("ump_loadshow_error", ErrorParams(error->message));
    HasError = true;
  } else {
    Log::Info(TAG + STATUS() + " --> LOAD AND SHOW SUCCESS");
    FirebaseManager::LogEvent("ump_loadshow_success");
  }
  // Cleared on both outcomes and last, once HasError and the event are settled; the routine
  // resumes on it.
  isChecking = false;
}

// Does the work of a failed update answer. Clearing g_updateAwaited is what makes the real answer,
// should it still arrive, count as late.
void UMP::OnUpdateTimedOut(int gathering) {
  if (gathering != g_updateAwaited) return;
  g_updateAwaited = 0;
  const std::string message = "Consent information update timed out";
  Log::Error(TAG + STATUS() + " --> " + message);
  FirebaseManager::LogEvent("ump_update_error_" + Status(), ErrorParams(message));
  isChecking = false;
  HasError = true;
}

// Independent of a gathering: it touches neither isChecking nor HasError. onComplete may be empty;
// otherwise it gets the error message, or nullopt on success.
void UMP::ShowPrivacyOptionsForm(engine::Button* privacyButton,
                                 std::function<void(std::optional<std::string>)> onComplete) {
  Log::Info(TAG + "Showing privacy options form...");
  FirebaseManager::LogEvent("ump_option_show");
  const bool withButton = privacyButton != nullptr;
  // The person may take a while over the form and the button can be destroyed meanwhile, so a Ref
  // is captured and tested again before use.
  engine::Ref<engine::Button> button(privacyButton);
  ump::ConsentForm::ShowPrivacyOptionsForm([withButton, button,
                                            onComplete](std::shared_ptr<const ump::FormError> e) {
    MainThreadDispatcher::Enqueue([withButton, button, onComplete, e] {
      if (e) {
        Log::Error(TAG + "Showing privacy options form - ERROR " + e->message);
        if (onComplete) onComplete(e->message);
        FirebaseManager::LogEvent("ump_option_show_error", AnalyticsParams{{"error", e->message}});
        return;
      }
      // The button stays usable only while the service still requires a privacy options entry;
      // after an error it is left as it was.
      if (withButton && button)
        button->interactable = ump::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
                               ump::PrivacyOptionsRequirementStatus::Required;
      Log::Info(TAG + "Showing privacy options form - SUCCESS");
      if (onComplete) onComplete(std::nullopt);
      FirebaseManager::LogEvent("ump_option_show_success");
    });
  });
}

ENGINE_COMPONENT(UMP, debugGeography, testDeviceIds, buttonReset);
