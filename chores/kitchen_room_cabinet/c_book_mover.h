// C_BookMover: one book of the books chore, a drag-to-target mover that waits in a slot of the
// row in front of the bookcase. The manager slides it into a slot (and on to the next when the
// row closes up); dragged onto its place on the bookcase it flies there and shows its spine.
// It moves only while the manager's gate is open: one book on its way at a time.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"

class C_BookMananger;

class C_BookMover : public DragFlow {
 public:
  engine::Ref<C_BookMananger> c_bookMananger;
  engine::Ref<C_Target> c_target;             // its place on the bookcase
  engine::Ref<engine::GameObject> mh_parent;  // where it waits before it is first shown
  engine::Ref<engine::Transform> mh_ray;      // centre of the drop probe
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;  // 0 in the row, 1 on the shelf
  engine::AnimationCurve ac_startX;          // world x of the slide into a slot
  engine::AnimationCurve ac_returnX;         // world x, y of the glide back to its slot
  engine::AnimationCurve ac_returnY;
  engine::Ref<engine::Transform> _usedPos;  // the slot handed to it last
  engine::AnimationCurve usedX;             // the flight: two keys
  engine::AnimationCurve usedY;             // three keys
  bool _activ = false;
  float _zStart = 0;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool targetActive = false;  // held

  void Awake() override;
  void StartGame();                        // back in its holder, with its row picture
  void ActivBook(engine::Transform* pos);  // slide to a slot of the row
  RayProbe DropProbe() const override;

  // Touches count only while no book is on its way.
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

  static constexpr float kSlideRate = 1;
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -4;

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
  bool GateOpen() const;
  void OpenGate();
  engine::Routine IEActiv();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
