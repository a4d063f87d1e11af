// MoverKit: the mechanics every drag-to-target mover shares. Each chore keeps its own mover
// component with its own fields; these are the pieces they are built from.
//
//   co_await MoverKit::Motion(4, [this](float t) { ...pose at t... });   // the routine shape
//   RayProbe::Five(centre, box, forward, MatchName(name)).Cast(&hit)      // the drop probe
//   MoverKit::AimFlight(usedX, usedY, from, goal, 1);                      // the arc's keys
//   MoverKit::AimReturn(ac_returnX, ac_returnY, local);                    // the glide's keys
//
// DragFlow (below) is the grab → follow → release → probe → land or glide back that every
// drag item runs; a mover fills its hooks.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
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
  static Match MatchName(std::string name);  // the hit collider's object has that name
  static Match MatchTag(std::string tag);    // ... carries that tag

  // The scale-in of an intro: local scale (s, s, 1), s on the curve over t.
  static engine::Routine ScaleIn(engine::Transform* item, const engine::AnimationCurve& curve,
                                 float rate);
  // The glide home under the item's own parent: key 0 of both curves rewritten to where it is
  // now, their last keys from the layout; local x and y on the curves, z kept.
  static engine::Routine LocalGlide(engine::Transform* item, engine::AnimationCurve& x,
                                    engine::AnimationCurve& y, float rate);
  // The glide home to the origin of the item's own parent (its holder): both curves rewritten
  // from where it is now to 0 (AimReturn); local x and y on them, z kept.
  static engine::Routine GlideHome(engine::Transform* item, engine::AnimationCurve& x,
                                   engine::AnimationCurve& y, float rate);

  // The squash pulse of a landing: local scale to (x, y, 1) and back, twice over 0.2 s, a pulse
  // still running finished first. x and y take the signs the item's scale has, so a mirrored
  // item stays mirrored instead of turning through 0.
  static void Squash(engine::Transform* item, float x, float y);

  // The pointer in world space through the main camera (x, y; z 0); the origin without one.
  static engine::vec2 PointerWorld();

  static constexpr float kProbeLength = 10;
};

// RayProbe: what a probe is, in one description shared by the movers (their drop), the tools
// (every stroke) and the layout checker (that each target can be reached): the origins tried
// in order, one ray from each, and what the nearest collider on a ray must be.
struct RayProbe {
  std::vector<engine::vec3> origins;
  engine::vec3 direction{0, 0, 1};
  float length = MoverKit::kProbeLength;
  MoverKit::Match match;

  // The centre and the corners of a box around it (MoverKit::ProbeOrigins).
  static RayProbe Five(engine::vec3 centre, engine::vec2 box, engine::vec3 direction,
                       MoverKit::Match match);
  // Only each ray's nearest collider counts. The first origin whose ray matches wins (its hit
  // in *hit, its index returned); -1 when none matched.
  int Cast(engine::RaycastHit* hit = nullptr) const;
};

// DragFlow: the one drag flow of every drag item. The engine's touch calls come in here:
//
//   press    Grab:    when the item takes touches and is not held: held, then OnGrab
//   drag     Follow:  when it takes touches: the press steps (an intro that ended under the
//                     finger grabs now), then OnFollow with the finger in world space
//   release  Drop:    not held; when it takes touches: OnLetGo, the probe of DropProbe, then
//                     OnHit with the matching hit or OnMiss
//
// OnHit starts the mover's flight and OnMiss its glide back (both clear the take-touches flag);
// at their ends the mover calls Landed (OnLanded: the report) or Returned (takes touches again,
// then OnReturned). The two flags stay the mover's own fields, named as its chore names them.
class DragFlow : public engine::Behaviour {
 public:
  void OnMouseDown() override { Grab(); }
  void OnMouseDrag() override { Follow(); }
  void OnMouseUp() override { Drop(); }

  // The drop probe where the item is now.
  virtual RayProbe DropProbe() const = 0;

 protected:
  void Grab();
  void Follow();
  void Drop();
  void Landed() { OnLanded(); }
  void Returned();

  virtual bool& TakesTouches() = 0;
  virtual bool& Held() = 0;

  virtual void OnGrab() = 0;
  virtual void OnFollow(engine::vec2 finger) = 0;
  virtual void OnLetGo() {}
  virtual void OnHit(const engine::RaycastHit& hit) = 0;
  virtual void OnMiss() = 0;
  virtual void OnLanded() {}
  virtual void OnReturned() {}
};
