// ParticleLockAt: pulls the particles of an effect onto a target as they near the end of their
// life (a star burst that flies into the star counter), and reports when they arrive.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

class ParticleLockAt : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::ParticleSystem> particle;  // its own when not set
  float drift = 10;
  float deltaAngle = 90;  // degrees added to the heading
  float lockAtTime = 1;
  float startLifetime = 5;
  float distanceToKill = 0.025f;
  bool isRotation = false;
  float posZ = 0;  // the z given to the target point

  std::vector<engine::Particle> mParticles;
  int numParticlesAlive = 0;
  engine::vec3 targetPosition{0};
  engine::vec3 pos{0};

  engine::SceneEvent<int> OnTarget;    // the first particle arrived (0)
  engine::SceneEvent<int> OnEmitDone;  // a particle arrived (how many were alive)

  float StartLifetime() const { return startLifetime; }
  void SetStartLifetime(float v);  // also the system's constant start lifetime

  void Init();
  // Turn to end when asked, stand at start's x and y, aim at end and play (with bursts when
  // given).
  void Emit(engine::Transform* start, engine::Transform* end,
            const std::vector<engine::ParticleBurst>* bursts = nullptr, bool lookAtTarget = false);
  void SetTargetTransform(engine::Transform* t) { target = t; }

  void OnEnable() override { Init(); }
  void LateUpdate() override;
};
