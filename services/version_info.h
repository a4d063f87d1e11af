// VersionInfo: the label that shows "VERSION <app version> [<build number>]". Taps on it count
// towards the hidden debug mode (ten switch it on, the eleventh off).
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class VersionInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> version;   // may be unset: the label is then never written
  engine::Ref<engine::Button> button;  // taken from the same object when unset

  void UpdateVersionInfo();
  // Sets the label, taking the text widget from the same object when version is unset.
  void SetText(const std::string& value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int loadedSubscription_ = 0;
};
