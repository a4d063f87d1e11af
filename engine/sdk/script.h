// Script: what the SDK stand-ins answer in scripted mode. Tests set it in code or load it
// from a JSON file (format in docs/sdk_standins.md); a malformed entry is a ScriptError
// that names the entry. Nothing here reaches the network.
//
//   sdk::Script::Edit([](sdk::ScriptData& s) {
//     s.admob.units["inter-1"].loads = {{.delay = 2}, {.error = sdk::ScriptedError{3, "No fill"}}};
//     s.ump.updates = {{.status = ump::ConsentStatus::Required}};
//   });
//
// Lists answer one call each, in order; the last entry answers every call after it. An
// empty list gives the default answer (success at once). Delays are steady-clock seconds,
// simulated time in headless runs. The engine's reset clears the script.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/admob/ad_types.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/att/tracking_authorization.h"
#include "engine/sdk/firebase/firebase_app.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/review/review_manager.h"
#include "engine/sdk/ump/consent_information.h"

namespace engine::sdk {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptedError {
  int code = 0;
  std::string message{};
};

// Ads --------------------------------------------------------------------------------------

enum class AdOutcomeKind { Opened, Impression, Earned, Paid, Clicked, Closed, Failed };
std::string ToString(AdOutcomeKind k);

// One thing that happens to a shown ad, `delay` seconds after the one before it (the first:
// after the show, or for banners after the load, for native ads after the first
// registration of a part).
struct AdOutcome {
  AdOutcomeKind kind = AdOutcomeKind::Opened;
  double delay = 0;
  int64_t valueMicros = 0;  // Paid
  std::string currency = "USD";
  admob::PrecisionType precision = admob::PrecisionType::Precise;
  std::string rewardType = "coins";  // Earned
  double rewardAmount = 1;
  bool noReward = false;                     // Earned with no reward given
  ScriptedError error{0, "Internal error"};  // Failed
};

struct NativeAssets {
  std::string headline = "Tidy House test ad";
  std::string body = "A native test ad of the ad network stand-in.";
  std::string advertiser = "Stand-in Ads";
  std::string callToAction = "Install";
  std::string store = "Google Play";
  std::string price = "FREE";
  std::optional<double> starRating = 4.5;                 // none: no rating
  std::optional<glm::ivec2> icon = glm::ivec2(100, 100);  // pixel sizes; none: no texture
  std::optional<glm::ivec2> adChoices = glm::ivec2(20, 20);
  std::vector<glm::ivec2> images = {{1200, 627}};
  std::vector<std::string> refuse{};  // parts whose registration fails: "icon", "headline"...
};

// The answer to one load of a unit id.
struct AdLoadAnswer {
  double delay = 0;
  bool never = false;                    // the load never answers
  std::optional<ScriptedError> error{};  // the load fails
  double expireAfter = -1;               // seconds after loading when it can no longer be shown
  std::optional<std::vector<AdOutcome>> show{};  // none: the format's usual outcomes
  NativeAssets native{};
};

struct AdUnitScript {
  std::vector<AdLoadAnswer> loads{};
};

struct InitializeAnswer {
  double delay = 0;
  bool never = false;
  bool withoutStatus = false;  // the start fails: a null status, and a later call tries again
};

struct AdMobScript {
  std::string appId{};  // the app manifest's id; only its last four characters reach the log
  std::vector<InitializeAnswer> initialize{};              // per Initialize that starts the network
  std::map<std::string, admob::AdapterStatus> adapters{};  // empty: one ready adapter
  std::optional<float> deviceScale{};                      // default: screen dpi / 160
  std::optional<int> deviceSafeWidth{};                    // default: safe area width / scale
  std::map<std::string, AdUnitScript> units{};  // "*": every unit id without its own entry
};

// Consent ----------------------------------------------------------------------------------

struct ConsentUpdateAnswer {
  double delay = 0;
  bool never = false;
  std::optional<ScriptedError> error{};
  // What the service decides for a user without a stored answer; none: Required in the EEA
  // debug geography, NotRequired otherwise. A stored Obtained answer stays Obtained.
  std::optional<ump::ConsentStatus> status{};
  ump::PrivacyOptionsRequirementStatus privacyOptions =
      ump::PrivacyOptionsRequirementStatus::NotRequired;
};

struct ConsentFormAnswer {
  double delay = 0;
  bool never = false;
  std::optional<ScriptedError> error{};
  ump::ConsentStatus status = ump::ConsentStatus::Obtained;  // the user's answer
};

struct UmpScript {
  std::vector<ConsentUpdateAnswer> updates{};
  std::vector<ConsentFormAnswer> forms{};
  std::vector<ConsentFormAnswer> privacyForms{};  // status: what the answer changes it to
};

// Analytics and remote configuration --------------------------------------------------------

struct TaskAnswer {
  double delay = 0;
  bool never = false;
  std::optional<ScriptedError> fault{};  // the task faults with a FirebaseException
  bool canceled = false;
};

struct DependencyAnswer {
  double delay = 0;
  bool never = false;
  std::optional<ScriptedError> fault{};
  firebase::DependencyStatus status = firebase::DependencyStatus::Available;
};

enum class FetchOutcome { Success, Throttled, Failure, Pending };
std::string ToString(FetchOutcome o);

struct FetchAnswer {
  double delay = 0;
  bool never = false;
  FetchOutcome outcome = FetchOutcome::Success;
  double throttledFor = 3600;  // Throttled: seconds until fetches are allowed again
  firebase::FetchFailureReason reason = firebase::FetchFailureReason::Error;  // Failure
  std::optional<ScriptedError> fault{};
  bool canceled = false;
  std::optional<std::map<std::string, std::string>> values{};  // none: FirebaseScript::remote
};

struct FirebaseScript {
  std::vector<DependencyAnswer> dependencies{};
  std::vector<TaskAnswer> defaults{};  // SetDefaultsAsync
  std::vector<FetchAnswer> fetches{};
  std::vector<TaskAnswer> activates{};          // ActivateAsync
  std::map<std::string, std::string> remote{};  // the service's values
};

// Attribution, tracking permission, review -------------------------------------------------

struct ConversionAnswer {
  double delay = 0;  // after startSDK, or after the answer before it
  std::optional<std::string> data = R"({"af_status":"Organic","is_first_launch":true})";
  std::optional<std::string> error{};  // the answer is a failure with this text
};

struct AppsFlyerScript {
  // Every entry reaches the listener after startSDK, in order; empty: one organic success.
  std::vector<ConversionAnswer> conversions{};
  std::vector<ConversionAnswer> appOpenAttributions{};  // none by default
  bool conversionsNever = false;
  std::string appsFlyerId{};  // empty: one made up and kept on the device
};

struct AttScript {
  std::optional<att::AuthorizationTrackingStatus>
      status{};  // none: the stored answer or NOT_DETERMINED
  double requestDelay = 0;
  att::AuthorizationTrackingStatus answer = att::AuthorizationTrackingStatus::AUTHORIZED;
};

struct ReviewAnswer {
  double delay = 0;
  bool never = false;
  review::ReviewErrorCode error = review::ReviewErrorCode::NoError;
};

struct ReviewScript {
  std::vector<ReviewAnswer> requests{};
  std::vector<ReviewAnswer> launches{};
};

struct ScriptData {
  AdMobScript admob{};
  UmpScript ump{};
  FirebaseScript firebase{};
  AppsFlyerScript appsflyer{};
  AttScript att{};
  ReviewScript review{};
};

class Script {
 public:
  static void Set(ScriptData data);                                // validates first
  static void Edit(const std::function<void(ScriptData&)>& edit);  // validates the result
  static void LoadJson(const std::string& text, const std::string& sourceName = "script");
  static void LoadFile(const std::string& path);
  static void Clear();
  static ScriptData Get();  // a copy
  // Throws ScriptError naming the first bad entry ("admob.units[\"x\"].loads[1].delay").
  static void Validate(const ScriptData& data);

  // The stand-ins' side: the answer for the n-th call of a list (the last one repeats).
  template <class T>
  static std::optional<T> Pick(const std::vector<T>& list, int n) {
    if (list.empty()) return std::nullopt;
    return list[std::min<size_t>(size_t(n), list.size() - 1)];
  }
  static void Read(const std::function<void(const ScriptData&)>& read);
};

}  // namespace engine::sdk
