// C_ToyMover: one toy of the sofa chore, a drag-to-target mover without a target object: it
// enters the box collider it was dropped on and drops into that box in a high arc, in the
// box's own coordinates. While held, an arrow shows the box it belongs in.
#pragma once
#include <string>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/sound_define.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"

class C_SofaMananger;

class C_ToyMover : public DragFlow {
 public:
  engine::Ref<C_SofaMananger> c_sofaMananger;
  engine::Ref<engine::GameObject> mh_startParent;   // its start point on or by the sofa
  engine::Ref<engine::GameObject> mh_targetParent;  // its box: the arrow's place, its last parent
  engine::Ref<engine::Transform> mh_ray;            // the probe's depth
  engine::AnimationCurve ac_startScale;
  engine::AnimationCurve ac_returnX;  // key 0 rewritten, the end key from the layout
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve ac_usedX;      // key 0 rewritten, key 1 the landing x from the layout
  engine::AnimationCurve ac_usedY;      // three keys, all rewritten
  engine::AnimationCurve ac_usedZ;      // four keys: 0 and 1 from the layout, 2 and 3 rewritten
  engine::AnimationCurve ac_usedScale;  // its scale during the flight
  SoundDefine soundDefine = SoundDefine::sx_toy;
  bool _activ = false;
  bool isDown = false;
  std::string nameTarget;  // the name of the box collider that takes it
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override;
  // Back on its start point at scale 1, then the scale-in.
  void StartGame();
  RayProbe DropProbe() const override;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 1.2f;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -4;
  static constexpr float kRise = 1.5f;    // over the height it was let go at
  static constexpr float kLandY = 1.25f;  // in the box's coordinates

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
