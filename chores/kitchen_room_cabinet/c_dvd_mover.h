// C_DVDMover: one disc of the TV chore, a drag-to-target mover. It rests with its own picture,
// shows a second one while held, and on a drop over its free place on the shelf flies into
// that place in the place's own coordinates, standing there with its third picture.
#pragma once
#include <string>
#include <vector>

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
#include "house/toolkit/receiver.h"

// What a disc tells its manager when it stands on the shelf.
class IDiscCount {
 public:
  virtual ~IDiscCount() = default;
  virtual void Count() = 0;
};

class C_DVDMover : public DragFlow {
 public:
  Receiver<IDiscCount> c_tvMananger;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::Transform> mh_ray;  // centre of the drop probe
  engine::Ref<engine::SpriteRenderer> mh_SpriteRenderer;
  std::vector<engine::SpriteRef>
      ms_Sprite;  // 0 resting, 1 held (and resting on the odd point), 2 placed
  SoundDefine soundDefine = SoundDefine::sx_cd;  // its landing sound
  engine::AnimationCurve ac_scaleStart;          // the intro's scale over t
  engine::AnimationCurve ac_returnX;             // key 0 rewritten; key 1 from the layout
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;  // local x of the flight into the place: two keys
  engine::AnimationCurve usedY;  // local y: start, apex, the place's origin
  std::string nameTarget;        // the object name of the collider that takes this disc
  int _id = 0;                   // the resting picture, 0 or 1
  bool _activ = false;
  bool isDown = false;
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override;
  // Onto its start point with its resting picture, then the scale-in.
  void StartGame(engine::GameObject* parent, int id);
  RayProbe DropProbe() const override;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 4;
  static constexpr float kReturnRate = 2;
  static constexpr float kApex = 1;  // a local height in the place's own coordinates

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
  void Show(int picture);
  engine::Routine IEStartGame();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
