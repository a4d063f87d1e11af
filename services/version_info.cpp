/*
 * Writes the version label on Start and again whenever DataManager reports a load, because the
 * bracketed number is read from DataManager. Awake makes that subscription and hooks the tap
 * counter, and OnDestroy drops the subscription by its stored id. Text set through SetText lasts
 * until the next of these refreshes.
 */
#include "services/version_info.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"
#include "foundation/saturating.h"

void VersionInfo::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  engine::Ref<VersionInfo> self = this;
  if (button)
    button->onClick.AddListener([] {
      DebugMode::SetCount(AddSaturating(DebugMode::Count(), 1));
      engine::Log::Info("VersionInfo " + std::to_string(DebugMode::Count()) + " click");
    });
  loadedSubscription_ = DataManager::OnLoaded.Add([self] {
    if (self) self->UpdateVersionInfo();
  });
}

void VersionInfo::Start() { UpdateVersionInfo(); }

void VersionInfo::OnDestroy() { DataManager::OnLoaded.Remove(loadedSubscription_); }

// Unlike SetText, this doesn't look for the widget: with version unset it returns without writing.
void VersionInfo::UpdateVersionInfo() {
  if (!version) return;
  version->SetText("VERSION " + engine::Application::version() + " [" +
                   std::to_string(DataManager::BundleVersion()) + "]");
}

void VersionInfo::SetText(const std::string& value) {
  if (!version) version = GetComponent<engine::Text>();
  if (version) version->SetText(value);
}

ENGINE_COMPONENT(VersionInfo, version, button);
