// DebugModeListenner: runs scene-wired actions when the debug mode switches.
#pragma once
#include "engine/core/component.h"
#include "engine/core/event_list.h"

class DebugModeListenner : public engine::Behaviour {
 public:
  engine::EventList debugIsOn;
  engine::EventList debugIsOff;

  void Awake() override;
  void OnDestroy() override;

 private:
  int token_ = 0;
};
