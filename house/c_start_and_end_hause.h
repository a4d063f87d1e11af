// C_StartAndEndHause: the house start slide (from the top room down to the room to begin in,
// with birdsong) that leads the level controller into the house, and the end slide of the
// dormant start menu's state.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/routine.h"

class C_Level;

class C_StartAndEndHause : public engine::Behaviour {
 public:
  static engine::Ref<C_StartAndEndHause> mc_this;
  engine::AnimationCurve ac_MuveHause;
  engine::Ref<engine::Transform> mh_hause;  // the house picture
  bool doneLoad = false;                    // the start slide has ended
  std::vector<engine::Ref<C_Level>> c_Levels;

  void Awake() override;
  void f_Init();      // the start slide (state start)
  void f_DoneGame();  // the end slide (state hauseDone)

 private:
  void f_StartGame();
  void CheckStart();
  void HideCharacters();
  engine::Routine IEStartGame();
  engine::Routine IEDoneGame();
};
