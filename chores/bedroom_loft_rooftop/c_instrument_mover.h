// C_InstrumentMover: a tool of the loft-table chore, a drag-to-target mover. The hand brings it
// up on its holder; the child drags it onto its place in the tool box (a collider named like
// the tool). Let go it turns mirrored, as if laid down the other way, and stays so through a
// glide back and the landing.
#pragma once
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"

// What a landed tool tells its chore: the hand may go down for the next one.
struct IInstrumentLanded {
  virtual ~IInstrumentLanded() = default;
  virtual void DiactivHand() = 0;
};

class C_InstrumentMover : public DragFlow {
 public:
  Receiver<IInstrumentLanded> c_tableLoftMananger;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::GameObject> mh_parentStart;  // where it waits before the hand takes it
  engine::Ref<engine::Transform> mh_ray;           // centre of the drop probe
  engine::AnimationCurve ac_returnX;               // world x back to the hand: two keys
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;  // the flight: two keys
  engine::AnimationCurve usedY;  // three keys
  engine::vec3 _usedPos{0};      // where the hand held it out: its home for returns
  bool _activ = false;
  engine::vec3 firstScale{1};
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;

  void Awake() override;
  void StartGame();                                  // on its start holder, inactive
  void AcrivInstrument(engine::GameObject* parent);  // rides up on the hand's holder
  RayProbe DropProbe() const override;

  static constexpr float kHandRate = 1.2f;  // the hand's rise
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kDragZ = -2.2f;
  static constexpr float kRise = 1;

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
};
