// LayoutSlot: an object of the game scene that holds a panel kept in a layout file of its
// own (the end screen, the main panel, the dialogs); the copy is made under it when it wakes,
// so a scene names a panel with one line.
#pragma once
#include "engine/core/component.h"

class LayoutSlot : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> layout;  // a template from the resources

  engine::GameObject* instance() const { return instance_.get(); }
  void Awake() override;

 private:
  engine::Ref<engine::GameObject> instance_;
};
