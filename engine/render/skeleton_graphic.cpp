/*
 * Ties the skeleton core to a UI graphic: an instance is built from the component's fields,
 * stepped each Update and scaled to the rect. The state and skeleton accessors, and Awake, build
 * it at the first need, so whichever comes first does the work.
 */
#include "engine/render/skeleton_graphic.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void SkeletonGraphic::Initialize(bool overwrite) {
  if (instance_.valid() && !overwrite) return;
  // Set before the attempt, so a failed one isn't repeated by Awake or the accessors; calling
  // Initialize directly still retries.
  tried_ = true;
  instance_.Initialize(skeletonDataAsset, initialSkinName, animationName, loop, DebugName());
}

AnimationState* SkeletonGraphic::state() {
  if (!tried_) Initialize(false);
  return instance_.state();
}

Skeleton* SkeletonGraphic::skeleton() {
  if (!tried_) Initialize(false);
  return instance_.skeleton();
}

float SkeletonGraphic::FitScale() const {
  const RectTransform* rt = rectTransform();
  const SkeletonData* data = instance_.valid() ? instance_.skeleton()->data() : nullptr;
  // Zero means there is nothing to draw. Otherwise the tighter side decides: a 2x4 figure in a
  // 200x300 rect gives min(100, 75) = 75.
  if (!rt || !data || data->size.x <= 0 || data->size.y <= 0) return 0;
  const Rect r = rt->rect();
  return std::min(r.width / data->size.x, r.height / data->size.y);
}

void SkeletonGraphic::Awake() {
  Graphic::Awake();
  if (!tried_) Initialize(false);
}

void SkeletonGraphic::Update() { instance_.Update(Time::deltaTime * timeScale); }

void SkeletonGraphic::DescribeFields(TypeBuilder<SkeletonGraphic>& b) {
  b.Field("color", &SkeletonGraphic::color)
      .Field("raycastTarget", &SkeletonGraphic::raycastTarget)
      .Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
      .Field("initialSkinName", &SkeletonGraphic::initialSkinName)
      .Field("animationName", &SkeletonGraphic::animationName)
      .Field("loop", &SkeletonGraphic::loop)
      .Field("timeScale", &SkeletonGraphic::timeScale);
}
static const bool registered_SkeletonGraphic =
    RegisterComponent<SkeletonGraphic>("SkeletonGraphic", &SkeletonGraphic::DescribeFields);

}  // namespace engine
