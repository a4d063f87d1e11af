/*
 * Plays the effects and sounds that reward progress. The two end effects stay switched off until
 * shown, and each has its own method to stop it and switch it off again, while the star systems
 * are moved and replayed for each burst. The static calls and f_DoneWork go through the shared
 * instance, so they do nothing until f_Init has set it; Awake does not. The staged fireworks
 * alternate timed waits with bursts from the same star systems.
 */
#include "house/toolkit/c_particle.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"

engine::Ref<C_Particle> C_Particle::mc_thic;
ENGINE_STATIC_RESET(C_Particle, { C_Particle::mc_thic.Reset(); });

namespace {
void SetEffectActive(const engine::Ref<engine::ParticleSystem>& ps, bool on) {
  if (ps) ps->gameObject()->SetActive(on);
}
}  // namespace

void C_Particle::Awake() {
  SetEffectActive(doneRoomPs, false);
  SetEffectActive(endMiniGamePs, false);
}

void C_Particle::f_Init() {
  if (!mc_thic) mc_thic = this;
}

void C_Particle::f_NextLevel() {
  if (endMiniGamePs) {
    // Awake and StopMiniGamePs leave this object switched off, so it has to be switched on again
    // for the effect to show.
    SetEffectActive(endMiniGamePs, true);
    endMiniGamePs->Play();
  }
  StartRoutine("IELevelDoneSounds", IELevelDoneSounds());
}

void C_Particle::PlayFxDoneRoom() {
  if (doneRoomPs) {
    SetEffectActive(doneRoomPs, true);
    doneRoomPs->Play();
  }
  StartRoutine("IELevelDoneSounds", IELevelDoneSounds());
}

void C_Particle::PrepareNextRoom() {
  if (doneRoomPs) doneRoomPs->Stop();
  SetEffectActive(doneRoomPs, false);
}

void C_Particle::StopMiniGamePs() {
  if (endMiniGamePs) endMiniGamePs->Stop();
  SetEffectActive(endMiniGamePs, false);
}

void C_Particle::f_DoneWork() {
  if (C_Particle* p = mc_thic.get()) p->StopAllRoutines();
}

void C_Particle::PlayPartilce(engine::ParticleSystem* p, bool hapos) {
  if (!p) return;
  if (hapos)
    p->transform()->SetLocalPosition(
        {engine::Random::Range(-0.8f, 0.8f), engine::Random::Range(-0.5f, 0.5f), 0});
  p->Play();
  p->gameObject()->SetActive(true);
}

void C_Particle::f_ActivParticle(engine::vec3 pos, float /*zStep*/, bool hasSound) {
  C_Particle* p = mc_thic.get();
  if (!p) return;
  for (size_t i = 0; i < p->mh_particleStar.size() && i < 5; ++i) {
    engine::ParticleSystem* ps = p->mh_particleStar[i].get();
    if (!ps) continue;
    ps->transform()->SetPosition({pos.x, pos.y, -7});
    ps->Play();
  }
  if (hasSound) C_SaundMananger::f_SaundLevelClick(SoundDefine::Magic_7, 1);
}

engine::Routine C_Particle::IELevelDoneSounds() {
  for (int i = 0; i < 3; ++i) {
    if (i) co_await engine::Seconds{1};
    C_SaundMananger::f_SaundLevelClick(SoundDefine::LevelDone, 1);
  }
}

// One wait of the fireworks: _step from 0 to 1 at rate per second, a frame at a time.
engine::Routine C_Particle::IEStep(float rate) {
  // The progress lives in a member that every wait resets, so only one fireworks sequence may run
  // on this component at a time.
  _step = 0;
  while (_step < 1) {
    // A wait lasts about 1/rate seconds: 0.2 s at rate 5, 0.5 s at rate 2. It ends on a frame
    // boundary, so it can run slightly over.
    _step += engine::Time::deltaTime * rate;
    co_await engine::NextFrame{};
  }
}

void C_Particle::Burst(int first, int count) {
  // A list shorter than the requested range cuts the burst short, and empty entries are skipped.
  for (int i = first; i < first + count && i < static_cast<int>(mh_particleStar.size()); ++i) {
    engine::ParticleSystem* ps = mh_particleStar[i].get();
    if (!ps) continue;
    ps->transform()->SetPosition(
        {engine::Random::Range(-0.8f, 0.8f), engine::Random::Range(-0.5f, 0.5f), -5});
    ps->Play();
  }
}

engine::Routine C_Particle::IENextLevel() {
  // (rate of the wait before, systems, level-done sound before the burst)
  struct Step {
    float rate;
    bool pair;
    bool sound;
  };
  // The eight waits add up to about 2.7 s: two of 0.2, four of 0.5 and two of 0.17. Pair steps use
  // systems 0 and 1, the others 2 to 4, so neighbouring steps never restart each other's stars.
  static constexpr Step kSteps[] = {{5, true, true},  {5, false, false}, {2, true, false},
                                    {2, false, true}, {6, true, false},  {6, false, false},
                                    {2, true, true},  {2, false, false}};
  for (const Step& s : kSteps) {
    co_await IEStep(s.rate);
    if (s.sound) C_SaundMananger::f_SaundLevelClick(SoundDefine::LevelDone, 1);
    if (s.pair)
      Burst(0, 2);
    else
      Burst(2, 3);
  }
  C_SaundMananger::f_SaundLongDone();
}

ENGINE_COMPONENT(C_Particle, mh_particleStar, endMiniGamePs, doneRoomPs);
