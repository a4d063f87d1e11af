// C_ClothesMover: a garment of the wardrobe chore, a drag-to-target mover. It slides in
// sideways to a display slot; a hanger garment (kind 0 or 1) goes onto the hanger bar, chasing
// its slot's follow point while the bar moves, a shelf garment (kind 2 and up) onto its own drop
// target. While it flies its manager sees `isMoving`.
#pragma once
#include <string>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"

class C_CupboardMananger;
class C_ClothesTarget;

class C_ClothesMover : public DragFlow {
 public:
  engine::Ref<C_CupboardMananger> c_cupboardMananger;
  engine::Ref<C_Target> c_target;                               // a shelf garment's place
  engine::Ref<C_ClothesTarget> c_clothesTarget;                 // the hanger, for hanger garments
  engine::Ref<engine::GameObject> mh_parent;                    // its holder before it is shown
  engine::Ref<engine::Transform> mh_ray;                        // centre of the drop probe
  engine::Ref<engine::SpriteRenderer> mh_targetSpriteRenderer;  // the ghost
  engine::SpriteRef ms_targetSprite;                            // shown in it while held
  engine::AnimationCurve ac_startX;                             // world x of the slide into a slot
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  float scaleStart = 1;
  engine::Ref<engine::Transform> _usedPos;  // the display slot it slid to last
  engine::AnimationCurve usedX;             // the flight: two keys
  engine::AnimationCurve usedY;             // three keys
  bool _activ = false;
  float _zStart = 0;
  std::string nameTarget;
  int idPos = 0;  // 0, 1: hanger garment of that kind; 2 and up: shelf garment
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isMoving = false;  // flying to its place
  bool isDown = false;

  void Awake() override;
  void StartGame();                          // in its holder, resting scale, inactive
  void AcrivDishes(engine::Transform* pos);  // slide to a display slot
  bool Hangs() const { return idPos <= 1; }
  RayProbe DropProbe() const override;
  void OnMouseUp() override;  // a hanger garment is refused while the bar is busy

  static constexpr float kSlideRate = 2;
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -3;
  static constexpr float kSmallKindScale = 0.9f;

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
  void HighlightsOut();
  engine::Routine IEActiv();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
