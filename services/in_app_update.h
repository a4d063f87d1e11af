// InAppUpdate: the update dialog of the first scene, with an update button and a later button
// (hidden when the update is forced). No store query is made: on Android the availability check
// ends without an answer, elsewhere it answers that no update is available, so start-up never
// shows the dialog. The dialog's flow works all the same when it is driven.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class InAppUpdate : public engine::Behaviour {
 public:
  static inline const std::string TAG = "IN_APP_UPDATE ";
  static engine::Ref<InAppUpdate> instance;  // the first dialog; later copies destroy themselves

  engine::Ref<engine::GameObject> content;  // the dialog; hidden when the component starts
  engine::Ref<engine::Button> updateButton;
  engine::Ref<engine::Button> laterButton;
  engine::Ref<engine::Text> updateStatus;
  // Told why the dialog closed without an update ("later", "not_available", an error text).
  std::function<void(const std::string&)> OnUpdateError;

  // Android: ends at once without calling back; elsewhere answers false.
  engine::Routine CheckForUpdate(std::function<void(bool)> isAvaiable);
  // Shows the dialog and ends once it is hidden.
  engine::Routine DOShow(std::function<void(const std::string&)> onUpdateError, bool forceUpdate);
  engine::Routine UpdateApp(std::function<void(const std::string&)> onUpdateError);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnClickUpdate();
  void OnClickLater();
  void OnUpdateAppError(const std::string& error);
  void SetButtons(bool interactable);
  void Hide();
};
