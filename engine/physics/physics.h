// Physics: ray casts against the live box colliders.
//
//   RaycastHit hit;
//   if (Physics::Raycast(p, transform()->forward(), 10, &hit) && hit.gameObject->name == goal) ...
//
// A ray meets the enabled colliders of active objects, triggers included. A ray whose origin
// lies inside a box (its faces included) never meets that box. Distances are in world units
// along the normalised direction.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class BoxCollider;
class GameObject;
class Transform;

struct RaycastHit {
  BoxCollider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Transform* transform = nullptr;    // the collider's object's transform
  vec3 point{0};                     // where the ray enters the box
  vec3 normal{0};                    // unit normal of the face entered, facing the ray
  float distance = 0;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit within maxDistance; false (and hit untouched) when there is none.
  static bool Raycast(vec3 origin, vec3 direction, float maxDistance = kInfinity,
                      RaycastHit* hit = nullptr);
  static bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = kInfinity);
  // Every hit within maxDistance, nearest first (equal distances: older collider first).
  static std::vector<RaycastHit> RaycastAll(vec3 origin, vec3 direction,
                                            float maxDistance = kInfinity);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);

  // The ray against one collider alone, whatever its flags and its object's state.
  static bool Intersect(const BoxCollider& box, vec3 origin, vec3 direction, float maxDistance,
                        RaycastHit* hit);

 private:
  struct BroadPhase;
  static BroadPhase& Broad();
  static bool Cast(const BoxCollider& box, vec3 origin, vec3 unitDir, float maxDistance,
                   RaycastHit* hit);
};

}  // namespace engine
