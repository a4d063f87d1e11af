/*
 * Supplies the timed motions, curve keys and ray probes that draggable things share, and runs
 * their grab, follow and drop flow. Motion is the clock under ScaleIn, LocalGlide and GlideHome,
 * which differ in the keys they rewrite and the pose they set. DragFlow turns touch calls into
 * hook calls, and its Drop picks OnHit or OnMiss by whether a ray of the item's RayProbe matches.
 */
#include "house/toolkit/mover_kit.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "foundation/game_util.h"

using engine::vec2;
using engine::vec3;

// With rate 4 and frames of 0.1 s the poses come at t 0.4, 0.8 and 1.2, so pose must cope with t
// above 1. While deltaTime is 0, t stands still and the routine does not end.
engine::Routine MoverKit::Motion(float rate, std::function<void(float)> pose) {
  float t = 0;
  while (t < 1) {
    t += engine::Time::deltaTime * rate;
    pose(t);
    co_await engine::NextFrame{};
  }
}

engine::Routine MoverKit::ScaleIn(engine::Transform* item, const engine::AnimationCurve& curve,
                                  float rate) {
  co_await Motion(rate, [item, &curve](float t) {
    const float s = curve.Evaluate(t);
    item->SetLocalScale({s, s, 1});
  });
}

engine::Routine MoverKit::LocalGlide(engine::Transform* item, engine::AnimationCurve& x,
                                     engine::AnimationCurve& y, float rate) {
  const vec3 l = item->localPosition();
  SetKey(x, 0, 0, l.x);
  SetKey(y, 0, 0, l.y);
  co_await Motion(rate, [item, &x, &y](float t) {
    item->SetLocalPosition({x.Evaluate(t), y.Evaluate(t), item->localPosition().z});
  });
}

engine::Routine MoverKit::GlideHome(engine::Transform* item, engine::AnimationCurve& x,
                                    engine::AnimationCurve& y, float rate) {
  AimReturn(x, y, vec2(item->localPosition()));
  co_await Motion(rate, [item, &x, &y](float t) {
    item->SetLocalPosition({x.Evaluate(t), y.Evaluate(t), item->localPosition().z});
  });
}

void MoverKit::Squash(engine::Transform* item, float x, float y) {
  if (!item) return;
  engine::Tweens::Kill(item, true);  // a pulse begun in the middle of another would end squashed
  // Read after the kill, so the signs come from the scale the old pulse ended on. A scale of (-1,
  // 1) with x 1.1 and y 0.9 aims at (-1.1, 0.9).
  const vec3 s = item->localScale();
  GameUtil::DoScale(item, std::copysign(x, s.x), std::copysign(y, s.y), 0.2f, 2);
}

void MoverKit::SetKey(engine::AnimationCurve& c, int i, float time, float value) {
  c.MoveKey(i, engine::Keyframe(time, value, 0, 0));
}

void MoverKit::AimFlight(engine::AnimationCurve& x, engine::AnimationCurve& y, vec2 from, vec2 goal,
                         float rise) {
  SetKey(x, 0, 0, from.x);
  SetKey(x, 1, 1, goal.x);
  SetKey(y, 0, 0, from.y);
  // From y 2 with rise 1 to goal y 0 the three keys are 2, 3 and 0; the flat tangents make 3 the
  // peak.
  SetKey(y, 1, 0.5f, from.y + rise);
  SetKey(y, 2, 1, goal.y);
}

void MoverKit::AimReturn(engine::AnimationCurve& x, engine::AnimationCurve& y, vec2 from, vec2 to) {
  SetKey(x, 0, 0, from.x);
  SetKey(x, 1, 1, to.x);
  SetKey(y, 0, 0, from.y);
  SetKey(y, 1, 1, to.y);
}

std::array<vec3, 5> MoverKit::ProbeOrigins(vec3 c, vec2 box) {
  const float w = box.x / 2, h = box.y / 2;
  return {vec3(c.x, c.y, c.z), vec3(c.x + w, c.y + h, c.z), vec3(c.x + w, c.y - h, c.z),
          vec3(c.x - w, c.y + h, c.z), vec3(c.x - w, c.y - h, c.z)};
}

MoverKit::Match MoverKit::MatchName(std::string name) {
  return [name = std::move(name)](const engine::RaycastHit& h) {
    return h.gameObject && h.gameObject->name == name;
  };
}

MoverKit::Match MoverKit::MatchTag(std::string tag) {
  return [tag = std::move(tag)](const engine::RaycastHit& h) {
    return h.gameObject && h.gameObject->CompareTag(tag);
  };
}

vec2 MoverKit::PointerWorld() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return vec2(0);
  vec2 s = engine::Input::mousePosition();
  return vec2(cam->ScreenToWorldPoint(vec3(s, 10)));
}

RayProbe RayProbe::Five(vec3 centre, vec2 box, vec3 direction, MoverKit::Match match) {
  auto five = MoverKit::ProbeOrigins(centre, box);
  RayProbe p;
  p.origins.assign(five.begin(), five.end());
  p.direction = direction;
  p.match = std::move(match);
  return p;
}

int RayProbe::Cast(engine::RaycastHit* hit) const {
  for (size_t i = 0; i < origins.size(); ++i) {
    engine::RaycastHit h;
    // A probe without a match never hits, and a ray whose collider is refused gives way to the
    // next origin. The caller's hit is written only on success.
    if (engine::Physics::Raycast(origins[i], direction, length, &h) && match && match(h)) {
      if (hit) *hit = h;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void DragFlow::Grab() {
  if (!TakesTouches() || Held()) return;
  Held() = true;
  OnGrab();
}

void DragFlow::Follow() {
  if (!TakesTouches()) return;
  OnMouseDown();  // the item's own press, which a derived item may have replaced
  OnFollow(MoverKit::PointerWorld());
}

void DragFlow::Drop() {
  // Cleared before the touch check, so an item that stopped taking touches during the drag does
  // not stay held.
  Held() = false;
  if (!TakesTouches()) return;
  // Runs before DropProbe is built, so a move made in OnLetGo counts for the probe.
  OnLetGo();
  engine::RaycastHit hit;
  if (DropProbe().Cast(&hit) >= 0)
    OnHit(hit);
  else
    OnMiss();
}

void DragFlow::Returned() {
  TakesTouches() = true;
  OnReturned();
}
