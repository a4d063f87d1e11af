// The rooftop pillow-washing chore (level 35). Step one: a row of dirty pillows slides past,
// one at a time in the middle, and the vacuum sucks each pillow's spots away; a clean pillow
// shows its clean picture and the row moves on. Step two: the character's hand brings the clean
// pillows one by one and the child drags each onto its place on the sofa.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/pillow_move_object.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "house/hand_sprites.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/step_sequence.h"

// A dirty pillow of the row; its spots report to it, and it tells the manager once it is clean.
class C_TumPillowObject : public engine::Behaviour, public IMud {
 public:
  engine::Ref<engine::Transform> mudsTf;  // every child is one spot (Mud_local)
  int mudCnt = 0;
  engine::Ref<engine::SpriteRenderer> spriteRendererComplete;  // faded in once clean
  engine::Ref<engine::SpriteRenderer> spriteRendererOld;       // then faded out

  void OnEnable() override;
  void StartGame();    // every spot shown, opaque
  void ActivateMud();  // 0.1 s later the spots pulse, sized to their pictures, and report here
  void AddMud() override;

  static constexpr float kReadyDelay = 0.1f;
  static constexpr float kFade = 0.3f;
  static constexpr float kColliderGrow = 1.5f;

 private:
  void Pictures();  // dirty shown, clean hidden, at once
  engine::Tween ready_;
};

class C_TumWashPillowManager : public LevelsManagerBase {
 public:
  static engine::Ref<C_TumWashPillowManager> instance;

  engine::Ref<engine::GameObject> quest1;
  engine::Ref<C_Tum_Vacuum> vacuum;
  std::vector<engine::Ref<C_TumPillowObject>> allPillow;  // in cleaning order, one per slot
  engine::AnimationCurve ac_work;                         // the row's local x; both keys rewritten
  engine::Ref<engine::GameObject> pillowtarget;           // the row
  float _pos = 0;                                         // the row's x with the pillow centred
  int counPillow = 0;                                     // the pillow being cleaned
  engine::Ref<engine::GameObject> quest2;
  engine::Ref<engine::Transform> mh_hand;
  engine::Ref<HandSprites> handSprites;
  std::vector<engine::Ref<C_TumPillowMoveObject>> c_tableObj;    // brought in this order
  int _countPillow = 0;                                          // clean pillows still to place
  engine::Ref<engine::GameObject> mh_instrumentParent;           // the holder on the hand
  engine::AnimationCurve ac_handMove;                            // the hand's local y: 0 away, 1 in
  std::vector<engine::Ref<C_TumPillowMoveObject>> l_instrument;  // not yet brought
  engine::vec3 startPosHand{0};

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ActivatePillow();
  void ActivateNextPillow();
  void StartHandPillow();
  void ActivHand();
  void DiactivHand();
  void DoneGame();
  void ShowArrow(engine::GameObject* objTaget, bool on);

  // The chore's steps, in order: "wash" (the row), "place" (the hand's pillows).
  const StepSequence& steps() const { return steps_; }

  static constexpr float kRowRate = 1;
  static constexpr float kHandRate = 1.2f;

 private:
  engine::Routine IEMove();
  engine::Routine LoadNextQuest();
  engine::Routine IEActivHand();
  engine::Routine IEDiactivHand();
  engine::Routine IEWin();
  StepSequence steps_;
};
