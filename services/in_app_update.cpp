/*
 * Drives a modal update dialog whose buttons start routines on the component itself. DOShow opens
 * the dialog and waits by watching content, so hiding content is the signal that ends the wait.
 * The update button leads to CheckForUpdate and, on a positive answer, to UpdateApp; refusals and
 * errors are passed to the stored OnUpdateError callback.
 */
#include "services/in_app_update.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "services/firebase_manager.h"

engine::Ref<InAppUpdate> InAppUpdate::instance;

ENGINE_STATIC_RESET(InAppUpdate, { InAppUpdate::instance.Reset(); });

void InAppUpdate::Awake() {
  // One dialog for the whole run: a copy from a reloaded start-up scene gives way.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    // Leaves before any listener is added, so the copy never answers a click.
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  // The listeners hold a Ref and test it on each click instead of relying on a raw this.
  engine::Ref<InAppUpdate> self = this;
  if (updateButton)
    updateButton->onClick.AddListener([self] {
      if (self) self->OnClickUpdate();
    });
  if (laterButton)
    laterButton->onClick.AddListener([self] {
      if (self) self->OnClickLater();
    });
}

void InAppUpdate::Start() {
  if (content) content->SetActive(false);
  if (updateStatus) updateStatus->SetText("It's take a few seconds...");
}

void InAppUpdate::OnDestroy() { StopAllRoutines(); }

engine::Routine InAppUpdate::CheckForUpdate(std::function<void(bool)> isAvaiable) {
  if (engine::Application::platform == engine::RuntimePlatform::Android) co_return;
  if (updateButton) updateButton->interactable = false;
  engine::Log::Warning(TAG + "NOT SUPPORT PLATFORM");
  if (isAvaiable) isAvaiable(false);
}

engine::Routine InAppUpdate::DOShow(std::function<void(const std::string&)> onUpdateError,
                                    bool forceUpdate) {
  FirebaseManager::LogEvent("iau_show");
  // Replaces the callback of an earlier showing; a null one means that nobody is told, and the
  // calls below test for that.
  OnUpdateError = std::move(onUpdateError);
  // A forced update takes away the later button, and with it the player's way to put the update
  // off.
  if (laterButton) laterButton->gameObject()->SetActive(!forceUpdate);
  if (content) content->SetActive(true);
  while (content && content->activeSelf()) co_await engine::NextFrame{};
}

engine::Routine InAppUpdate::UpdateApp(std::function<void(const std::string&)> onUpdateError) {
  co_await engine::EndOfFrame{};
  engine::Log::Warning(TAG + "NOT SUPPORT PLATFORM");
  if (onUpdateError) onUpdateError("Not support platform");
}

void InAppUpdate::OnClickUpdate() {
  FirebaseManager::LogEvent("iau_click_update");
  if (updateStatus) updateStatus->SetText("Getting Update info...");
  // Both buttons are locked while the check runs, so a second click cannot start another.
  SetButtons(false);
  StopAllRoutines();
  engine::Ref<InAppUpdate> self = this;
  StartRoutine(CheckForUpdate([self](bool available) {
    if (!self) return;
    if (available) {
      self->StartRoutine(self->UpdateApp([self](const std::string& error) {
        if (self) self->OnUpdateAppError(error);
      }));
    } else {
      // The reason is reported first and the dialog hidden after it, the same order as in
      // OnClickLater.
      if (self->OnUpdateError) self->OnUpdateError("not_available");
      self->Hide();
    }
  }));
}

void InAppUpdate::OnUpdateAppError(const std::string& error) {
  if (OnUpdateError) OnUpdateError(error);
  // An empty text means no error and closes the dialog. UpdateApp above reports "Not support
  // platform", which is not empty, so after it the buttons are unlocked and the dialog stays open.
  if (error.empty())
    Hide();
  else
    SetButtons(true);  // the player may retry or choose later
}

void InAppUpdate::OnClickLater() {
  FirebaseManager::LogEvent("iau_click_later");
  SetButtons(false);
  if (OnUpdateError) OnUpdateError("later");
  Hide();
}

void InAppUpdate::SetButtons(bool interactable) {
  if (updateButton) updateButton->interactable = interactable;
  if (laterButton) laterButton->interactable = interactable;
}

void InAppUpdate::Hide() {
  if (content) content->SetActive(false);
}

ENGINE_COMPONENT(InAppUpdate, content, updateButton, laterButton, updateStatus);
