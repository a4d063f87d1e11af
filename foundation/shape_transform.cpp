/*
 * Copies placeholder positions pairwise: with 3 transforms and 5 placeholders the last 2 go
 * unused. Returns itself so that calls can be chained.
 */
#include "foundation/shape_transform.h"

#include <algorithm>

#include "engine/core/type_registry.h"

ShapeTransform* ShapeTransform::SetChildPos(const std::vector<engine::Transform*>& transforms) {
  size_t n = std::min(transforms.size(), posList.size());
  for (size_t i = 0; i < n; ++i)
    if (transforms[i] && posList[i]) transforms[i]->SetLocalPosition(posList[i]->localPosition());
  return this;
}

ENGINE_COMPONENT(ShapeTransform, posList, steps);
