// Tum_TrashView: the bird cage's trash can, parked out of the way; it swings into view while a
// piece of trash is held and goes back when the piece has flown home or into it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

class Tum_TrashView : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> trashcan;  // parked at its local origin, unturned
  engine::Ref<engine::Transform> moveView;   // where, and how turned, it stands in view

  void ActivateMoveTrashcan();    // into view in 0.5 s
  void DeActivateMoveTrashcan();  // parked again in 0.3 s

  static constexpr float kInTime = 0.5f;
  static constexpr float kOutTime = 0.3f;
};
