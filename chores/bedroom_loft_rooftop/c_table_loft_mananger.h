// C_TableLoftMananger: the loft-table chore (level 20, the loft). A tap opens the tool box; the
// character's hand rises from the screen's edge holding one tool at a time, drawn at random
// from those left; each tool dragged onto its place sends the hand down for the next. After
// the last, the lid asks to be tapped shut, and the chore is won.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/c_instrument_mover.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_cap.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/hand_sprites.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_border_auto.h"

class C_TableLoftMananger : public LevelsManagerBase, public IInstrumentLanded, public ICapTurns {
 public:
  engine::Ref<C_BorderAuto> c_handAnchor;  // optional
  engine::Ref<C_Cap> c_cap;
  std::vector<engine::Ref<C_InstrumentMover>> c_instrument;
  engine::Ref<C_Level> c_remuveHauseLevel;
  engine::Ref<engine::GameObject> mh_instrumentParent;  // the holder on the hand
  engine::Ref<engine::Transform> mh_hand;
  engine::AnimationCurve ac_handMove;  // the hand's local y: 0 down out of sight, 1 up
  engine::Ref<HandSprites> handSprites;
  std::vector<engine::Ref<C_InstrumentMover>> l_instrument;  // not brought yet
  int _count = 0;                                            // tools still to place
  engine::vec3 startPosHand{0};

  static constexpr float kHandRate = 1.2f;

  void Awake() override;
  void StartGame() override;
  void ActivHand() override;
  void DiactivHand() override;
  void DoneGame() override;

 private:
  void PoseHand(float t);
  engine::Routine IEActivHand();
  engine::Routine IEDiactivHand();
  engine::Routine IEWin();
};
