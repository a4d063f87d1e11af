/*
 * Steers living particles by editing a copy of the system's particle array once a frame. Init must
 * have found the particle system and sized the buffer, and Emit sets the target and starts
 * playback; LateUpdate then pulls, turns and ends particles and raises the events.
 */
#include "foundation/particle_lock_at.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

using engine::vec3;

void ParticleLockAt::SetStartLifetime(float v) {
  startLifetime = v;
  if (particle) particle->startLifetime = engine::MinMaxValue(v);
}

void ParticleLockAt::Init() {
  if (!particle) particle = GetComponent<engine::ParticleSystem>();
  if (!particle) return;
  // The buffer only grows. A negative maximum is raised to 0 first, as the cast would turn it into
  // a huge size.
  if (mParticles.size() < static_cast<size_t>(std::max(particle->maxParticles, 0)))
    mParticles.resize(particle->maxParticles);
  SetStartLifetime(particle->startLifetime.multiplier());
}

void ParticleLockAt::Emit(engine::Transform* start, engine::Transform* end,
                          const std::vector<engine::ParticleBurst>* bursts, bool lookAtTarget) {
  engine::Transform* self = transform();
  if (lookAtTarget && end) {
    vec3 dir = end->position() - self->position();
    // Skips the turn when the target is practically at the same point, where normalizing would
    // divide by zero.
    if (glm::dot(dir, dir) > 1e-12f)
      self->SetRotation(glm::quatLookAtLH(glm::normalize(dir), vec3(0, 1, 0)));
  }
  vec3 from = start ? start->position() : vec3(0);
  self->SetPosition({from.x, from.y, self->position().z});
  target = end;
  if (!particle) return;
  if (bursts && !bursts->empty()) particle->bursts = *bursts;
  particle->Play();
}

void ParticleLockAt::LateUpdate() {
  if (!target || !particle || particle->isStopped()) return;
  vec3 t = target->position();
  targetPosition = vec3(t.x, t.y, posZ);
  vec3 local = transform()->localPosition();
  transform()->SetLocalPosition({local.x, local.y, t.z});

  numParticlesAlive = particle->GetParticles(mParticles);
  if (numParticlesAlive == 0) return;
  const vec3 self = transform()->position();
  for (int i = 0; i < numParticlesAlive; ++i) {
    engine::Particle& p = mParticles[i];
    if (p.remainingLifetime < lockAtTime * startLifetime) {
      // The share of the remaining way covered this frame: with lockAtTime 1, 0.25 s left gives
      // 0.75, and 1 s or more gives 0 after clamping.
      float f = (lockAtTime - p.remainingLifetime) / lockAtTime;
      p.position += (targetPosition - p.position) * std::clamp(f, 0.f, 1.f);
      if (isRotation) {
        vec3 d = t - self - p.position;
        float heading = -std::atan2(d.y, d.x) * 57.29578f + deltaAngle;
        float k = std::clamp(f * engine::Time::deltaTime * drift, 0.f, 1.f);
        p.rotation += (heading - p.rotation) * k;
      }
      if (glm::length(p.position - targetPosition) < distanceToKill) p.remainingLifetime = 0;
    }
    // Also catches a particle just ended for being close, so both ways of arriving raise the
    // events.
    if (p.remainingLifetime <= 0.1f) {
      p.remainingLifetime = 0;
      OnEmitDone.Raise(numParticlesAlive);
      if (i == 0) OnTarget.Raise(0);
    }
  }
  // The loop changed copies; without this call the system would not see them.
  particle->SetParticles(mParticles, numParticlesAlive);
}

ENGINE_COMPONENT(ParticleLockAt, target, particle, drift, deltaAngle, lockAtTime, startLifetime,
                 distanceToKill, isRotation, posZ);
ENGINE_METHODS(ParticleLockAt, SetTargetTransform);
