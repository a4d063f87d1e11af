// DebugMode: the hidden developer mode. Ten taps on the version label switch it on, one more
// switches it off; the flag is kept in the stored preferences. While on, analytics events are
// not sent and the ads layer logs in detail. The component also runs a small panel of toggles
// (slow motion, hiding the panel's other controls, auto play).
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/selectable.h"

class DebugMode : public engine::Behaviour {
 public:
  static inline const std::string kPrefKey = "DebugModeIsOn";

  int count = 0;    // taps so far in this run
  static int isOn;  // -1 not yet read, 0 off, 1 on
  static engine::Ref<DebugMode> instance;
  engine::Ref<engine::Toggle> showHideToggle;
  engine::Ref<engine::Toggle> autoPlayToggle;
  engine::Ref<engine::Toggle> slowMotionToggle;
  float slowMotion = 0.5f;  // the time scale while slow motion is on
  // Every change, and once when the component starts.
  static engine::SceneEvent<bool> OnChanged;

  static bool IsOn();
  // Stores and saves the flag, logs it and raises OnChanged, even for the current value.
  static void SetIsOn(bool value);
  static int Count();
  static void SetCount(int value);  // 10 switches on, above 10 off again; nothing without instance
  static bool IsAutoPlay();
  static bool IsSlowMotion();
  // The panel is the first child: its background fades to 0.1 or 0, and its other controls
  // (all but buttonName) show or hide.
  void ShowHideButtons(const std::string& buttonName, bool active);

  void Awake() override;
  void Start() override;
};
