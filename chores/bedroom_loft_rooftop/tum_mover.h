// TumMover: what the rooftop room's drag-to-target movers (the bird-cage trash, the tea-table
// things, the rooftop trash) share. Its manager puts it under a holder and it scales in; held,
// it follows the finger at its own depth; dropped over its goal it takes its landing place from
// its drop target at once and flies there in a high arc in world space; missed, it glides back
// to the holder's origin in the holder's space. Each rooftop mover keeps its own type and its
// own extras and fills the hooks below.
//
// From the grab to the landing nothing but the flight moves it: a scale-in still running never
// arms it again once it flies or has landed, so it is counted once.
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

// What a rooftop mover tells its manager when it has landed.
class ITumCount {
 public:
  virtual ~ITumCount() = default;
  virtual void AddCount() = 0;
};

class TumMover : public DragFlow {
 public:
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::Transform> mh_ray;  // centre of the drop probe
  engine::AnimationCurve ac_scaleStart;   // the intro's scale over t
  engine::AnimationCurve ac_returnX;      // keys 0 and 1 rewritten: to the holder's origin
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;  // world x of the flight: two keys, rewritten
  engine::AnimationCurve usedY;  // world y: start, apex, goal
  SoundDefine soundDefine = SoundDefine::None;
  engine::vec3 _pos{0};  // the landing place, taken on the drop
  bool _activ = false;
  std::string targetName;  // the object name of the collider that takes it
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool targetActive = false;  // the press latch; stays set once it is placed

  void Awake() override;
  RayProbe DropProbe() const override;
  // The drag step tells the grab it came from a finger already down (see GrabbedOnDrag).
  void OnMouseDrag() override;

  // Flying onto its goal, or landed there: inert until its manager places it again.
  bool placed() const { return placed_; }

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kReturnRate = 2;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return targetActive; }
  void OnFollow(engine::vec2 finger) override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;

  // Under parenObj at its origin, unturned; the drop target reset; the latch clear.
  void Place(engine::GameObject* parenObj);
  void StartIntro();  // the scale-in "IEActivGame"; at its end it takes touches
  // In OnGrab: true when the grab comes from the first drag frame, not from a press.
  bool GrabbedOnDrag() const { return onDrag_; }

  // The hooks of each mover.
  virtual const char* Tag() const = 0;  // posted with OnClick on each release
  virtual void BeforeLetGo() {}         // before the tag is posted
  virtual void OnPlaced() {}            // the drop hit: before the flight starts
  virtual void OnFlying() {}            // the drop hit: after the flight has started
  virtual void OnMissed() {}            // the drop missed: before the glide starts
  virtual float FlightRate() const = 0;
  virtual float ApexOver(engine::vec3 from) const { return from.y + 2; }  // world y at t 0.5
  virtual void AimDepth() {}                                              // before the flight
  virtual float FlightZ(float t, float startZ) const;                     // default: the goal's
  virtual void OnFlightFrame(float) {}
  virtual void OnLanding() = 0;  // the flight's end actions; calls Landed() for the report

  // The squash pulse of a landing: to (x, y, 1) and back in 0.2 s twice; a pulse under way
  // is finished first so the scale never ends squashed.
  static void Pulse(engine::Transform* t, float x, float y);

 private:
  engine::Routine IEActivGame();
  engine::Routine IEUsed();
  engine::Routine IEReturn();
  bool onDrag_ = false;
  bool placed_ = false;
};
