#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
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

}  // namespace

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
  for (BoxCollider* c : BoxCollider::All()) {
    if (!Usable(c)) continue;
    if (!Cast(*c, origin, dir, found ? best.distance : maxDistance, &h)) continue;
    if (found && h.distance == best.distance && c->serial() > best.collider->serial()) continue;
    best = h;
    found = true;
  }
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
  for (BoxCollider* c : BoxCollider::All())
    if (Usable(c) && Cast(*c, origin, dir, maxDistance, &h)) out.push_back(h);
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
