// ItemMove: the drag-and-drop item of the newer chores. It slides or pulses in when its chore
// starts, follows the finger while held, and on release either hops onto its drop target
// (stars, squash, a report to IItemDoneMove) or flies back to where it started. Every step is
// virtual, so chores derive their special items from it.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/levels_manager_base.h"
#include "house/sound_define.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"

class ItemMove : public DragFlow {
 public:
  // Layout.
  engine::Ref<C_Target> target;
  float jump = 1;
  std::string itemName = "item";
  bool arrowOnThis = false;
  std::string collideName;
  float arrowOnTargetY = 1.2f;
  float zOnDrag = 0;  // 0 keeps the item's depth
  engine::Ref<engine::Transform> newParent;
  float scaleOnDown = 0;  // 0: 1.5 times the first scale
  float scaleOnUsed = 0;  // 0: keep the scale
  engine::Ref<engine::Transform> targetParent;
  float parentScaleX = 1.05f;
  float parentScaleY = 0.95f;
  SoundDefine soundDefine = SoundDefine::None;
  SoundDefine soundTakeItem = SoundDefine::None;  // anything else silences the pick-up
  bool hasDefaultPsAtComplete = true;
  // State.
  Receiver<IItemDoneMove> iDoneMove;
  engine::Ref<LevelsManagerBase> mLevelManager;
  bool active = false;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;
  bool arrowOnTarget = false;
  engine::vec3 firstLocalPos{0};
  engine::vec3 startPos{0};
  engine::Ref<engine::Transform> firstParent;
  engine::vec3 offset{0};
  engine::vec3 posOnPress{0};

  virtual void OnCreated();
  virtual void ActiveGame();
  virtual void StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget);
  virtual void StartGame(IItemDoneMove* doneMove, bool arrowTarget);
  virtual void OnTouchPress();
  virtual void OnTouchDrag();
  virtual void OnTouchRelease();
  virtual void Return();
  virtual void OnCompleteReturn() {}
  virtual void Used(engine::vec3 posTarget);
  virtual void OnCompleteUsed();

  void SetManager(LevelsManagerBase* levelsManagerBase) { mLevelManager = levelsManagerBase; }
  // Five rays from 2 units in front of the item, for a collider named collideName.
  RayProbe DropProbe() const override;
  // The same five rays, a ray's collider named collideName counting only when `free` says so
  // (a cell or pot already taken lets the probe go on with the next ray).
  RayProbe DropProbeWhere(std::function<bool(const engine::RaycastHit&)> free) const;
  // The drop probe alone: the index of the first ray that meets collideName nearest, or -1.
  int Probe() const;

  void Awake() override { OnCreated(); }
  void OnMouseDown() override { OnTouchPress(); }
  void OnMouseDrag() override { OnTouchDrag(); }
  void OnMouseUp() override { OnTouchRelease(); }

 protected:
  bool& TakesTouches() override { return active; }
  bool& Held() override { return isDown; }
  void OnGrab() override;
  void OnFollow(engine::vec2 finger) override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
  void OnLanded() override;
  void OnReturned() override;

 protected:
  // A release handler of its own probes at the start depth like the toolkit's: lowered there
  // before the probe, back to the held depth for the flight or the return.
  void LowerToStartDepth();
  void RestoreHeldDepth();

 private:
  void Setup(IItemDoneMove* doneMove, bool arrowTarget);
  float heldZ_ = 0;  // the depth at release, kept across the probe
};
