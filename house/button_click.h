// ButtonClick: the press animation for plain buttons, wired from the layouts: OnClicked only
// plays it, Closed then closes the panel.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/selectable.h"

class ButtonClick : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Button> btn;

  void OnClicked();
  void Closed();
  void Awake() override;
};

// UICam: keeps the UI camera centred horizontally.
class UICam : public engine::Behaviour {
 public:
  void Awake() override;
};
