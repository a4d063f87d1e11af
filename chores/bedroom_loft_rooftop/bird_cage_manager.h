// C_Tum_BirdCageManager: the bird-cage chore (level 33, the rooftop room), in two steps. First
// every piece of trash in the cage goes into the trash can that swings into view while a piece
// is held; then the cage scenery slides away, the dirty cage floor shows and the brush scrubs
// its dirt spots. The last spot puts the brush away and wins the level.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_mover.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/step_sequence.h"

class C_TumBirdCage_ObjectMove;

class C_Tum_BirdCageManager : public LevelsManagerBase, public IMud, public ITumCount {
 public:
  static engine::Ref<C_Tum_BirdCageManager> instance;

  int numberQuest = 0;                                       // 0 trash, 1 scrubbing
  std::vector<engine::Ref<engine::GameObject>> allQuestObj;  // the sceneries of steps 0 and 1
  std::vector<engine::Ref<C_TumBirdCage_ObjectMove>> c_Tum_BirdCage;  // the trash
  std::vector<engine::Ref<engine::GameObject>> c_Tum_Trash_startTransform;
  std::vector<engine::Ref<engine::GameObject>> l_Tum_Trash_startPos;  // free start points
  int _countTrash = 0;                    // pieces still outside the can
  engine::Ref<engine::Transform> mudsTf;  // every child is a dirt spot
  engine::Ref<Brush> brush;
  int mudCnt = 0;  // spots still to clean

  static constexpr float kSlideX = 9;  // where the trash scenery slides to
  static constexpr float kSlideTime = 1;
  static constexpr float kScrubDelay = 1;  // from the last piece in the can to the brush

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void AddCount() override;  // a piece has landed in the can
  void AddMud() override;    // a spot is clean
  void ShowQuest();
  void StartQuest2();
  void DoneGame();

  const StepSequence& steps() const { return steps_; }

 private:
  engine::Routine IEQuest2();
  StepSequence steps_;
};
