// C_BedMananger: the bed-making chore (level 13, the bedroom). The things on the bed go into
// the basket that slides in from the screen's edge; then three taps spread the blanket; then
// the pillows go onto the bed. The basket slides out and the level is won.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_Blanket;
class C_BedObjMuver;

class C_BedMananger : public LevelsManagerBase {
 public:
  engine::Ref<C_BorderAuto> c_borderAuto;
  engine::Ref<C_Blanket> c_blanket;
  std::vector<engine::Ref<C_BedObjMuver>> c_bedObjMuver;  // the things, into the basket
  std::vector<engine::Ref<C_BedObjMuver>> goiObjs;        // the pillows
  engine::Ref<C_Level> c_remuveHauseLevel;
  engine::Ref<engine::Transform> mh_basket;
  engine::AnimationCurve ac_basketMove;  // the basket's local x: 0 away, 1 in place
  int _count = 0;                        // things and pillows still to place

  static constexpr float kBasketRate = 0.8f;

  void StartGame() override;
  void AddCount(int id);
  void ActivPillow();

 private:
  void PoseBasket(float t);
  engine::Routine IEStartGame();
  engine::Routine IEWin();
};
