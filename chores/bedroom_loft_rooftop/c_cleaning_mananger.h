// C_CleaningMananger: the loft-cleaning chore (level 17, the loft). Four mud patches lie on the
// floor and five spider webs hang about. The broom slides in and sweeps the patches; half a
// second after the last one it leaves and the sponge slides in for the webs; half a second
// after the last web the chore is won and the sponge leaves.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/c_broom.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"
#include "chores/bedroom_loft_rooftop/c_sponge_cleaning.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_CleaningMananger : public LevelsManagerBase, public ICleaningCount {
 public:
  engine::Ref<C_BorderAuto> c_borderAuto;  // optional
  engine::Ref<C_SpongeCleaning> c_spongeCleaning;
  engine::Ref<C_Broom> c_broom;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_mud;  // the first four shown, six pulsed
  engine::AnimationCurve ac_scaleSpiderweb;             // the patches' scale of ActivMud
  engine::Ref<engine::Transform> bongesTf;              // the webs' parent: one child a web
  int _count = 0;                                       // patches and webs still there

  static constexpr int kPatches = 4;
  static constexpr int kWebs = 5;
  static constexpr int kPulsed = 6;
  static constexpr float kPause = 0.5f;

  void StartGame() override;
  void AddCount() override;
  void DoneGame();
  void ActivMud();  // the patches pulse, then the broom slides in (for a layout to bind)

 private:
  engine::Routine IESwitchTools();
  engine::Routine IEWin();
  engine::Routine IEActivMud();
  engine::Routine IEDone();
};
