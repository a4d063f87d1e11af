#include "engine/physics/box_collider.h"

#include <cmath>
#include <cstring>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
struct Registry {
  std::vector<BoxCollider*> live;
  uint64_t nextSerial = 1;
  uint64_t version = 0;
};
// Never destroyed: objects may still be torn down during static destruction at exit.
Registry& Reg() {
  static Registry* r = new Registry();
  return *r;
}

// Bitwise equality, branch-free: this runs for every collider on every ray.
template <size_t N>
bool SameBits(const void* a, const void* b) {
  static_assert(N % 4 == 0);
  uint32_t diff = 0;
  for (size_t i = 0; i < N; i += 4) {
    uint32_t x, y;
    std::memcpy(&x, static_cast<const char*>(a) + i, 4);
    std::memcpy(&y, static_cast<const char*>(b) + i, 4);
    diff |= x ^ y;
  }
  return diff == 0;
}

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}
}  // namespace

BoxCollider::BoxCollider() {
  Registry& r = Reg();
  index_ = r.live.size();
  serial_ = r.nextSerial++;
  r.live.push_back(this);
  ++r.version;
}

BoxCollider::~BoxCollider() {
  ++Reg().version;
  auto& live = Reg().live;
  if (index_ < live.size() && live[index_] == this) {
    live[index_] = live.back();
    live[index_]->index_ = index_;
    live.pop_back();
  }
}

const std::vector<BoxCollider*>& BoxCollider::All() { return Reg().live; }
uint64_t BoxCollider::listVersion() { return Reg().version; }

const BoxCollider::Frame& BoxCollider::WorldFrame() const {
  const glm::mat4& m = transform()->localToWorldMatrix();
  Frame& f = frame_;
  if (frameBuilt_ && SameBits<sizeof(glm::mat4)>(&m, &f.key.world) &&
      SameBits<sizeof(vec3)>(&center, &f.key.center) && SameBits<sizeof(vec3)>(&size, &f.key.size))
    return f;
  frameBuilt_ = true;
  f.key.world = m;
  f.key.center = center;
  f.key.size = size;
  f.valid = false;
  if (!Finite(m) || !std::isfinite(center.x + center.y + center.z + size.x + size.y + size.z))
    return f;

  // A zero scale axis flattens the box: that axis is replaced by the normal of the other two
  // and the box gets no depth along it, so the flat box stays hittable.
  glm::mat3 axes(m);
  vec3 half = glm::abs(size) * 0.5f;
  vec3 mid = center;
  int flat = -1, flatCount = 0;
  for (int i = 0; i < 3; ++i)
    if (glm::dot(axes[i], axes[i]) < 1e-20f) {
      flat = i;
      ++flatCount;
    }
  if (flatCount > 1) return f;  // a line or a point
  if (flat >= 0) {
    vec3 n = glm::cross(axes[(flat + 1) % 3], axes[(flat + 2) % 3]);
    float len = glm::length(n);
    if (!(len > 0)) return f;
    axes[flat] = n / len;
    half[flat] = 0;
    mid[flat] = 0;
  }
  float det = glm::determinant(axes);
  if (!std::isfinite(det) || std::fabs(det) < 1e-30f) return f;  // sheared flat
  f.toLocal = glm::inverse(axes);
  f.origin = vec3(m[3]);
  f.lo = mid - half;
  f.hi = mid + half;
  f.sphereCenter = f.origin + axes * mid;
  f.sphereRadius =
      glm::length(axes[0]) * half.x + glm::length(axes[1]) * half.y + glm::length(axes[2]) * half.z;
  vec3 extent =
      glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
  // Widened so that rounding in the exact test never finds a hit outside the bounds.
  vec3 slack = (extent + glm::abs(f.sphereCenter)) * 1e-4f + vec3(1e-5f);
  f.worldLo = f.sphereCenter - extent - slack;
  f.worldHi = f.sphereCenter + extent + slack;
  f.valid = true;
  return f;
}

ENGINE_COMPONENT(BoxCollider, center, size, enabled, isTrigger);

}  // namespace engine
