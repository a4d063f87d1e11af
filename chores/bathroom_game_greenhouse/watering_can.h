// The greenhouse's watering can, shared by the flower pots and the vegetable bed: it flies in
// to its home when the chore calls it, follows the finger, and on touching a plant it has not
// yet watered flies to the plant's pouring point, tilts, rocks and pours (spray and the watering
// loop), then comes back (under the finger when it is still down) and reports the plant.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/skeleton.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/work_loop_hold.h"

class BinhNuocTarget;

// The chore that decides what a watered plant does.
class IDoneTuoiNuoc {
 public:
  virtual ~IDoneTuoiNuoc() = default;
  virtual void DoneTuoiNuoc(BinhNuocTarget* binhNuocTarget) = 0;
};

// A plant the can waters: where the can pours from, and where the spray may play (its children
// named with "fx_water").
class BinhNuocTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> tuoiNuocPointTf;
  std::vector<engine::Ref<engine::Transform>> waterPsPoints;  // taken when created

  void Awake() override;
};

class BinhNuoc : public engine::Behaviour {
 public:
  // Layout.
  engine::Ref<engine::SkeletonAnimation> anim;  // "1" idle loop, "2" the pour
  std::string collideName1, collideName2;       // colliders of waterable plants
  engine::Ref<engine::ParticleSystem> waterPs;
  // State.
  bool active = false;
  bool mouseDown = false;  // the first press since the reset has parked the arrows
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Ref<BinhNuocTarget> binhNuocTarget;
  std::vector<engine::Ref<BinhNuocTarget>> binhNuocTargets;  // watered since the reset
  Receiver<IDoneTuoiNuoc> doneTuoiNuoc;
  int waterPointId = 0;

  void ActiveGame(IDoneTuoiNuoc* iDoneTuoiNuoc);  // reset and hidden
  void StartGame();                               // flies home, then takes the finger
  void Used(BinhNuocTarget* target);
  void Return(std::function<void()> comp);
  void HandleAnimComplete(engine::TrackEntry* trackEntry);
  // The can's probe: centre and corners of its box, for a plant not yet watered.
  RayProbe DropProbe() const;
  bool Watered(const BinhNuocTarget* target) const;
  bool Pouring() const { return pouring_; }

  void Awake() override;
  void OnEnable() override { waterPointId = 0; }
  void OnDisable() override;
  void OnDestroy() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 private:
  engine::Routine IEWater(BinhNuocTarget* target);
  void StopWatering();
  bool pouring_ = false;  // from the arrival at a plant to the end of the pour
  WorkLoopHold loop_;     // the watering loop, when this can put it on
  int completeToken_ = -1;
};
