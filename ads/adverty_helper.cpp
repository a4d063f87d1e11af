/*
 * Holds initialisation back, frame by frame, until the save data is loaded.
 */
#include "ads/adverty_helper.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "foundation/data_manager.h"

engine::Ref<AdvertyHelper> AdvertyHelper::instance;

ENGINE_STATIC_RESET(AdvertyHelper, { AdvertyHelper::instance.Reset(); });

engine::Routine AdvertyHelper::DOInit() {
  // Awake sets the instance, so a call made before it ends without waiting.
  if (!instance) co_return;
  while (!DataManager::IsLoaded()) co_await engine::NextFrame{};
}

void AdvertyGO::OnEnable() { engine::Destroy(gameObject()); }

ENGINE_COMPONENT(AdvertyHelper, androidKey, iosKey);
ENGINE_COMPONENT(AdvertyGO);
