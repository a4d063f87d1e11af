/*
 * Keeps one ATTHelper alive across scene loads and starts attribution through the AppsFlyerHelper
 * it holds. Awake has to run before DOCheckATT, or no helper is found and the SDK start is
 * skipped.
 */
#include "services/att_helper.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

engine::Ref<ATTHelper> ATTHelper::instance;
ATTStatus ATTHelper::status = ATTStatus::NOT_DETERMINED;

ENGINE_STATIC_RESET(ATTHelper, {
  ATTHelper::instance.Reset();
  ATTHelper::status = ATTStatus::NOT_DETERMINED;
});

void ATTHelper::Awake() {
  // Attribution is started once per run: a copy from a reloaded start-up scene gives way.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // Applied only to a root object; a child lives and dies with its parent.
  if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
  if (!appsFlyerHelper) appsFlyerHelper = GetComponent<::AppsFlyerHelper>();
}

::AppsFlyerHelper* ATTHelper::AppsFlyerHelper() {
  return instance ? instance->appsFlyerHelper.get() : nullptr;
}

engine::Routine ATTHelper::DOCheckATT() {
  co_await engine::Seconds{0.1f};
  // Looked up after the wait, so a helper that woke during that 0.1 s is still found.
  if (::AppsFlyerHelper* helper = AppsFlyerHelper()) helper->StartSDK();
  co_await engine::Seconds{0.1f};
}

ENGINE_COMPONENT(ATTHelper, appsFlyerHelper);
