// BoxCollider: a box in its object's own space (center, size) that ray casts and the pointer
// meet. It follows the object's world transform: position, rotation and scale, negative scale
// included. Every live collider sits in one registry, so a ray never walks the scene.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class BoxCollider : public Component {
 public:
  BoxCollider();
  ~BoxCollider() override;

  vec3 center{0};  // in the object's own space
  vec3 size{1};    // in the object's own space; may change at run time; zero axes allowed
  bool enabled = true;
  bool isTrigger = false;  // rays meet triggers too

  // Engine use: every live collider, in no particular order, and a count that grows whenever
  // that list changes.
  static const std::vector<BoxCollider*>& All();
  static uint64_t listVersion();
  uint64_t serial() const { return serial_; }  // creation order, breaks distance ties

 private:
  friend class Physics;
  // The box's world frame, rebuilt only when the world matrix, center or size change.
  struct Key {
    glm::mat4 world{0};
    vec3 center{0}, size{0};
  };
  struct Frame {
    Key key;               // what the frame was built from, compared bitwise
    vec3 sphereCenter{0};  // a bounding sphere for the quick reject
    float sphereRadius = 0;
    bool valid = false;           // false: a point or a line in world space, rays never meet it
    glm::mat3 toLocal{1};         // world direction -> box space
    vec3 origin{0};               // world position of box space's origin
    vec3 lo{0}, hi{0};            // the box in box space
    vec3 worldLo{0}, worldHi{0};  // an axis-aligned world box around it, a little wide
  };
  const Frame& WorldFrame() const;

  size_t index_ = 0;
  uint64_t serial_ = 0;
  mutable Frame frame_;
  mutable bool frameBuilt_ = false;
};

}  // namespace engine
