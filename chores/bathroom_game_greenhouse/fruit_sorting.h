// Fruit sorting (level 29, the greenhouse): fruits slide onto the table; each is dragged to the
// receptacle that takes it (good fruits into their baskets, bad ones into the compost bin) and
// lands on a free spot there; a fruit dropped anywhere else falls away. Every fruit is handled
// once. A hint arrow points at an untouched fruit at the start and 5 s after the last touch.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/item_move.h"

enum class QuaType { OkLeft = 0, OkfRight = 1, FailLeft = 2, FailRight = 3 };
ENGINE_ENUM(QuaType, OkLeft, OkfRight, FailLeft, FailRight);

class HaiQuaItem : public ItemMove {
 public:
  QuaType quaType = QuaType::OkLeft;

  void OnTouchPress() override;
  void OnTouchDrag() override;
  void OnTouchRelease() override;
  void Return() override;                      // a miss: it falls to the bottom of the view
  void Used(engine::vec3 posTarget) override;  // onto a free spot of its list

 protected:
  void OnLanded() override;

 private:
  void Touched();
};

class HaiQuaManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  static engine::Ref<HaiQuaManager> instance;
  std::vector<engine::Ref<HaiQuaItem>> items;
  std::vector<engine::Ref<engine::Transform>> okTargetItemsLeft, okTargetItemsRight,
      failTargetItemsLeft, failTargetItemsRight;
  std::vector<engine::vec3> okPosItemsLeft, okPosItemsRight, failPosItemsLeft, failPosItemRight;
  int itemCnt = 0;
  double lastInteractItemDt = 0;                  // the engine's clock, seconds
  std::vector<engine::Ref<HaiQuaItem>> itemList;  // not yet touched

  void Awake() override { instance = this; }
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;
  void Interact(HaiQuaItem* haiQuaItem);
  bool HasPosItem(QuaType quaType);
  engine::vec3 GetPosItem(QuaType quaType);
  void CheckInteract();
  void DoneGame();
  // The idle clock: the engine's, so it follows simulated and paused time, not the device's.
  static double Now();

 private:
  std::vector<engine::vec3>& List(QuaType quaType);
  engine::Routine IEHint();
  void HintArrow();
};
