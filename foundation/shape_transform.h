// ShapeTransform: a set of placeholder positions laid out in the scene; hands them to a list of
// transforms, one each.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

class ShapeTransform : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> posList;
  int steps = 0;

  int totalPos() const { return static_cast<int>(posList.size()); }
  // Each transform takes the local position of the placeholder with its index, as far as both
  // lists reach; missing entries on either side are skipped.
  ShapeTransform* SetChildPos(const std::vector<engine::Transform*>& transforms);
};
