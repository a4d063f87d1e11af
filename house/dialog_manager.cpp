/*
 * Gives the house one place from which to open its dialogs. Awake publishes the object twice, as
 * the static instance and through HouseLinks as IDialogs; each call then activates a dialog if the
 * scene has linked one.
 */
#include "house/dialog_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "house/dialogs.h"

engine::Ref<DialogManager> DialogManager::instance;
ENGINE_STATIC_RESET(DialogManager, { DialogManager::instance.Reset(); });

namespace {
void Open(const engine::Ref<engine::GameObject>& dialog) {
  if (dialog) dialog->SetActive(true);
}
}  // namespace

void DialogManager::Awake() {
  instance = this;
  HouseLinks::SetDialogs(this);
}

void DialogManager::ShowGiftDialog(bool byAd) {
  // Show's result is dropped, so callers do not learn when no gift was left.
  if (instance && instance->receiveGiftDialog) instance->receiveGiftDialog->Show(byAd);
}
void DialogManager::ShowRateDialog() { Open(rateDialog); }
bool DialogManager::IsReceiveGiftShowing() const {
  // Reads the dialog's own active flag, not that of its parents.
  return receiveGiftDialog && receiveGiftDialog->gameObject()->activeSelf();
}
void DialogManager::ShowFeedBack() {
  if (instance) Open(instance->feedBackDialog);
}
void DialogManager::ShowOkFeedBack() {
  if (instance) Open(instance->feedOkDialog);
}

ENGINE_COMPONENT(DialogManager, receiveGiftDialog, rateDialog, feedBackDialog, feedOkDialog);
