// C_MirrorMananger: the mirror chore (level 15, the bedroom). Mud patches grow on the mirror;
// the sponge soaps them with twelve bubbles, then the rag wipes every bubble away, the mud
// fading at the first one.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/c_mirror_tools.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/particle_system.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_MirrorMananger : public LevelsManagerBase, public IMirrorSteps {
 public:
  engine::Ref<C_WashingMirror> c_washingMirror;
  engine::Ref<C_RegMirror> c_regMirror;
  engine::Ref<C_BorderAuto> c_borderAuto;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_mud;  // at least three; the first three grow
  engine::AnimationCurve ac_scaleMud;
  engine::Ref<engine::ParticleSystem> cleanPs;
  int _count = 0;         // bubbles still to wipe
  bool hideMuds = false;  // the mud still has to fade

  void StartGame() override;  // does not call the base
  void ActivReg() override;   // the sponge has left
  void AddCount() override;   // a bubble is wiped away
  void DoneGame();

 private:
  engine::Routine IEStartGame();
  engine::Routine IEDone();
};
