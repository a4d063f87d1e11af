// C_ShelfObjMuver: a thing of the shelf chore, a drag-to-target mover. Its manager slides it up
// the row of show slots; from there it is dragged onto its own place on the shelf, flies there
// and stays. Let go anywhere else it glides back to its slot, small again.
#pragma once
#include <string>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/sound_define.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"

class C_ShelfMananger;

class C_ShelfObjMuver : public DragFlow {
 public:
  engine::Ref<C_ShelfMananger> c_shelfMananger;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::GameObject> mh_parent;  // its home, out of sight below the row
  engine::Ref<engine::SpriteRenderer> mh_targetSpriteRenderer;  // the ghost on the shelf
  engine::SpriteRef ms_targetSprite;                            // put into the ghost when held
  engine::AnimationCurve ac_startX;  // the slide's y over t (keys 0 and 1 rewritten)
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::Ref<engine::Transform> _usedPos;  // the slot it slid to
  bool _activ = false;
  float _zStart = 0;
  std::string nameTarget;
  engine::AnimationCurve usedX;
  engine::AnimationCurve usedY;
  SoundDefine soundDefine = SoundDefine::None;
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;

  static constexpr float kSlideRate = 2;
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -4;
  static constexpr float kRestScale = 0.5f;

  void Awake() override;
  void StartGame();                          // home, small, not draggable, its place reset
  void AcrivDishes(engine::Transform* pos);  // slide to the slot, then draggable
  RayProbe DropProbe() const override;
  bool flying() const { return IsRoutineRunning("IEUsed"); }
  bool landed() const { return landed_; }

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
  bool landed_ = false;
};
