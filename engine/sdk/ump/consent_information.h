// The consent service (User Messaging Platform): consent information, its update, the
// consent form and the privacy-options form.
//
// The consent status is remembered on the device (a file in the data directory), so a new
// run of the app starts with the answer the user gave before. Completions arrive on the
// consent service's worker thread, one per request.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdk::ump {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class DebugGeography { Disabled, EEA, NotEEA };
std::string ToString(ConsentStatus s);
std::string ToString(PrivacyOptionsRequirementStatus s);
std::string ToString(DebugGeography g);

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

// Null: the request succeeded.
using FormErrorCallback = std::function<void(std::shared_ptr<const FormError>)>;

class ConsentInformation {
 public:
  static void Update(const ConsentRequestParameters& request,
                     FormErrorCallback onConsentInfoUpdated);
  static ConsentStatus GetConsentStatus();
  static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
  static bool CanRequestAds();  // the status is Obtained or NotRequired
  static bool IsConsentFormAvailable();
  static void Reset();  // forgets the stored answer; the status is Unknown again
};

class ConsentForm {
 public:
  // Shows the consent form when the status is Required; completes at once otherwise.
  static void LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed);
  static void ShowPrivacyOptionsForm(FormErrorCallback onDismissed);
};

}  // namespace engine::sdk::ump
