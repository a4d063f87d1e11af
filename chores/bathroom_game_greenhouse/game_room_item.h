// ShadowedItem: the drag item of the game room's chores, an ItemMove with a shadow on the floor
// under it. The shadow shrinks away while the item is held and grows back where the item rests.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "house/toolkit/item_move.h"

class ShadowedItem : public ItemMove {
 public:
  engine::Ref<engine::Transform> shadown;  // layout
  engine::vec3 startLocalScaleShadown{1};  // the size it grows back to, taken at each reset

 protected:
  // Shown, and its size kept for growing back.
  void KeepShadow();
  // Down to a fifth in 0.4 s, then hidden.
  void ShrinkShadow();
  // Shown at once, back to its kept size in 0.2 s.
  void GrowShadow();
  void HideShadow();
};
