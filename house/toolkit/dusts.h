// Dusts: a small pool of puff effects (dust, foam, splash) played in turn under a moving tool,
// at most once per given interval of real time.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

class Dusts : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  int id = 0;     // the next system
  double dt = 0;  // real time of the last accepted show, in steady-clock seconds

  void Awake() override;  // every system starts switched off
  void Show(engine::vec3 pos, bool keepZ, float time);
  // Played at tf; with nextParent it travels with nextParent from 0.1 s later. Null when the
  // rate limit refused.
  engine::Transform* Show(engine::Transform* tf, float time, engine::Transform* nextParent);
  void ShowPf(engine::GameObject* pf, engine::vec3 pos, float z, float time);

 private:
  engine::ParticleSystem* Take(float time);  // the rate limit; null when refused
  bool started_ = false;
};
