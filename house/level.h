// Level: on the root of every chore layout; names the chore's manager inside it.
#pragma once
#include "engine/core/component.h"
#include "house/levels_manager_base.h"

class Level : public engine::Behaviour {
 public:
  engine::Ref<LevelsManagerBase> mananger;
};
