// C_Particle: the effects singleton of the game scene. A burst of five star systems with a
// chime wherever a chore step succeeds, the end-of-chore and room-done effects, and the
// fireworks of chores that end in stages.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/particle_system.h"

class C_Particle : public engine::Behaviour {
 public:
  static engine::Ref<C_Particle> mc_thic;

  std::vector<engine::Ref<engine::ParticleSystem>> mh_particleStar;  // exactly five
  engine::Ref<engine::ParticleSystem> endMiniGamePs;
  engine::Ref<engine::ParticleSystem> doneRoomPs;
  float _step = 0;

  void Awake() override;  // both effects start switched off
  void f_Init();          // becomes the singleton unless a live one is set
  void f_NextLevel();     // end-of-chore effect, LevelDone at 0, 1 and 2 s
  void PlayFxDoneRoom();  // room-done effect, the same sounds
  void PrepareNextRoom();
  void StopMiniGamePs();
  void f_DoneWork();  // stops the singleton's fireworks and sound sequences
  void PlayPartilce(engine::ParticleSystem* p, bool hapos);

  // The star burst at (pos.x, pos.y, -7), in front of every chore; pos.z and zStep unused.
  static void f_ActivParticle(engine::vec3 pos, float zStep, bool hasSound);
  // Eight bursts at random points with the level-done sound at 1, 4 and 7; stops the work
  // sound at its end. A chore manager runs it and waits for it.
  engine::Routine IENextLevel();

 private:
  engine::Routine IELevelDoneSounds();
  engine::Routine IEStep(float rate);
  void Burst(int first, int count);
};
