// CommonService: fixes the frame rate at 60 when the game starts.
#pragma once
#include "engine/core/component.h"

class CommonService : public engine::Behaviour {
 public:
  void Start() override;
};
