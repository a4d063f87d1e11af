// C_BedObjMuver: a thing or a pillow of the bed-making chore, a drag-to-target mover. It
// scales in when its manager arms it; dropped on its goal it enters the collider it hit and
// flies in that collider's own space. Without a drop target (the things bound for the basket)
// a hint arrow over the basket stands in for the highlight, and it lands higher, inside.
#pragma once
#include <string>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/sound_define.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"

class C_BedMananger;

class C_BedObjMuver : public DragFlow {
 public:
  engine::Ref<C_BedMananger> c_bedMananger;
  engine::Ref<C_Target> c_target;               // may be unset: the arrow over mh_trashcan then
  engine::Ref<engine::Transform> mh_ray;        // the probe's depth
  engine::Ref<engine::GameObject> mh_trashcan;  // where the arrow bobs without a target
  engine::Ref<engine::GameObject> mh_parent;    // its home
  engine::AnimationCurve ac_startScale;
  engine::AnimationCurve ac_returnX;  // key 0 rewritten, the last from the layout
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve ac_usedX;      // key 0 rewritten, the last key the landing x
  engine::AnimationCurve ac_usedY;      // three keys, rewritten
  engine::AnimationCurve ac_usedZ;      // rebuilt before each flight
  engine::AnimationCurve ac_usedScale;  // its scale in flight
  engine::AnimationCurve rotateAc;      // its turn in flight, when it has two keys or more
  SoundDefine soundDefine = SoundDefine::None;
  bool _activ = false;
  std::string nameTarget;
  int _id = 0;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;

  void Awake() override;
  void StartGame();  // home, scale 1, inactive
  void ActivGame();  // the scale-in, then it takes touches
  RayProbe DropProbe() const override;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 1.2f;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -4;
  static constexpr float kLandWithoutTarget = 1.5f;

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
  engine::Routine IEStartGame();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
