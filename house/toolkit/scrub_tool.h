// ScrubTool: the core of every hand-held cleaning tool of the chores (a window sponge, a rag, a
// sink sponge). The tool follows the finger; every step of at least its minimum step probes
// what lies under it with short rays from its probe points and hands the first collider with
// its tag to the tool's own step; while it works it wobbles, and half a second after the last
// hit the wobble eases back. The tools differ by their settings and fill the hooks; the
// motions they share (slide along a curve, glide home along two curves) are here too.
//
//   class C_Rag : public ScrubTool {
//    public:
//     C_Rag() : ScrubTool({.minStep = 0.3f, .tag = "Buble", .wobble = Wobble::Bob,
//                          .wobbleSize = 0.5f, .eventName = "reg_window"}) {}
//     std::vector<engine::Ref<engine::Transform>> mh_rays;
//    protected:
//     void ProbePoints(std::vector<engine::Transform*>& out) override { ...mh_rays... }
//     Stroke OnHit(engine::GameObject* g, engine::Transform*, engine::vec3 at) override;
//     void OnReleased() override { StartRoutine("IEReturn", IEReturn()); }
//   };
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/sound_define.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/work_loop_hold.h"

class ScrubTool : public engine::Behaviour {
 public:
  enum class Probe { Forward, Backward };  // the rays run along the tool's forward axis or back
  enum class Wobble {
    None,
    Bob,   // the picture moves to -size in local y, then between ±size, endlessly
    Turn,  // the tool turns to -size degrees about z, then between ±size, linear, endlessly
  };
  enum class Gate {
    Distance,  // a step is at least minStep away in the plane
    PerAxis,   // a step is at least minStep away in x or in y
  };
  // Which rays of a step count.
  enum class Cast {
    FirstTagged,  // the first ray whose nearest collider carries a tag of the tool
    FirstAny,     // the first ray that meets any collider decides; untagged, nothing is worked
    Every,        // every ray, in order: each that meets a tagged collider works it
  };
  struct Settings {
    float minStep = 0.5f;  // a step shorter than this (in x and y) only moves the tool
    Gate gate = Gate::Distance;
    Probe probe = Probe::Forward;
    std::string tag = {};  // the colliders the tool works on
    Wobble wobble = Wobble::None;
    float wobbleSize = 0;           // Turn: first to -size degrees, then between ±size
    bool killBeforeWobble = false;  // the turning part's tweens go before the wobble starts
    float restTime = 0.5f;          // the wobble eases back this long after the last hit
    std::string eventName = {};     // posted with OnClick on an active release
    bool fixedZ = false;            // follow the finger at followZ instead of the tool's own z
    float followZ = 0;
    std::vector<std::string> moreTags = {};  // further tags it works on
    Cast cast = Cast::FirstTagged;
    std::optional<float> wobbleBack = {};  // Turn: swing between -size and this instead
    bool completeBeforeWobble = false;     // with killBeforeWobble: they jump to their ends
    bool restStopsLoop = false;            // the ease-back after the rest stops the work loop
    // The press steps run once per hold, also from a drag that began without a press.
    bool pressEachHold = false;
    // The tool stays active while it glides home and can be caught again: a press stops the
    // glide ("IEReturn") first, so it does not pull against the finger.
    bool catchOnReturn = false;
  };
  // What a step made of the hit: nothing (no wobble, no rest timer), work, or the last bit of
  // work on that thing (the rest timer is set, but no wobble starts).
  enum class Stroke { Ignored, Worked, Cleared };

  struct State {
    bool active = false;                    // takes touches
    engine::vec2 lastStep{0};               // where the last accepted step was (world x, y)
    float restTimer = 0;                    // seconds left before the wobble eases back
    bool wobbling = false;                  // the wobble runs
    bool held = false;                      // pressed (or dragged) while active, not yet let go
    engine::quat restRotation{1, 0, 0, 0};  // where a turning wobble returns to
  };

  explicit ScrubTool(Settings s) : settings_(std::move(s)) {}
  const Settings& settings() const { return settings_; }

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void Update() override;     // the rest timer
  void OnDisable() override;  // leaving the chore: the loop this tool started stops

  // A stroke's probe from where the tool is now: its probe points in order (the transforms
  // they come from in *from), along its probe direction, matching its tag. The layout checker
  // casts it too.
  // A tool whose probe points are not transforms of its own gives null for them in *from.
  virtual RayProbe StrokeProbe(std::vector<engine::Transform*>* from = nullptr);

  // The wobble eases back (also on every release).
  void ResetWobble();
  // The work loop: started when idle; the tool then owns it and stops it on release, on
  // ResetWork and when it is switched off.
  void StartLoop(WorkLoop loop);
  void StopLoop();
  bool owningLoop() const { return loop_.on(); }

  // A flip-book overlay while the tool works: the clock runs at 8 frames a second and the
  // overlay shows frame floor(clock); past the last frame the clock starts again at frame 0.
  static void FlipBook(float& clock, engine::SpriteRenderer* overlay,
                       const std::vector<engine::SpriteRef>& frames, float dt);
  // The overlay shows nothing.
  static void ClearOverlay(engine::SpriteRenderer* overlay);

  static constexpr float kReturnRate = 2;             // the glide home, in normalised time a second
  static constexpr float kFlipBookRate = 8;           // overlay frames a second
  static constexpr const char* kReturn = "IEReturn";  // the glide's routine name

 protected:
  // The probe points, tried in order.
  virtual void ProbePoints(std::vector<engine::Transform*>& out) = 0;
  // A press on an active tool (once per hold): the one-shot "take" and the hint arrows parked,
  // by default.
  virtual void OnPressed();
  // Every drag frame of an active tool, before it moves.
  virtual void OnDragFrame() {}
  // A collider carrying a tag of the tool, met by the ray from that probe point (`at`; `probe`
  // is its transform, or null for a point the tool works out itself). Once a step, or for
  // every such ray with Cast::Every.
  virtual Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) = 0;
  // A step that worked nothing; `anyCollider`: some ray met another collider.
  virtual void OnNoHit(bool /*anyCollider*/) {}
  // An active release, after the post and the loop's stop.
  virtual void OnReleased() {}
  // The name posted with OnClick on an active release.
  virtual std::string PostName() const { return settings_.eventName; }
  // The part that bobs (Wobble::Bob); the tool itself turns.
  virtual engine::Transform* BobPart() { return nullptr; }

  // t from 0 at the rate, local x := curve(t), y and z kept (a slide in); reversed, t from 1
  // down (the slide out the way it came).
  engine::Routine SlideX(engine::AnimationCurve& x, float rate, bool reversed = false);
  // Home along two curves: their first keys become the current local x and y, then t from 0
  // at the rate, local (x, y) := (x(t), y(t)), z kept.
  engine::Routine GlideAlong(engine::AnimationCurve& x, engine::AnimationCurve& y, float rate);
  // The finishing run: home along the return curves (kReturnRate), a pause, then out the way
  // the slide came in at outRate.
  engine::Routine FinishingRun(engine::AnimationCurve& x, engine::AnimationCurve& y,
                               engine::AnimationCurve& slide, float outRate, float pause = 0);
  // The release's way home for a tool whose phase can end while it is out: home at kReturnRate,
  // then ready again (active) unless `leaving` was set meanwhile; then S6 out at outRate.
  engine::Routine ReturnOrLeave(engine::AnimationCurve& x, engine::AnimationCurve& y,
                                engine::AnimationCurve& slide, float outRate, const bool& leaving);

  State state_;

 private:
  void PressStep();
  void Work(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at);
  bool Tagged(const engine::GameObject* g) const;
  void StartWobble();
  Settings settings_;
  engine::Tween wobble_;
  WorkLoopHold loop_;
};
