// C_WindowMananger: the window chore (level 6, the living room). Four dirt spots on the pane;
// the sponge soaps it with 25 bubbles, then the rag wipes every bubble away.
#pragma once
#include <vector>

#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/process_bar.h"

class C_WindowMananger : public LevelsManagerBase, public IWindowSteps {
 public:
  engine::Ref<C_WashingWindow> c_washingWindow;
  engine::Ref<C_RegWindow> c_regWindow;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_mud;  // exactly four
  engine::AnimationCurve ac_scaleMud;                   // the spots grow in
  engine::Ref<ProcessBar> processBar;
  std::vector<engine::Ref<engine::ParticleSystem>> sparklePsArr;
  engine::Ref<engine::Transform> lightTf;
  std::vector<engine::vec3> _mudPos;  // local places the spots may take
  std::vector<engine::vec3> l_pos;    // places not yet dealt
  int _count = 0;                     // bubbles still to wipe
  int totalCnt = 0;                   // bubbles the sponge made
  float bu = 0;                       // the highest bar fraction of the wiping phase

  void StartGame() override;  // does not call the base
  void ActivReg() override;   // the sponge has left
  void AddCount() override;   // a bubble has been wiped out
  void DoneGame();

 private:
  engine::Routine IEWaitStart();
  engine::Routine IEStartGame();
  engine::Routine IEDone();
};
