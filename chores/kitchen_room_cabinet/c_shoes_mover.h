// C_ShoesMover: one shoe of the shoes chore, a drag-to-target mover. It scales in on its start
// point, follows the finger, and on release either flies in an arc onto its cabinet place and
// reports, or glides back to its start point.
#pragma once
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/c_target.h"

class C_ShoesMananger;

class C_ShoesMover : public engine::Behaviour {
 public:
  engine::Ref<C_ShoesMananger> c_shoesMananger;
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
  // The drop probe alone: whether one of the five rays meets the shoe's own name nearest.
  bool ProbeMatches() const;

  void OnMouseDown() override;  // the grab
  void OnMouseDrag() override;  // the follow
  void OnMouseUp() override;    // the drop

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 4;
  static constexpr float kReturnRate = 2;
  static constexpr float kApex = 1;

 private:
  engine::Routine IEActivGame();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
