// ATTHelper: the start-up step that starts attribution, and the tracking-permission status
// the consent step reads. Nothing here asks the platform for the permission, so the status
// stays NOT_DETERMINED for the whole run.
#pragma once
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "services/apps_flyer_helper.h"

enum class ATTStatus { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };
ENGINE_ENUM(ATTStatus, NOT_DETERMINED, RESTRICTED, DENIED, AUTHORIZED);

class ATTHelper : public engine::Behaviour {
 public:
  static engine::Ref<ATTHelper> instance;
  static ATTStatus status;  // the consent step stops with an error while it is DENIED
  engine::Ref<::AppsFlyerHelper> appsFlyerHelper;  // taken from the same object when unset

  // The live helper's attribution component; none without a helper.
  static ::AppsFlyerHelper* AppsFlyerHelper();
  // Waits 0.1 s, starts attribution when there is a component for it, waits 0.1 s.
  static engine::Routine DOCheckATT();

  void Awake() override;
};
