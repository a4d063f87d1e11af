// The fridge chore (level 2, the kitchen): the food waits in a column of four slots; each
// product dragged into the fridge lands on its shelf, the others close up and a new one slides
// in from below. C_ProductMove is one product, a drag-to-target mover.
#pragma once
#include <string>
#include <vector>

#include "engine/core/curve.h"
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

class C_ProductMove;

// What a product tells the fridge: it has landed (its slot is free).
class IFridgeRefill {
 public:
  virtual ~IFridgeRefill() = default;
  virtual void NextProduct(engine::Transform* pos, C_ProductMove* product) = 0;
};

class C_ProductMove : public DragFlow {
 public:
  Receiver<IFridgeRefill> c_fridgeMananger;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::GameObject> mh_parent;  // its holder, below the slots
  engine::Ref<engine::GameObject> mh_shadow;  // shown once it has landed
  engine::AnimationCurve ac_startX;           // the world y of the slide into a slot
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;             // two keys
  engine::AnimationCurve usedY;             // three keys
  engine::Ref<engine::Transform> _usedPos;  // the slot it was last sent to
  int type = 0;                             // 1 food, 2 egg, 3 bottle, 4 can: the drop sound
  bool _activ = false;
  float _zStart = 0;
  bool mouseDowned = false;
  std::string targetName;
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override;
  void StartGame();
  // Sent to a slot: it slides there and takes touches once arrived. A product in the hand,
  // in flight or placed only takes note of the slot.
  void AcrivDishes(engine::Transform* pos);
  RayProbe DropProbe() const override;
  bool placed() const { return placed_; }

  static constexpr float kSlotScale = 0.7f;
  static constexpr float kHeldZ = -2;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return mouseDowned; }
  void OnGrab() override;
  void OnFollow(engine::vec2 finger) override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
  void OnLanded() override;

 private:
  engine::Routine IEActiv();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
  bool placed_ = false;  // flying in or landed: never dealt again
};

class C_FridgeMananger : public LevelsManagerBase, public IFridgeRefill {
 public:
  std::vector<engine::Ref<C_ProductMove>> c_product;  // four or more
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::Transform>> mh_point;   // the four slots, in order
  engine::Ref<engine::Transform> tuLanhTf;                // the fridge; squashes per product
  std::vector<engine::Ref<C_ProductMove>> l_allProduct;   // not yet dealt
  std::vector<engine::Ref<C_ProductMove>> l_usedProduct;  // in the slots, by slot
  std::vector<engine::Ref<engine::Transform>> l_point;
  int _count = 0;

  void StartGame() override;  // does not call the base
  void NextProduct(engine::Transform* pos, C_ProductMove* product) override;

 private:
  engine::Routine IEWin();
};
