/*
 * Stores each object's position, rotation and scale relative to its parent and works out the world
 * matrix when it is asked for. World-space setters convert into the parent's space and go through
 * the local setters, which mark the subtree dirty, raise a shared change count and call
 * OnTransformChanged. Objects without a parent are ordered in their scene's roots list, so sibling
 * and parent changes edit either that list or the parent's children.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
uint64_t g_changes = 0;
}  // namespace

Transform::Transform() { ++g_changes; }  // a swapped-in transform replaces the object's matrix
Transform::~Transform() = default;
uint64_t Transform::changeCount() { return g_changes; }

// The early stop relies on a rule: a dirty transform has no clean descendants. localToWorldMatrix
// keeps it by bringing the parent up to date before clearing its own flag.
void Transform::MarkDirty() {
  ++g_changes;
  if (dirty_) return;  // everything below is already dirty
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(vec3 p) {
  localPosition_ = p;
  // Cleared so that MarkDirty doesn't stop at this transform and does walk its children, even if
  // it was dirty already.
  dirty_ = false;
  MarkDirty();
  OnTransformChanged();
}
void Transform::SetLocalRotation(quat q) {
  // Kept at unit length, so rounding from many small rotations doesn't build up into a distorted
  // matrix.
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
  OnTransformChanged();
}
void Transform::SetLocalScale(vec3 s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
  OnTransformChanged();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation. A child at x 1 under an unrotated
    // parent at x 5 with scale 2 ends up at x 7.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

vec3 Transform::position() const { return vec3(localToWorldMatrix()[3]); }

quat Transform::rotation() const {
  quat q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies scales axis by axis up the chain and ignores rotations, so under a rotated, unevenly
// scaled parent it only approximates the real stretch.
vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(vec3 p) {
  SetLocalPosition(parent_ ? vec3(glm::inverse(parent_->localToWorldMatrix()) * vec4(p, 1)) : p);
}

void Transform::SetRotation(quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::Translate(vec3 d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(vec3 eulerDegrees, Space space) {
  const quat q = EulerDegrees(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(vec3 axis, float degrees, Space space) {
  // A zero-length axis can't be normalized and would put NaNs into the rotation.
  if (glm::length(axis) <= 0) return;
  const quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

vec3 Transform::TransformPoint(vec3 p) const { return vec3(localToWorldMatrix() * vec4(p, 1)); }
vec3 Transform::InverseTransformPoint(vec3 p) const {
  return vec3(glm::inverse(localToWorldMatrix()) * vec4(p, 1));
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[i];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
  }
  Scene* s = gameObject()->scene();
  if (!s) return 0;
  auto it = std::find(s->roots.begin(), s->roots.end(), gameObject());
  return static_cast<int>(it - s->roots.begin());
}

void Transform::SetSiblingIndex(int i) {
  auto move = [i](auto& list, auto item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // Removed before the index is clamped, so i is the final position. Moving A to 9 in A, B, C
    // leaves two items, clamps to 2 and gives B, C, A.
    list.erase(it);
    int at = std::clamp(i, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (Scene* s = gameObject()->scene())
    move(s->roots, gameObject());
  OnTransformChanged();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject()->name != head) continue;
    if (slash == std::string::npos) return c;
    // When the rest of the path isn't found under this child, the loop goes on to later siblings
    // of the same name.
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && p->IsChildOf(this)) return;  // never a cycle
  // World values must be read before parent_ changes, while the old chain still defines them.
  vec3 wp = position();
  quat wr = rotation();
  vec3 ws = lossyScale();
  GameObject* g = gameObject();
  Engine::Get().Detach(g);
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    if (g->scene() != p->gameObject()->scene())
      Engine::Get().MoveToScene(g, p->gameObject()->scene());
  } else if (Scene* s = g->scene()) {
    s->roots.push_back(g);
  }
  if (worldPositionStays) {
    dirty_ = true;
    SetPosition(wp);
    SetRotation(wr);
    // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale is
    // 0 there is nothing to divide by, and the world value is used as it is.
    vec3 ps = p ? p->lossyScale() : vec3(1);
    SetLocalScale(vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z));
  } else {
    dirty_ = false;
    MarkDirty();
    OnTransformChanged();
  }
  // Moving under an inactive parent (or out from under one) changes activity.
  g->RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void Transform::DetachChildren() {
  // Walks a copy, because SetParent takes each child out of children_ as it goes.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
