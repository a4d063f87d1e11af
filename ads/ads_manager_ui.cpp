/*
 * Links a toggle or button to a named debug event: Awake adds the listeners, and OnEnable copies
 * the stored switch state into the toggle.
 */
#include "ads/ads_manager_ui.h"

#include "ads/ads_manager.h"
#include "ads/ads_manager_debug.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/selectable.h"

void AdsManagerUI::Awake() {
  if (!toggle) toggle = GetComponent<engine::Toggle>();
  if (!button) button = GetComponent<engine::Button>();
  // The listeners capture this reference instead of a raw this and test it on each call, so a
  // click that finds it null does nothing.
  engine::Ref<AdsManagerUI> self(this);
  if (toggle)
    toggle->onValueChanged.AddListener([self](bool on) {
      if (AdsManagerUI* ui = self.get()) AdsManagerDebug::TriggerEvent(ui->eventName, on);
    });
  if (button)
    button->onClick.AddListener([self] {
      if (AdsManagerUI* ui = self.get()) AdsManagerDebug::TriggerEvent(ui->eventName, true);
    });
}

void AdsManagerUI::OnEnable() {
  if (!toggle || !AdsManager::GameConfig() || !AdsManager::UserData()) return;
  if (!AdsManagerDebug::HasState(eventName)) return;
  // Through the listener, which writes the same value back.
  toggle->SetIsOn(AdsManagerDebug::State(eventName));
}

ENGINE_COMPONENT(AdsManagerUI, toggle, button, eventName);
