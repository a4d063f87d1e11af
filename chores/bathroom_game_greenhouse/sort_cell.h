// XepTuCell: one cell of the toy cupboard; it takes one toy.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"

class XepTuCell : public engine::Behaviour {
 public:
  int cellId = 0;  // its index in XepTuManager.xepTuCells
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override { boxCollider = GetComponent<engine::BoxCollider>(); }
};
