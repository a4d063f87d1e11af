// The stove chore (level 3, the kitchen): ten kitchen things go to their places (bottles onto
// the bottle shelf, spoons onto the rack, pans onto the pan shelf); then two pots slide in and
// go onto their burners. C_Dishes_2 is one of the things, a drag-to-target mover.
#pragma once
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"

// Where a stove thing belongs.
enum class Dish2_Belong : int { None = 0, Chai = 1, Muoi = 2, Noi = 3, PotGreen = 4, PotRed = 5 };
ENGINE_ENUM(Dish2_Belong, None, Chai, Muoi, Noi, PotGreen, PotRed);

class IStoveCount {
 public:
  virtual ~IStoveCount() = default;
  virtual void AddCount(Dish2_Belong belong) = 0;
};

class C_Dishes_2 : public DragFlow {
 public:
  Receiver<IStoveCount> c_stoveMananger;
  engine::Ref<C_Target> c_target;
  engine::AnimationCurve ac_scaleStart;
  engine::AnimationCurve ac_returnX;  // world x and y of the way back; rewritten
  engine::AnimationCurve ac_returnY;
  std::string targetName;        // the collider that accepts it
  engine::AnimationCurve usedX;  // two keys
  engine::AnimationCurve usedY;  // three keys
  Dish2_Belong dis2_belong = Dish2_Belong::None;
  int type = 0;  // 1 bottle, 2 spoon, 3 boiler: the drop sound
  engine::vec3 _startPos{0};
  bool _activ = false;
  bool isDown = false;
  engine::vec3 firstScale{1};

  void StartGame(engine::GameObject* parent);
  // One ray from its centre along its forward axis, for the collider named targetName.
  RayProbe DropProbe() const override;

  static constexpr float kHeldZ = -2;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return isDown; }
  void OnGrab() override;
  void OnFollow(engine::vec2 finger) override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
  void OnLanded() override;

 private:
  engine::Routine IEActiv();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};

class C_StoveMananger : public LevelsManagerBase, public IStoveCount {
 public:
  std::vector<engine::Ref<C_Dishes_2>> c_dishes;      // the ten things
  std::vector<engine::Ref<C_Dishes_2>> c_dishesPots;  // the two pots
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_point;       // ten start points
  std::vector<engine::Ref<engine::GameObject>> mh_potsParent;  // the pots' start points
  std::vector<engine::Ref<engine::Transform>> mh_pots;         // the pot slides
  std::vector<engine::AnimationCurve> ac_potsSatrt;            // their local x over t
  engine::Ref<engine::Transform> keChaiLoTf;
  engine::Ref<engine::Transform> keSpoonTf;
  engine::Ref<engine::Transform> potGreenTf;
  engine::Ref<engine::Transform> potRedTf;
  std::vector<engine::Ref<engine::GameObject>> l_point;
  int _count = 0;  // 10 down to 0, then -1 and -2 for the pots

  void StartGame() override;  // does not call the base
  void AddCount(Dish2_Belong belong) override;

 private:
  engine::Routine IEPotsStart();
};
