// AdsManagerUI: one control of the hidden debug ads panel, a toggle or a button bound by name
// to a switch or test action of the facade.
#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class AdsManagerUI : public engine::Behaviour {
 public:
  engine::Ref<engine::Toggle> toggle;  // optional
  engine::Ref<engine::Button> button;  // optional
  std::string eventName;

  void Awake() override;     // links the controls of its object
  void OnEnable() override;  // a toggle shows its switch's current state
};
