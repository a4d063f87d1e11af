// C_PicturesMover: one small picture of the pictures chore, a drag-to-target mover whose goal
// is the frame made for it: dropped on that frame it flies into it and hangs there for good.
// It waits at half size on its start point.
#pragma once
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"

class C_PicturesMananger;

class C_PicturesMover : public DragFlow {
 public:
  engine::Ref<C_PicturesMananger> c_picturesMananger;
  engine::Ref<C_Target> c_target;  // the drop highlight, only shown and hidden
  engine::Ref<engine::Transform> mh_ray;
  engine::Ref<engine::Transform> mh_target;  // not used
  engine::AnimationCurve ac_startX;          // the slide-in
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;  // into the frame: two keys
  engine::AnimationCurve usedY;  // three keys
  bool _activ = false;
  float _zStart = 0;
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;

  void Awake() override;
  void StartGame(engine::GameObject* parent);
  RayProbe DropProbe() const override;

  static constexpr float kSlideFrom = 2.5f;
  static constexpr float kSlideRate = 2;
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -5;
  static constexpr float kWaitScale = 0.5f;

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
