/*
 * Plays the consent service from the script. Update and the two forms each take the next scripted
 * answer, wait for its delay on the main thread, store the new status and then post the completion
 * to the consent worker. The status pair is shared under g_mutex, read from the device store on
 * first use and written back on each change. A form is offered only after an update has succeeded
 * in this run, and the consent form is shown only while the status is Required.
 */
#include "engine/sdk/ump/consent_information.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/sdk/device_store.h"
#include "engine/sdk/local/local_dialogs.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::ump {
namespace {
constexpr const char* kStatusKey = "ump.consentStatus";
constexpr const char* kPrivacyKey = "ump.privacyOptions";

std::recursive_mutex g_mutex;
bool g_loaded = false;
bool g_updated = false;  // an update succeeded in this run
ConsentStatus g_status = ConsentStatus::Unknown;
PrivacyOptionsRequirementStatus g_privacy = PrivacyOptionsRequirementStatus::Unknown;
// Calls answered so far, used as zero-based indexes into the script's lists. A form call that ends
// early because no form is required does not advance its counter.
int g_updates = 0, g_forms = 0, g_privacyForms = 0;

template <class E>
E Parse(const std::optional<std::string>& text, int count, E fallback) {
  // Compares the stored word with the name of each value from 0 to count - 1. Missing or unknown
  // text gives the fallback, so renaming a value in ToString makes answers already on a device
  // load as Unknown.
  if (text)
    for (int i = 0; i < count; ++i)
      if (ToString(E(i)) == *text) return E(i);
  return fallback;
}

// The service remembers the last status on the device, as the phone's SDK does.
void EnsureLoaded() {
  // The caller must hold g_mutex. The counts below, 4 and 3, have to match the number of values in
  // each enum, or a stored value past the count is read as Unknown.
  if (g_loaded) return;
  g_loaded = true;
  g_status = Parse(DeviceStore::Get(kStatusKey), 4, ConsentStatus::Unknown);
  g_privacy = Parse(DeviceStore::Get(kPrivacyKey), 3, PrivacyOptionsRequirementStatus::Unknown);
}

void Store(ConsentStatus s, PrivacyOptionsRequirementStatus p) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  EnsureLoaded();
  g_status = s;
  g_privacy = p;
  DeviceStore::Set(kStatusKey, ToString(s));
  DeviceStore::Set(kPrivacyKey, ToString(p));
}

std::shared_ptr<const FormError> Error(const ScriptedError& e) {
  return std::make_shared<const FormError>(FormError{e.code, e.message});
}

// Completions reach the caller on the service's worker thread.
void Complete(const FormErrorCallback& cb, std::shared_ptr<const FormError> error) {
  if (!cb) return;
  SdkThreads::Ump().Post([cb, error] { cb(error); });
}

// Local mode: the user answers the drawn form. Either answer is a consent decision, so the
// status becomes Obtained (as on the phone); which one it was is kept beside it.
void AskUser(bool privacyOptions, PrivacyOptionsRequirementStatus privacy,
             const FormErrorCallback& cb) {
  local::ShowConsentDialog(privacyOptions, [privacyOptions, privacy, cb](local::ConsentChoice c) {
    // Any choice other than Agree is recorded as a decline.
    std::string choice = c == local::ConsentChoice::Agree ? "agree" : "decline";
    Recorder::Record("ump", privacyOptions ? "PrivacyOptionsForm.Answer" : "ConsentForm.Answer",
                     {{"choice", choice}});
    DeviceStore::Set(local::kConsentChoiceKey, choice);
    // Stored before the completion is posted, so a callback that asks for the status sees the new
    // one.
    Store(ConsentStatus::Obtained, privacy);
    Complete(cb, nullptr);
  });
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : ",") + x;
  return s;
}

// The workers are stopped before the lock is taken: a running callback may be waiting for g_mutex
// to read the status, and joining it with the mutex held would deadlock. Only memory is cleared
// here; what the device store holds is loaded again on the next use.
ENGINE_STATIC_RESET(sdk_ump, {
  SdkThreads::StopAll();
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_loaded = false;
  g_updated = false;
  g_status = ConsentStatus::Unknown;
  g_privacy = PrivacyOptionsRequirementStatus::Unknown;
  g_updates = g_forms = g_privacyForms = 0;
});
}  // namespace

std::string ToString(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "?";
}

std::string ToString(PrivacyOptionsRequirementStatus s) {
  switch (s) {
    case PrivacyOptionsRequirementStatus::Unknown:
      return "Unknown";
    case PrivacyOptionsRequirementStatus::NotRequired:
      return "NotRequired";
    case PrivacyOptionsRequirementStatus::Required:
      return "Required";
  }
  return "?";
}

std::string ToString(DebugGeography g) {
  switch (g) {
    case DebugGeography::Disabled:
      return "Disabled";
    case DebugGeography::EEA:
      return "EEA";
    case DebugGeography::NotEEA:
      return "NotEEA";
  }
  return "?";
}

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                FormErrorCallback onConsentInfoUpdated) {
  Recorder::Record(
      "ump", "ConsentInformation.Update",
      {{"tagForUnderAgeOfConsent", request.tagForUnderAgeOfConsent ? "true" : "false"},
       {"debugGeography", ToString(request.consentDebugSettings.debugGeography)},
       {"testDeviceHashedIds", Join(request.consentDebugSettings.testDeviceHashedIds)}});
  int n;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // The index is taken at the call, not at the answer, so overlapping updates with different
    // delays keep their own entries. An entry marked never is used up as well.
    n = g_updates++;
  }
  std::optional<ConsentUpdateAnswer> picked;
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.ump.updates, n); });
  ConsentUpdateAnswer a = picked.value_or(ConsentUpdateAnswer{});
  if (a.never) return;
  DebugGeography geography = request.consentDebugSettings.debugGeography;
  SdkThreads::After(a.delay, [a, geography, cb = std::move(onConsentInfoUpdated)] {
    if (a.error) {
      // A failed update leaves the status, the privacy options and g_updated as they were.
      Complete(cb, Error(*a.error));
      return;
    }
    // Local play asks as a device in the EEA would, unless the request says it is not there.
    bool eea = IsLocal() ? geography != DebugGeography::NotEEA : geography == DebugGeography::EEA;
    // A scripted status wins over the geography. Without one, Disabled gives NotRequired in
    // scripted mode but Required in local mode.
    ConsentStatus decided =
        a.status.value_or(eea ? ConsentStatus::Required : ConsentStatus::NotRequired);
    // The user's stored answer outlives the update (only Reset forgets it), unless the
    // service now says outright that no consent is needed.
    bool statedNotRequired = a.status == ConsentStatus::NotRequired;
    // With Obtained stored, a scripted Required or a NotRequired that follows only from the
    // geography leaves it Obtained; a scripted NotRequired replaces it.
    if (GetConsentStatus() == ConsentStatus::Obtained && !statedNotRequired)
      decided = ConsentStatus::Obtained;
    // The privacy requirement has no such protection: each successful update overwrites it, with
    // NotRequired when the answer does not set it.
    Store(decided, a.privacyOptions);
    {
      std::lock_guard<std::recursive_mutex> lock(g_mutex);
      // Set before the completion is posted, so the callback can already find the form available.
      g_updated = true;
    }
    Complete(cb, nullptr);
  });
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  EnsureLoaded();
  return g_status;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  EnsureLoaded();
  return g_privacy;
}

bool ConsentInformation::CanRequestAds() {
  ConsentStatus s = GetConsentStatus();
  // A status stored by an earlier run is enough, so this can be true before any update in this
  // run.
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

bool ConsentInformation::IsConsentFormAvailable() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  EnsureLoaded();
  // A stored status is not enough here: an update must have succeeded since the start or the last
  // Reset. Obtained still counts as available.
  return g_updated && g_status != ConsentStatus::NotRequired;
}

void ConsentInformation::Reset() {
  Recorder::Record("ump", "ConsentInformation.Reset");
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // The call counters are left alone, so the next Update goes on with the next scripted entry
  // instead of starting the list again.
  EnsureLoaded();
  g_status = ConsentStatus::Unknown;
  g_privacy = PrivacyOptionsRequirementStatus::Unknown;
  g_updated = false;
  DeviceStore::Erase(kStatusKey);
  DeviceStore::Erase(kPrivacyKey);
  DeviceStore::Erase(local::kConsentChoiceKey);
}

// The n-th form of its kind answers as the script says: never, an error after a delay, or the
// person's answer (local mode) or the scripted status, stored.
static void AnswerForm(int& counter, std::vector<ConsentFormAnswer> UmpScript::*answers,
                       bool privacy, FormErrorCallback onDismissed) {
  int n;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // The counter and the list belong together: g_forms with forms, g_privacyForms with
    // privacyForms. Numbering works as in Update.
    n = counter++;
  }
  std::optional<ConsentFormAnswer> picked;
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.ump.*answers, n); });
  ConsentFormAnswer a = picked.value_or(ConsentFormAnswer{});
  if (a.never) return;
  SdkThreads::After(a.delay, [a, privacy, cb = std::move(onDismissed)] {
    if (a.error) {
      Complete(cb, Error(*a.error));
      return;
    }
    // Read after the delay, so an update that finished in the meantime is respected. A privacy
    // form is reached only when the requirement was Required, and its answer keeps it so, which
    // lets the user open it again.
    auto options = privacy ? PrivacyOptionsRequirementStatus::Required
                           : ConsentInformation::GetPrivacyOptionsRequirementStatus();
    // Local mode still obeys the scripted delay, error and never, but the status comes from the
    // dialog and a.status is not used.
    if (IsLocal()) {
      AskUser(privacy, options, cb);
      return;
    }
    Store(a.status, options);
    Complete(cb, nullptr);
  });
}

void ConsentForm::LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) {
  ConsentStatus now = ConsentInformation::GetConsentStatus();
  // Unknown does not show a form either: called before any update on a fresh device, this
  // completes without an error and the status stays Unknown.
  bool shows = now == ConsentStatus::Required;
  Recorder::Record("ump", "ConsentForm.LoadAndShowConsentFormIfRequired",
                   {{"status", ToString(now)}, {"shows", shows ? "true" : "false"}});
  if (!shows) {
    // Takes the same route as a real answer, main queue and then worker, so the callback does not
    // run inside this call.
    SdkThreads::After(0, [cb = std::move(onDismissed)] { Complete(cb, nullptr); });
    return;
  }
  AnswerForm(g_forms, &UmpScript::forms, false, std::move(onDismissed));
}

void ConsentForm::ShowPrivacyOptionsForm(FormErrorCallback onDismissed) {
  auto required = ConsentInformation::GetPrivacyOptionsRequirementStatus();
  Recorder::Record("ump", "ConsentForm.ShowPrivacyOptionsForm",
                   {{"privacyOptions", ToString(required)}});
  if (required != PrivacyOptionsRequirementStatus::Required) {
    // Unlike the consent form, which completes without an error when it is not needed, this one
    // reports error code 1.
    auto err = Error({1, "Privacy options form is not required."});
    SdkThreads::After(0, [err, cb = std::move(onDismissed)] { Complete(cb, err); });
    return;
  }
  AnswerForm(g_privacyForms, &UmpScript::privacyForms, true, std::move(onDismissed));
}

}  // namespace engine::sdk::ump
