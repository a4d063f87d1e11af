// PanelManager: the end-game panel, opened when the whole house is clean, and the full-screen
// blocker that swallows touches while something must not be interrupted.
#pragma once
#include <any>

#include "engine/core/component.h"

class PanelManager : public engine::Behaviour {
 public:
  static engine::Ref<PanelManager> instance;

  engine::Ref<engine::GameObject> endGamePanel;  // may be unset
  engine::Ref<engine::GameObject> ignoreInteract;

  static void ShowHideInteract(bool show);  // nothing without a panel manager

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnEndGame(engine::Component* sender, const std::any& param);
};
