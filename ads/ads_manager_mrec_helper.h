// AdsManagerMrecHelper: on a UI panel, hides the medium rectangle as soon as the panel starts
// to show (it does not bring it back when the panel hides).
#pragma once
#include "engine/core/component.h"

class UIAnim;

class AdsManagerMrecHelper : public engine::Behaviour {
 public:
  engine::Ref<UIAnim> uiAnim;  // the panel's show/hide animation, on the same object

  void HideMRec();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<UIAnim> subscribed_;
  int token_ = 0;
};
