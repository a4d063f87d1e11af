// UMP: the consent step. It gathers the user's consent through the consent service and answers,
// for the whole ads layer, whether ads may be requested now: the service's own stored answer,
// whatever went wrong while gathering. Every step is logged ("UMP ") and sent as a "ump_" event.
//
// The service answers on its own threads; its completions only hand over to the main-thread
// dispatcher, where the flags, events and the form request happen in order.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "engine/sdk/ump/consent_information.h"

// The consent step's scene data names the service's debug geography.
namespace engine::sdk::ump {
ENGINE_ENUM(DebugGeography, Disabled, EEA, NotEEA);
}

namespace engine {
class Button;
}

class UMP : public engine::Behaviour {
 public:
  static inline const std::string TAG = "UMP ";
  // The consent update gets this long; a form the person is reading gets no limit.
  static constexpr double kUpdateTimeOut = 10;

  static engine::Ref<UMP> instance;
  static std::atomic<bool> HasError;    // a step of a gathering failed; never cleared in a run
  static std::atomic<bool> isChecking;  // a gathering waits for its last completion

  engine::sdk::ump::DebugGeography debugGeography = engine::sdk::ump::DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
  engine::Ref<engine::Button> buttonReset;  // optional: a click resets the stored consent

  // The consent service allows ad requests (an error of a gathering grants nothing).
  static bool CanRequestAds();
  // One gathering; ends when its last completion was handled (or its update timed out).
  static engine::Routine DOGatherConsent(bool reset);
  static void ResetConsentInformation();
  static void ShowPrivacyOptionsForm(engine::Button* privacyButton,
                                     std::function<void(std::optional<std::string>)> onComplete);

  void Awake() override;

 private:
  static void OnConsentInfoUpdated(int gathering,
                                   std::shared_ptr<const engine::sdk::ump::FormError> error);
  static void OnConsentFormDismissed(int gathering,
                                     std::shared_ptr<const engine::sdk::ump::FormError> error);
  static void OnUpdateTimedOut(int gathering);
};
