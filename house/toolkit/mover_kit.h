// MoverKit: the mechanics every drag-to-target mover shares. Each chore keeps its own mover
// component with its own fields; these are the pieces they are built from.
//
//   co_await MoverKit::Motion(4, [this](float t) { ...pose at t... });   // the routine shape
//   MoverKit::FiveRays(centre, box, forward, 10, MatchName(name), &hit)   // the drop probe
//   MoverKit::AimFlight(usedX, usedY, from, goal, 1);                      // the arc's keys
//   MoverKit::AimReturn(ac_returnX, ac_returnY, local);                    // the glide's keys
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"

class MoverKit {
 public:
  // The timed routine of a mover: t from 0; in the frame it starts and each frame after, when
  // t has reached 1 the routine ends (the caller's end step follows in that frame), otherwise
  // t += scaled frame time × rate, the pose is set at t, and it waits a frame. The first pose
  // is set at once; the last with t at or past 1.
  static engine::Routine Motion(float rate, std::function<void(float t)> pose);

  // A rewritten key: (time, value) with flat tangents, in place of key i.
  static void SetKey(engine::AnimationCurve& c, int i, float time, float value);
  // The flight's keys: x from from.x to goal.x; y from from.y over from.y + rise at
  // mid-flight to goal.y. x needs two keys, y three.
  static void AimFlight(engine::AnimationCurve& x, engine::AnimationCurve& y, engine::vec2 from,
                        engine::vec2 goal, float rise);
  // The glide back: from a local position to the start point's origin (or to).
  static void AimReturn(engine::AnimationCurve& x, engine::AnimationCurve& y, engine::vec2 from,
                        engine::vec2 to = engine::vec2(0));

  // The five probe origins: the centre, then the corners (+,+), (+,-), (-,+), (-,-) of a box
  // of size (w, h) around it, all at the centre's z.
  static std::array<engine::vec3, 5> ProbeOrigins(engine::vec3 centre, engine::vec2 box);
  using Match = std::function<bool(const engine::RaycastHit&)>;
  // From each origin in turn, one ray; only its nearest collider counts. The first match
  // wins (its hit in *hit, its origin's index returned); -1 when none matched.
  static int FiveRays(engine::vec3 centre, engine::vec2 box, engine::vec3 direction, float length,
                      const Match& match, engine::RaycastHit* hit = nullptr);
  static int Rays(const engine::vec3* origins, int count, engine::vec3 direction, float length,
                  const Match& match, engine::RaycastHit* hit = nullptr);
  static Match MatchName(std::string name);  // the hit collider's object has that name
  static Match MatchTag(std::string tag);    // ... carries that tag

  // The pointer in world space through the main camera (x, y; z 0); the origin without one.
  static engine::vec2 PointerWorld();

  static constexpr float kProbeLength = 10;
};
