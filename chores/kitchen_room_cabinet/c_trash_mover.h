// C_TrashMover: one scrap of the wastepaper chore, a drag-to-target mover without a highlight.
// Dropped over the bin (a collider tagged "Trashcan") it flies in an arc into the bin, in the
// bin's own space; dropped elsewhere it glides back to where it lay. One scrap at a time: the
// manager's lock names the scrap being handled.
#pragma once
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/sound_define.h"
#include "house/toolkit/mover_kit.h"

class C_TrashMananger;

class C_TrashMover : public DragFlow {
 public:
  engine::Ref<C_TrashMananger> c_trashMananger;
  engine::Ref<engine::Transform> mh_ray;
  engine::Ref<engine::GameObject> mh_trashcan;  // hidden while a scrap is held (the bin's lid)
  engine::AnimationCurve ac_startScale;
  engine::AnimationCurve ac_returnX;  // first key rewritten, last from the layout
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve ac_usedX;  // into the bin: two keys
  engine::AnimationCurve ac_usedY;  // three keys
  engine::AnimationCurve ac_usedZ;  // four keys
  engine::AnimationCurve ac_usedScale;
  engine::Ref<engine::Transform> shadowTf;
  SoundDefine soundDefine = SoundDefine::sx_papertrash;
  bool _activ = false;
  float _zPos = 0;
  int id = 0;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool onHold = false;
  bool isDown = false;  // reset at start, otherwise unused

  void Awake() override;
  void StartGame(engine::GameObject* parent);
  RayProbe DropProbe() const override;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 1.2f;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -5;
  static constexpr float kApex = 4.5f;  // in the bin's space
  static constexpr float kLandY = 1.5f;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return onHold; }
  void OnGrab() override;
  void OnFollow(engine::vec2 finger) override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
  void OnLanded() override;

 private:
  bool LockedByOther() const;
  void FreeLock();
  void ShowShadow(bool show);
  engine::Routine IEStartGame();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
