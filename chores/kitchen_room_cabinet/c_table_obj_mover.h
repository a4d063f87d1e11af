// C_TableObjMover: one thing of the cabinet desk chore, a drag-to-target mover. While held, its
// place blinks with the thing's own picture; dropped there it flies in a high arc, lands, and
// the holder under the place bounces.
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
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"

class C_TableObjMover : public DragFlow {
 public:
  Receiver<IItemDoneMove> c_tableCabinetMananger;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::Transform> mh_ray;
  engine::Ref<engine::SpriteRenderer> mh_targetSpriteRenderer;  // at its place: shows the thing
  engine::SpriteRef ms_sprite;                                  // the picture it shows there
  engine::AnimationCurve ac_scaleStart;
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;
  engine::AnimationCurve usedY;
  SoundDefine soundDefine = SoundDefine::sx_pen;
  engine::vec3 _pos{0};
  bool _activ = false;
  std::string targetName;  // the object name of the collider that takes it
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool targetActive = false;  // held

  void Awake() override;
  void StartGame(engine::GameObject* parenObj);
  RayProbe DropProbe() const override;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 4;
  static constexpr float kReturnRate = 2;
  static constexpr float kApex = 2;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return targetActive; }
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
