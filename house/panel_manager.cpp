/*
 * Opens the end-game panel when the EndGame event arrives, and switches a touch-blocking object on
 * or off for callers that use the static method. Events are heard only while the component is
 * enabled, since OnEnable and OnDisable register and remove the same callback.
 */
#include "house/panel_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"

engine::Ref<PanelManager> PanelManager::instance;
ENGINE_STATIC_RESET(PanelManager, { PanelManager::instance.Reset(); });

void PanelManager::Awake() { instance = this; }

void PanelManager::OnEnable() {
  EventDispatcherExtension::RegisterListener(this, EventID::EndGame,
                                             EventCallback::Bind(this, &PanelManager::OnEndGame));
}

void PanelManager::OnDisable() {
  EventDispatcherExtension::RemoveListener(this, EventID::EndGame,
                                           EventCallback::Bind(this, &PanelManager::OnEndGame));
}

void PanelManager::OnEndGame(engine::Component*, const std::any&) {
  if (endGamePanel) endGamePanel->SetActive(true);
}

void PanelManager::ShowHideInteract(bool show) {
  // Both links are tested, so a call made before Awake does nothing.
  if (instance && instance->ignoreInteract) instance->ignoreInteract->SetActive(show);
}

ENGINE_COMPONENT(PanelManager, endGamePanel, ignoreInteract);
