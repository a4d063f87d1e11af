#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"

namespace engine {
namespace {

bool Usable(const BoxCollider* c) {
  GameObject* g = c->gameObject();
  return c->enabled && g && g->activeInHierarchy();
}

// A unit direction, or false for a zero or broken one.
bool Normalised(vec3 d, vec3* out) {
  float len = glm::length(d);
  if (!std::isfinite(len) || len <= 0) return false;
  *out = d / len;
  return true;
}

bool ValidQuery(vec3 origin, float maxDistance) {
  return std::isfinite(origin.x + origin.y + origin.z) && maxDistance >= 0;  // NaN fails too
}

bool SameVec(const vec3& a, const vec3& b) { return std::memcmp(&a, &b, sizeof(vec3)) == 0; }

}  // namespace

// The broad phase: the world bounds of every collider, kept in one array so that a ray reads
// them in a row and runs the exact oriented test only where it crosses the bounds. The bounds
// are rebuilt when any transform changed or a collider came or went since they were built; a
// collider whose center or size changed refreshes its own entry when a ray next passes.
struct Physics::BroadPhase {
  struct Entry {
    BoxCollider* collider;
    vec3 center, size;  // what the bounds were built from
    vec3 lo, hi;        // lo.x > hi.x: the box can't be hit (a point, a line, broken numbers)
  };
  std::vector<Entry> entries;  // in the registry's order
  uint64_t transforms = ~uint64_t(0);
  uint64_t list = ~uint64_t(0);

  static void Fill(Entry& e) {
    const BoxCollider::Frame& f = e.collider->WorldFrame();
    e.center = e.collider->center;
    e.size = e.collider->size;
    e.lo = f.valid ? f.worldLo : vec3(1);
    e.hi = f.valid ? f.worldHi : vec3(0);
  }

  void Refresh() {
    if (transforms == Transform::changeCount() && list == BoxCollider::listVersion()) {
      for (Entry& e : entries)
        if (!SameVec(e.center, e.collider->center) || !SameVec(e.size, e.collider->size)) Fill(e);
      return;
    }
    const auto& all = BoxCollider::All();
    entries.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
      entries[i].collider = all[i];
      Fill(entries[i]);
    }
    // Building reads world matrices, which may settle cached ones but never moves anything.
    transforms = Transform::changeCount();
    list = BoxCollider::listVersion();
  }

  // Calls visit for each collider whose bounds the segment crosses.
  template <class F>
  void Query(vec3 origin, vec3 unitDir, float maxDistance, F&& visit) {
    Refresh();
    vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = unitDir[i] != 0 ? 1.0f / unitDir[i] : 0.0f;
    for (const Entry& e : entries) {
      if (e.lo.x > e.hi.x) continue;
      float t0 = 0, t1 = maxDistance;
      bool crosses = true;
      for (int i = 0; i < 3 && crosses; ++i) {
        if (unitDir[i] == 0) {
          crosses = origin[i] >= e.lo[i] && origin[i] <= e.hi[i];
          continue;
        }
        float a = (e.lo[i] - origin[i]) * inv[i], b = (e.hi[i] - origin[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        crosses = t0 <= t1;
      }
      if (crosses) visit(*e.collider);
    }
  }
};

Physics::BroadPhase& Physics::Broad() {
  static BroadPhase* b = new BroadPhase();  // colliders may go during static destruction
  return *b;
}

// Slab test in box space. The map from world to box space is affine, so the ray keeps its
// parameter there: t in box space is the world distance along the unit direction.
bool Physics::Cast(const BoxCollider& box, vec3 origin, vec3 unitDir, float maxDistance,
                   RaycastHit* hit) {
  const BoxCollider::Frame& f = box.WorldFrame();
  if (!f.valid) return false;

  // Quick reject against the bounding sphere.
  vec3 toCenter = f.sphereCenter - origin;
  float along = glm::dot(toCenter, unitDir);
  float r = f.sphereRadius;
  if (along + r < 0 || along - r > maxDistance) return false;
  if (glm::dot(toCenter, toCenter) - along * along > r * r * 1.0001f + 1e-6f) return false;

  vec3 o = f.toLocal * (origin - f.origin);
  vec3 d = f.toLocal * unitDir;
  float tEnter = -Physics::kInfinity, tExit = Physics::kInfinity;
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < f.lo[i] || o[i] > f.hi[i]) return false;
      continue;
    }
    float t1 = (f.lo[i] - o[i]) / d[i];
    float t2 = (f.hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // Going up the axis the ray enters through the low face, whose outward normal is -axis;
    // read from the direction, so a box without depth still gets the face that meets the ray.
    float s = d[i] > 0 ? -1.0f : 1.0f;
    if (t1 > tEnter) {
      tEnter = t1;
      axis = i;
      side = s;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  // tEnter <= 0 means the origin is inside the box (or on its surface): no hit.
  if (axis < 0 || !(tEnter > 0) || tEnter > maxDistance) return false;

  if (hit) {
    vec3 nLocal(0);
    nLocal[axis] = side;
    // Normals go by the inverse transpose; it keeps them outward under negative scale.
    vec3 n = glm::transpose(f.toLocal) * nLocal;
    float len = glm::length(n);
    hit->collider = const_cast<BoxCollider*>(&box);
    hit->gameObject = box.gameObject();
    hit->transform = box.transform();
    hit->distance = tEnter;
    hit->point = origin + unitDir * tEnter;
    hit->normal = len > 0 ? n / len : -unitDir;
  }
  return true;
}

bool Physics::Intersect(const BoxCollider& box, vec3 origin, vec3 direction, float maxDistance,
                        RaycastHit* hit) {
  vec3 dir;
  if (!box.gameObject() || !ValidQuery(origin, maxDistance) || !Normalised(direction, &dir))
    return false;
  return Cast(box, origin, dir, maxDistance, hit);
}

bool Physics::Raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit) {
  vec3 dir;
  if (!ValidQuery(origin, maxDistance) || !Normalised(direction, &dir)) return false;
  RaycastHit best, h;
  bool found = false;
  Broad().Query(origin, dir, maxDistance, [&](BoxCollider& c) {
    if (!Usable(&c)) return;
    if (!Cast(c, origin, dir, found ? best.distance : maxDistance, &h)) return;
    if (found && h.distance == best.distance && c.serial() > best.collider->serial()) return;
    best = h;
    found = true;
  });
  if (found && hit) *hit = best;
  return found;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) {
  return Raycast(ray.origin, ray.direction, maxDistance, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(vec3 origin, vec3 direction, float maxDistance) {
  std::vector<RaycastHit> out;
  vec3 dir;
  if (!ValidQuery(origin, maxDistance) || !Normalised(direction, &dir)) return out;
  RaycastHit h;
  Broad().Query(origin, dir, maxDistance, [&](BoxCollider& c) {
    if (Usable(&c) && Cast(c, origin, dir, maxDistance, &h)) out.push_back(h);
  });
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->serial() < b.collider->serial();
  });
  return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
  return RaycastAll(ray.origin, ray.direction, maxDistance);
}

}  // namespace engine
