/*
 * Changes single coordinates of a transform by reading the whole vector, replacing one component
 * and writing it back, and builds scale tweens for UI rectangles on the same principle. The
 * position and scale setters share one template that takes the getter and setter as member
 * pointers, while the three scale tweens share one builder that is told which axes to drive. The
 * child helpers walk the direct children, either handing them to the object pool or passing a
 * layer down recursively.
 */
#include "foundation/transform_extend.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "foundation/object_pool.h"

using engine::Transform;
using engine::vec3;

namespace {
// The getter and setter must belong to the same space, because the two untouched coordinates are
// written back exactly as they were read.
template <class Get, class Set>
void Replace(Transform* t, Get get, Set set, int axis, float v) {
  vec3 p = (t->*get)();
  p[axis] = v;
  (t->*set)(p);
}

engine::Tween ScaleTween(engine::RectTransform* r, float endvalue, float duration,
                         engine::Ease ease, std::function<void()> done, bool x, bool y) {
  // The tween's closures outlive this call, so they hold a Ref and test it before use; a step that
  // finds the rectangle gone writes nothing.
  engine::Ref<engine::RectTransform> ref = r;
  vec3 s = r->localScale();
  // With only x set, endvalue 2 and a scale of (1, 3, 1), the end is (2, 3, 1).
  vec3 end(x ? endvalue : s.x, y ? endvalue : s.y, s.z);
  // Only the tweened axes move; the others keep what they have when each step is written.
  auto t = engine::Tweens::To([ref] { return ref ? ref->localScale() : vec3(1); },
                              [ref, x, y](vec3 v) {
                                if (!ref) return;
                                vec3 cur = ref->localScale();
                                ref->SetLocalScale({x ? v.x : cur.x, y ? v.y : cur.y, cur.z});
                              },
                              end, duration)
               .SetTarget(static_cast<engine::Transform*>(r))
               .SetEase(ease);
  if (done) t.OnComplete(std::move(done));
  return t;
}
}  // namespace

void TransformExtend::SetX(Transform* t, float v) {
  Replace(t, &Transform::position, &Transform::SetPosition, 0, v);
}
void TransformExtend::SetY(Transform* t, float v) {
  Replace(t, &Transform::position, &Transform::SetPosition, 1, v);
}
void TransformExtend::SetZ(Transform* t, float v) {
  Replace(t, &Transform::position, &Transform::SetPosition, 2, v);
}
void TransformExtend::SetLocalX(Transform* t, float v) {
  Replace(t, &Transform::localPosition, &Transform::SetLocalPosition, 0, v);
}
void TransformExtend::SetLocalY(Transform* t, float v) {
  Replace(t, &Transform::localPosition, &Transform::SetLocalPosition, 1, v);
}
void TransformExtend::SetLocalZ(Transform* t, float v) {
  Replace(t, &Transform::localPosition, &Transform::SetLocalPosition, 2, v);
}
void TransformExtend::SetScaleX(Transform* t, float v) {
  Replace(t, &Transform::localScale, &Transform::SetLocalScale, 0, v);
}
void TransformExtend::SetScaleY(Transform* t, float v) {
  Replace(t, &Transform::localScale, &Transform::SetLocalScale, 1, v);
}
void TransformExtend::SetScaleZ(Transform* t, float v) {
  Replace(t, &Transform::localScale, &Transform::SetLocalScale, 2, v);
}

// One factor for all three axes, z included, unlike DOLocalScale, which leaves z alone.
void TransformExtend::SetLocalScale(engine::RectTransform* r, float s) {
  r->SetLocalScale(vec3(s));
}
void TransformExtend::SetLocalScale(engine::RectTransform* r, vec3 s) { r->SetLocalScale(s); }

engine::Tween TransformExtend::DOLocalScaleX(engine::RectTransform* r, float endvalue,
                                             float duration, engine::Ease ease,
                                             std::function<void()> actionOnDone) {
  return ScaleTween(r, endvalue, duration, ease, std::move(actionOnDone), true, false);
}
engine::Tween TransformExtend::DOLocalScaleY(engine::RectTransform* r, float endvalue,
                                             float duration, engine::Ease ease,
                                             std::function<void()> actionOnDone) {
  return ScaleTween(r, endvalue, duration, ease, std::move(actionOnDone), false, true);
}
engine::Tween TransformExtend::DOLocalScale(engine::RectTransform* r, float endvalue,
                                            float duration, engine::Ease ease,
                                            std::function<void()> actionOnDone) {
  // Both axes head for the same value from wherever each stands: (1, 2, 1) with endvalue 3 ends at
  // (3, 3, 1).
  return ScaleTween(r, endvalue, duration, ease, std::move(actionOnDone), true, true);
}

vec3 TransformExtend::GetLocalRotation(const Transform* t) {
  vec3 e = t->localEulerAngles();
  // Folds the upper half of the circle to negative angles: 270 becomes -90, while exactly 180
  // stays 180. Only z is treated this way.
  if (e.z > 180) e.z -= 360;
  return e;
}
void TransformExtend::SetRotation2D(Transform* t, float z) {
  vec3 e = t->eulerAngles();
  e.z = z;
  t->SetEulerAngles(e);
}
void TransformExtend::SetLocalRotation2D(Transform* t, float z) {
  vec3 e = t->localEulerAngles();
  e.z = z;
  t->SetLocalEulerAngles(e);
}

// The vector is the caller's own copy, so reparenting children while looping over it does not
// disturb the loop.
std::vector<Transform*> TransformExtend::GetChilds(const Transform* t) { return t->children(); }

Transform* TransformExtend::ClearChild(Transform* t) {
  // Recycling reparents the child under the pool, so work on a copy, from the last one.
  std::vector<Transform*> children = t->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) Base::Recycle((*it)->gameObject());
  return t;
}
Transform* TransformExtend::RecycleChild(Transform* t) { return ClearChild(t); }

void TransformExtend::SetLayer(Transform* t, int layer) {
  t->gameObject()->layer = layer;
  for (Transform* c : t->children()) SetLayer(c, layer);
}
