// Transform: local position, rotation and scale under a parent; world values derived and
// cached until something above changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// The space a Translate or Rotate is given in: the object's own axes, or the world's.
enum class Space { Self, World };

class Transform : public Component {
 public:
  Transform();
  ~Transform() override;
  // Grows whenever any transform's world values may have changed, so a cache built over many
  // transforms (the ray broad phase) can tell in one read that nothing moved.
  static uint64_t changeCount();

  vec3 localPosition() const { return localPosition_; }
  quat localRotation() const { return localRotation_; }
  vec3 localScale() const { return localScale_; }
  vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalPosition(vec3 p);
  void SetLocalRotation(quat q);
  void SetLocalEulerAngles(vec3 e) { SetLocalRotation(EulerDegrees(e)); }
  void SetLocalScale(vec3 s);

  vec3 position() const;
  quat rotation() const;
  vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
  vec3 lossyScale() const;
  void SetPosition(vec3 p);
  void SetRotation(quat q);
  void SetEulerAngles(vec3 e) { SetRotation(EulerDegrees(e)); }

  vec3 forward() const { return rotation() * vec3(0, 0, 1); }
  vec3 right() const { return rotation() * vec3(1, 0, 0); }
  vec3 up() const { return rotation() * vec3(0, 1, 0); }
  // Moves by d: along the object's own axes (turned, not scaled) or the world's.
  void Translate(vec3 d, Space space = Space::Self);
  // Turns by Euler degrees (z, then x, then y) about the object's own axes or the world's.
  void Rotate(vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(vec3 axis, float degrees, Space space = Space::Self);
  vec3 TransformPoint(vec3 p) const;
  vec3 InverseTransformPoint(vec3 p) const;
  vec3 TransformDirection(vec3 d) const { return rotation() * d; }
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  Transform* parent() const { return parent_; }
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;  // true for itself too
  // A child by name, or by path "a/b/c" below this one.
  Transform* Find(const std::string& path) const;
  void DetachChildren();

 protected:
  virtual void OnTransformChanged() {}  // RectTransform re-lays out
  void MarkDirty();

 private:
  friend class GameObject;
  friend class Engine;
  vec3 localPosition_{0};
  quat localRotation_{1, 0, 0, 0};
  vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1};
  mutable bool dirty_ = true;
};

}  // namespace engine
