// The plank and the nail box of the stairs repair. Neither takes touches on its own collider:
// once its button hands it out it reads the finger each frame (the button's press is its
// pick-up), follows it, and on release is laid on a free target under it or falls away.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/mover_kit.h"

class C_StairsMananger;

// What the two share: the finger read once a frame, the five-ray drop on a tag, the flight onto
// the target and the spinning fall after a miss.
class StairsCarry : public engine::Behaviour {
 public:
  engine::Ref<C_StairsMananger> c_stairsMananger;
  engine::AnimationCurve ac_returnX;  // the flight onto a target: keys 0 and 1 rewritten
  engine::AnimationCurve ac_returnY;
  engine::vec3 _posTarget{0};
  bool _activ = false;
  engine::Ref<engine::BoxCollider> boxCollider;

  static constexpr float kFlightRate = 5;
  static constexpr float kFallRate = 2;  // t to 3: 1.5 s
  static constexpr float kFallEnd = 3;
  static constexpr float kFallSpeed = 16;  // units a second, down
  static constexpr float kSpin = 500;      // degrees a second at most

  void Awake() override;
  void Update() override;
  // The drop as it would be cast where the tool is now.
  RayProbe DropProbe() const;
  bool falling() const { return IsRoutineRunning("IEReturn"); }
  bool flying() const { return IsRoutineRunning("IEUsed"); }

 protected:
  virtual engine::vec3 ProbeCentre() const = 0;
  virtual const char* Tag() const = 0;
  virtual engine::Transform* Picture() const = 0;  // spins in a fall, upright in hand
  virtual void TargetsOn() = 0;
  virtual void TargetsOff() = 0;
  virtual bool Aim(const engine::RaycastHit& hit) = 0;  // the target hit; false: none there
  virtual void Arrived() = 0;                           // the flight's end

 private:
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};

class C_StepInstrument : public StairsCarry {
 public:
  std::vector<engine::Ref<C_StepTarget>> c_stepTarget;  // every step, three
  engine::Ref<engine::Transform> mh_stairs;             // the plank's picture
  std::vector<C_StepTarget*> l_allStep;                 // the steps still empty
  C_StepTarget* _usedTarget = nullptr;

  static constexpr engine::vec3 kPark{-0.55f, -5, 0};

  void StartGame();
  void ActivGame();

 protected:
  engine::vec3 ProbeCentre() const override { return transform()->position(); }
  const char* Tag() const override { return C_StepTarget::kTag; }
  engine::Transform* Picture() const override { return mh_stairs.get(); }
  void TargetsOn() override;
  void TargetsOff() override;
  bool Aim(const engine::RaycastHit& hit) override;
  void Arrived() override;
};

class C_Nail : public StairsCarry {
 public:
  std::vector<engine::Ref<C_MarkTarget>> c_markTarget;  // every mark, six
  engine::Ref<engine::Transform> mh_ray;                // the nail's tip: the probe
  engine::Ref<engine::Transform> mh_nail;               // the picture
  engine::Ref<engine::SpriteRenderer> mh_SpriteRenderer;
  std::vector<engine::SpriteRef> ms_usedSprite;  // in hand: [0] nail, [1] screw
  std::vector<engine::SpriteRef> ms_markSprite;  // the head it leaves: [0] nail, [1] screw
  std::vector<C_MarkTarget*> l_allMark;          // the marks still free
  C_MarkTarget* _usedTarget = nullptr;
  int _idSprite = 0;

  static constexpr engine::vec3 kPark{0, -5, 0};

  void StartGame();
  void ActivGame(int idBolt);

 protected:
  engine::vec3 ProbeCentre() const override {
    return mh_ray ? mh_ray->position() : transform()->position();
  }
  const char* Tag() const override { return C_MarkTarget::kTag; }
  engine::Transform* Picture() const override { return mh_nail.get(); }
  void TargetsOn() override;
  void TargetsOff() override;
  bool Aim(const engine::RaycastHit& hit) override;
  void Arrived() override;
};
