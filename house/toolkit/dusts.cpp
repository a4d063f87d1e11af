/*
 * Plays puffs from a fixed list in rotation. Each way of showing one first asks Take, which
 * applies the rate limit and picks the next system, so they all share one clock and one position
 * in the list. A refused request changes nothing.
 */
#include "house/toolkit/dusts.h"

#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "foundation/object_pool.h"

void Dusts::Awake() {
  for (auto& p : particles)
    if (p) p->gameObject()->SetActive(false);
}

engine::ParticleSystem* Dusts::Take(float time) {
  const double now = engine::Clock::SteadySeconds();
  // With an interval of 0.2, a show at 10.0 s refuses one at 10.1 s and accepts one at 10.2 s or
  // soon after. started_ lets the first show through whatever the clock reads.
  if (started_ && now - dt < time) return nullptr;
  if (particles.empty()) return nullptr;
  if (id >= static_cast<int>(particles.size())) id = 0;
  started_ = true;
  dt = now;
  engine::ParticleSystem* ps = particles[id].get();
  ++id;
  return ps;
}

void Dusts::Show(engine::vec3 pos, bool keepZ, float time) {
  engine::ParticleSystem* ps = Take(time);
  if (!ps) return;
  if (keepZ) pos.z = ps->transform()->position().z;
  ps->transform()->SetPosition(pos);
  ps->gameObject()->SetActive(true);
  ps->Play();
}

engine::Transform* Dusts::Show(engine::Transform* tf, float time, engine::Transform* nextParent) {
  engine::ParticleSystem* ps = Take(time);
  if (!ps) return nullptr;
  engine::Transform* t = ps->transform();
  // An earlier show may have left this puff under a moving tool, so it is taken back before it is
  // placed again.
  if (nextParent) t->SetParent(transform());
  GameUtil::PlayFx(ps, tf, true);
  if (nextParent) {
    // Either object may be destroyed during the 0.1 s delay, so the callback holds references it
    // can test, not raw pointers.
    engine::Ref<engine::Transform> puff = t, next = nextParent;
    engine::DelayedCall(
        0.1f,
        [puff, next] {
          if (puff && next) puff->SetParent(next.get());
        },
        false)
        .SetTarget(t);
  }
  return t;
}

void Dusts::ShowPf(engine::GameObject* pf, engine::vec3 pos, float z, float time) {
  engine::ParticleSystem* ps = Take(time);
  if (!ps) return;
  if (pf && ObjectPool::Instance) {
    if (engine::GameObject* copy =
            ObjectPool::Instance->GetGameObject(pf, pos, engine::quat(1, 0, 0, 0)))
      copy->transform()->SetPosition({pos.x, pos.y, z});
  }
  ps->Play();
  ps->gameObject()->SetActive(true);
}

ENGINE_COMPONENT(Dusts, particles);
