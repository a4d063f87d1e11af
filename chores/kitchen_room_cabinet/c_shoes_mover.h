// C_ShoesMover: one shoe of the shoes chore, a drag-to-target mover. It scales in on its start
// point, follows the finger, and on release either flies in an arc onto its cabinet place and
// reports, or glides back to its start point. The drag itself is the toolkit's DragFlow.
#pragma once
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"

class C_ShoesMover : public DragFlow {
 public:
  Receiver<IItemDoneMove> c_shoesMananger;  // the chore's manager, told of the landing
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::Transform> mh_ray;  // centre of the drop probe
  engine::AnimationCurve ac_scaleStart;   // the intro's scale over t
  engine::AnimationCurve ac_returnX;      // two keys, rewritten before each glide
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;  // two keys, rewritten before each flight
  engine::AnimationCurve usedY;  // three keys: start, apex, goal
  engine::vec3 _pos{0};          // the goal of this flight
  bool _activ = false;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;

  void Awake() override;
  // Onto the start point the manager drew, then the scale-in.
  void StartGame(engine::GameObject* parenObj);
  // Five rays from mh_ray along the shoe's forward axis, for a collider of its own name.
  RayProbe DropProbe() const override;
  // The drop probe alone: whether one of the five rays meets the shoe's own name nearest.
  bool ProbeMatches() const;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 4;
  static constexpr float kReturnRate = 2;
  static constexpr float kApex = 1;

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
  engine::Routine IEActivGame();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
