// The rooftop tea corner (level 34), in five steps: the chairs to their places round the
// table, the floor vacuumed, the dirty tablecloth into the laundry basket, the clean one (which
// the character's arm brings) onto the table, and the tea things from their tray onto the set
// table. The tray slides away and the level is won.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_mover.h"
#include "chores/bedroom_loft_rooftop/tum_table_tea_object_move.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "house/hand_sprites.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/step_sequence.h"

class C_Tum_CleanTableTeaManager : public LevelsManagerBase, public IMud, public ITumCount {
 public:
  static engine::Ref<C_Tum_CleanTableTeaManager> instance;

  std::vector<engine::Ref<engine::GameObject>> allQuest;  // [0] steps 0-3, [1] step 4
  int numberQuest = 0;
  engine::Ref<engine::GameObject> gioban;                                 // the laundry basket
  std::vector<engine::Ref<C_Tum_TableTea_ObjectMove>> c_Tum_khantraiban;  // [0] dirty, [1] clean
  engine::Ref<HandSprites> handSprites;
  engine::Ref<engine::GameObject> mh_arm;         // moves along its local y
  engine::Ref<engine::GameObject> tagetKhanSach;  // the clean cloth's place; hidden until then
  std::vector<engine::Ref<engine::GameObject>> c_Tum_Khan_startTransform;
  std::vector<engine::Ref<C_Tum_TableTea_ObjectMove>> c_Tum_ghe;          // the chairs
  std::vector<engine::Ref<engine::GameObject>> c_Tum_ghe_startTransform;  // one parent for all
  std::vector<engine::Ref<engine::GameObject>> l_Tum_ghe_startPos;        // free chair points
  int _countGhe = 0;
  engine::Ref<engine::Transform> mudsTf;  // every child one spot
  engine::Ref<C_Tum_Vacuum> vacuum;
  int mudCnt = 0;
  std::vector<engine::Ref<C_Tum_TableTea_ObjectMove>> c_Tum_Tea;
  std::vector<engine::Ref<engine::GameObject>> c_Tum_Tea_startTransform;
  std::vector<engine::Ref<engine::GameObject>> l_Tum_Tea_startPos;
  int _countTea = 0;
  engine::Ref<engine::Transform> moveTea;   // carries the tea things in along its local x
  engine::Ref<engine::Transform> khaydung;  // the tray, out at the end
  engine::Ref<engine::ParticleSystem> parkPs;

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void AddCount() override;  // a mover has landed: the step logic runs in a delayed call
  void AddMud() override;
  void StartObjectQuest(int _quest);
  void StartXepGhe();
  void StartQuest2();
  void StartXepKhan();
  void StartQuest3();
  void DoneGame();

  // The chore's steps: "chairs", "vacuum", "dirtyCloth", "cleanCloth", "tea"; numberQuest is
  // the current one's index.
  const StepSequence& steps() const { return steps_; }

  static constexpr float kChairsZ = -6;
  static constexpr float kArmDown = -12;
  static constexpr float kArmUp = -4;
  static constexpr float kArmTime = 0.7f;
  // The basket's x, in its parent's space (at the world origin, these are world x).
  static constexpr float kBasketOut = 16;
  static constexpr float kBasketIn = 6;

 private:
  void Step();  // the delayed step logic of one landing
  void ArmTo(float y, float time, std::function<void()> then);
  void CleanClothComes();
  void TeaComes();
  void TableDone();
  engine::Routine LoadNextQuest();
  StepSequence steps_;
};
