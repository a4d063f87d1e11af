// C_StairsMananger: the stairs repair (level 19, the loft). Three planks from the plank button
// onto the empty steps; then a nail or a screw from their buttons onto each of the six marks;
// then the first panel slides away, the second brings the hammer and the screwdriver, and the
// chore is won once both have gone home with nothing left to drive or turn.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"

class C_InstrumentSelection;
class C_StepInstrument;
class C_Nail;
class C_Hammer;
class C_Screwdriver;

class C_StairsMananger : public LevelsManagerBase {
 public:
  static engine::Ref<C_StairsMananger> instance;

  std::vector<engine::Ref<C_InstrumentSelection>> c_instrumentSelection;  // by position
  engine::Ref<C_StepInstrument> c_stepInstrument;
  engine::Ref<C_Nail> c_nail;
  engine::Ref<C_Hammer> c_hammer;
  engine::Ref<C_Screwdriver> c_screwdriver;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::SpriteRenderer>> mh_instrumentSpriteRenderer;  // hammer, driver
  engine::Ref<engine::Transform> mh_panel_0;
  engine::Ref<engine::Transform> mh_panel_1;
  engine::AnimationCurve ac_panel_0_move;  // panel 0's local y, 0 out .. 1 in
  engine::AnimationCurve ac_panel_1_move;  // panel 1's local x, 0 out .. 1 in
  int _idInstrument = 0;
  int _stepInstrument = 0;  // 0 planks, 1 nails and screws, 2 hammer and screwdriver
  int _idStepWork = 0;      // planks laid
  int _idMark = 0;          // marks filled

  // The buttons by position, and what each hands out. The plank's comes on in stage 0, the
  // nail's and the screw's together in stage 1, the hammer's and the screwdriver's in stage 2
  // while that tool has work.
  enum Button {
    kPlank = 0,
    kNailButton = 1,
    kScrewButton = 2,
    kHammerButton = 3,
    kScrewdriverButton = 4,
    kButtons = 5
  };
  static constexpr int kSteps = 3;
  static constexpr int kMarks = 6;
  static constexpr float kPanel0Out = -6.5f;
  static constexpr float kPanel1Rate = 2;

  void Awake() override;
  void StartGame() override;
  void ChoiseInstrument(int idInstrument, engine::Transform* tf);
  void DoneWorkInstrument(int idInstrument);
  bool IsFullNail() const { return _idMark == kMarks; }
  void ActivPanel(int idPanel);
  void DiactivPanel(int idPanel);
  // What the layout lacks for a play (short lists, missing links); empty when it can be played.
  std::string Missing() const;
  bool started() const { return started_; }

 private:
  C_InstrumentSelection* ButtonAt(int position) const;
  void Switch(int position, bool on);
  void ShowPicture(int i, bool on);
  void Panel0(float t);
  void Panel1(float t);
  engine::Routine IEPanel_0_Activ();
  engine::Routine IEPanel_0_Diactiv();
  engine::Routine IEPanel_1_Activ();
  engine::Routine IEPanel_1_Diactiv();
  engine::Routine IEWin();
  bool started_ = false;
  bool won_ = false;
};
