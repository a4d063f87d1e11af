// C_TumPillowMoveObject: a clean pillow of the rooftop pillow chore, a drag-to-target mover.
// The character's hand brings it in on its holder; the child drags it onto its place on the
// sofa, where it flies in a small arc and reports to its manager, which sends the hand away.
#pragma once
#include <string>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"

class C_TumWashPillowManager;

class C_TumPillowMoveObject : public DragFlow {
 public:
  engine::Ref<C_TumWashPillowManager> c_TumWashPillowManager;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::GameObject> mh_parentStart;  // where it waits for the hand
  engine::Ref<engine::Transform> mh_ray;           // the probe's centre
  engine::AnimationCurve ac_returnX;               // both keys rewritten
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;  // two keys, rewritten
  engine::AnimationCurve usedY;  // three keys, rewritten
  engine::vec3 _usedPos{0};      // where the hand left it: home for a return
  bool _activ = false;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  std::string targetName;

  void Awake() override;
  void StartGame();                                  // parked at its start point, inactive
  void AcrivInstrument(engine::GameObject* parent);  // rides in on the hand's holder
  RayProbe DropProbe() const override;

  static constexpr float kIntroRate = 1.2f;
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -2.2f;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return held_; }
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
  bool held_ = false;  // the drag flow's latch: the press actions once per touch
};
