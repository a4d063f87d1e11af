// TransformExtend: one-coordinate reads and writes of positions, scales and rotations, the
// children of a transform, and tweens of a UI rectangle's scale.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"

namespace engine {
// Only pointers to it appear here, so the forward declaration is enough; a caller that passes one
// where a Transform is expected needs the full type.
class RectTransform;
}

// Stateless helpers that use the pointer they get without a null check. Functions with Local in a
// position or rotation name go through localPosition and localEulerAngles, the others through
// position and eulerAngles; scale is handled as local scale throughout.
class TransformExtend {
 public:
  using vec3 = engine::vec3;
  using Transform = engine::Transform;

  // Positions.
  static float GetPosX(const Transform* t) { return t->position().x; }
  static float GetPosY(const Transform* t) { return t->position().y; }
  static float GetPosZ(const Transform* t) { return t->position().z; }
  static float GetLocalPosX(const Transform* t) { return t->localPosition().x; }
  static float GetLocalPosY(const Transform* t) { return t->localPosition().y; }
  static float GetLocalPosZ(const Transform* t) { return t->localPosition().z; }
  static void SetPosition(Transform* t, vec3 p) { t->SetPosition(p); }
  static void SetPosition(Transform* t, float x, float y, float z) { t->SetPosition({x, y, z}); }
  static void SetLocalPosition(Transform* t, vec3 p) { t->SetLocalPosition(p); }
  static void SetLocalPosition(Transform* t, float x, float y, float z) {
    t->SetLocalPosition({x, y, z});
  }
  // The six one-axis setters each read the current vector and write it back whole, so changing
  // three axes one by one writes the transform three times, where SetPosition or SetLocalPosition
  // does it once.
  static void SetX(Transform* t, float x);
  static void SetY(Transform* t, float y);
  static void SetZ(Transform* t, float z);
  static void SetLocalX(Transform* t, float x);
  static void SetLocalY(Transform* t, float y);
  static void SetLocalZ(Transform* t, float z);
  // The offset is added to the current value, so repeated calls accumulate: from local x 5, two
  // calls with -2 end at 1.
  static void AddLocalX(Transform* t, float dx) { SetLocalX(t, GetLocalPosX(t) + dx); }
  static void AddLocalY(Transform* t, float dy) { SetLocalY(t, GetLocalPosY(t) + dy); }
  static void AddLocalZ(Transform* t, float dz) { SetLocalZ(t, GetLocalPosZ(t) + dz); }

  // Local scale.
  static float GetScaleX(const Transform* t) { return t->localScale().x; }
  static float GetScaleY(const Transform* t) { return t->localScale().y; }
  static float GetScaleZ(const Transform* t) { return t->localScale().z; }
  // Uniform on all three axes, so 2 gives (2, 2, 2).
  static void SetScale(Transform* t, float s) { t->SetLocalScale(vec3(s)); }
  static void SetScale(Transform* t, float x, float y, float z) { t->SetLocalScale({x, y, z}); }
  static void SetScale(Transform* t, vec3 s) { t->SetLocalScale(s); }
  static void SetScaleX(Transform* t, float x);
  static void SetScaleY(Transform* t, float y);
  static void SetScaleZ(Transform* t, float z);

  // UI rectangles: scale writes and tweens that keep the other components; actionOnDone runs
  // when the tween completes.
  static void SetLocalScale(engine::RectTransform* r, float s);
  static void SetLocalScale(engine::RectTransform* r, vec3 s);
  // The end value is an absolute scale and not a factor: from a scale of 2, an endvalue of 1
  // halves the size. The returned tween can still be configured by the caller, for example with a
  // delay.
  static engine::Tween DOLocalScaleX(engine::RectTransform* r, float endvalue, float duration,
                                     engine::Ease ease, std::function<void()> actionOnDone = {});
  static engine::Tween DOLocalScaleY(engine::RectTransform* r, float endvalue, float duration,
                                     engine::Ease ease, std::function<void()> actionOnDone = {});
  // Drives x and y to the same end value; z keeps what it has.
  static engine::Tween DOLocalScale(engine::RectTransform* r, float endvalue, float duration,
                                    engine::Ease ease, std::function<void()> actionOnDone = {});

  // Rotations as Euler angles in degrees.
  static vec3 GetRotation(const Transform* t) { return t->eulerAngles(); }
  static void SetRotation(Transform* t, vec3 euler) { t->SetEulerAngles(euler); }
  static void SetLocalRotation(Transform* t, vec3 euler) { t->SetLocalEulerAngles(euler); }
  static vec3 GetLocalRotation(const Transform* t);  // z above 180 as z - 360
  static float GetRotation2D(const Transform* t) { return t->eulerAngles().z; }
  // Not folded as in GetLocalRotation: a z of 270 reads as 270 here and as -90 there, so don't
  // compare the two results directly.
  static float GetLocalRotation2D(const Transform* t) { return t->localEulerAngles().z; }
  static void SetRotation2D(Transform* t, float z);
  static void SetLocalRotation2D(Transform* t, float z);

  // Hierarchy.
  static std::vector<Transform*> GetChilds(const Transform* t);
  // Every child, last to first, back to the base layer's object pool.
  static Transform* ClearChild(Transform* t);
  // Does the same as ClearChild; both return t so that calls can be chained.
  static Transform* RecycleChild(Transform* t);
  static void SetLayer(Transform* t, int layer);  // the object and all its descendants
};
