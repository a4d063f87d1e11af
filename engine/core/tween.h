// Tweens: values moved over time, advanced by the engine at step 7 of the frame in creation
// order. A Tween is a handle on shared state (copy it freely; an empty handle ignores every
// call). Kinds are free functions named like the phone library the game was written for:
//
//   DOScale(tf, 1.2f, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([this] { Done(); });
//   Sequence s = Tweens::Sequence();
//   s.Append(DOMoveX(tf, 3, 0.6f)).Join(DOMoveY(tf, 1, 0.3f)).AppendCallback(...);
//
// Rules (docs/engine_tweens.md): a tween starts in the first pass after its delay and reads
// its start value then; options set in the frame it is made apply. Kill(complete) jumps a
// finite tween to its end with its callbacks; an endless one is only removed. A tween whose
// target was destroyed goes without callbacks. Tweens made during a pass start in the next.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ease.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

enum class LoopType { Restart, Yoyo, Incremental };
ENGINE_ENUM(LoopType, Restart, Yoyo, Incremental);

namespace tween_detail {
class Core;
}

// The options and controls every tween and sequence has. Options return the handle itself.
template <class Self>
class TweenApi {
 public:
  Self& SetEase(Ease ease);                                      // default OutQuad
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  Self& SetDelay(float seconds);                                 // before it starts
  Self& SetUpdate(bool ignoreTimeScale);                         // unscaled time when true
  Self& SetId(const std::string& id);
  Self& SetId(int id);
  Self& SetTarget(Object* target);  // kill by target; dies with it
  template <class T>
  Self& SetTarget(const Ref<T>& target) {
    return SetTarget(static_cast<Object*>(target.get()));
  }
  Self& SetRelative(bool relative = true);     // end = start + given value
  Self& OnStart(std::function<void()> fn);     // after the delay
  Self& OnUpdate(std::function<void()> fn);    // every step
  Self& OnComplete(std::function<void()> fn);  // at its end
  Self& OnKill(std::function<void()> fn);      // when it goes (not silently)

  void Kill(bool complete = false);  // with complete: a finite tween first jumps to its end
  void Complete();                   // a finite tween jumps to its end; endless: nothing
  void Pause();
  void Play();
  bool IsActive() const;   // neither killed nor complete
  bool IsPlaying() const;  // active and not paused
  float Elapsed() const;   // seconds since it started, loops included

  explicit operator bool() const { return core_ != nullptr; }
  const std::shared_ptr<tween_detail::Core>& core() const { return core_; }  // engine use

 protected:
  std::shared_ptr<tween_detail::Core> core_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenApi<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::Core> core) { core_ = std::move(core); }

  // Played the other way: the target jumps at once to the start and tweens to the end. From():
  // the value given as the end becomes the start and the current value the end. From(v): from v
  // to the given end. Only before it starts, on a tween of one value of that type (a uniform
  // scale takes a number); SetRelative is then ignored.
  Tween& From();
  Tween& From(float v);
  Tween& From(vec2 v);
  Tween& From(vec3 v);
  Tween& From(Color v);
  Tween& From(quat v);
};

// A timeline of tweens and callbacks. Its tweens are controlled through it only.
class Sequence : public TweenApi<Sequence> {
 public:
  Sequence() = default;  // empty; Tweens::Sequence() makes a live one
  explicit Sequence(std::shared_ptr<tween_detail::Core> core) { core_ = std::move(core); }
  Sequence& Append(const Tween& t);            // after everything so far
  Sequence& Join(const Tween& t);              // with the last one added
  Sequence& Insert(float at, const Tween& t);  // at a time from the start
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);  // shifts everything later
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);
  float Duration() const;                          // one loop, delays of its tweens included
  operator Tween() const { return Tween(core_); }  // NOLINT: a sequence nests like a tween
};

extern template class TweenApi<Tween>;
extern template class TweenApi<Sequence>;

// Transform kinds: world or local position (whole or one axis), Euler rotation (shortest way
// per axis), local scale (uniform, vector or one axis), punches around the current value.
Tween DOMove(Transform* t, vec3 to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOMoveZ(Transform* t, float to, float duration);
Tween DOLocalMove(Transform* t, vec3 to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOLocalMoveZ(Transform* t, float to, float duration);
Tween DORotate(Transform* t, vec3 euler, float duration);
Tween DOLocalRotate(Transform* t, vec3 euler, float duration);
// To a rotation kept as it was (a tool back to its rest rotation): the shortest turn.
Tween DORotateQuaternion(Transform* t, quat to, float duration);
Tween DOLocalRotateQuaternion(Transform* t, quat to, float duration);
Tween DOScale(Transform* t, float to, float duration);
Tween DOScale(Transform* t, vec3 to, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
Tween DOScaleZ(Transform* t, float to, float duration);
// vibrato: oscillations over the duration; elasticity 0..1: how far it swings back past the
// start (0: only between the start and the punch). Ends where it began.
Tween DOPunchScale(Transform* t, vec3 punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DOPunchPosition(Transform* t, vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);

// Kinds of other types live with them: sprite renderers in engine/render/tween_sprite.h, UI in
// engine/ui/tween_ui.h.

// fn after delay seconds (unscaled by default); Kill(true) runs it at once.
Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);

// The tweens whose target is this object; how many were touched.
int DOKill(Object* target, bool complete = false);
int DOComplete(Object* target);

namespace tween_detail {
// The form of those kinds: one value of the target read and written through plain functions
// (the target is their object); a null target logs a warning and gives an empty handle.
Tween OnObject(Object* target, const char* kind, float end, float duration, float (*get)(Object*),
               void (*set)(Object*, const float&));
Tween OnObject(Object* target, const char* kind, vec2 end, float duration, vec2 (*get)(Object*),
               void (*set)(Object*, const vec2&));
Tween OnObject(Object* target, const char* kind, vec3 end, float duration, vec3 (*get)(Object*),
               void (*set)(Object*, const vec3&));
Tween OnObject(Object* target, const char* kind, Color end, float duration, Color (*get)(Object*),
               void (*set)(Object*, const Color&));
}  // namespace tween_detail

class Tweens {
 public:
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                  float duration);
  static Tween To(std::function<vec2()> getter, std::function<void(vec2)> setter, vec2 end,
                  float duration);
  static Tween To(std::function<vec3()> getter, std::function<void(vec3)> setter, vec3 end,
                  float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                  float duration);
  static engine::Sequence Sequence();

  // Top-level tweens only (a sequence's tweens go with their sequence), in creation order.
  static int Kill(Object* target, bool complete = false);
  template <class T>
  static int Kill(const Ref<T>& target, bool complete = false) {
    return Kill(static_cast<Object*>(target.get()), complete);
  }
  static int Kill(const std::string& id, bool complete = false);
  static int Kill(int id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(Object* target);

  static int Count();     // live top-level tweens, those not yet started included
  static void Advance();  // the frame's step 7
  static void Clear();    // every tween goes without callbacks (engine reset)
};

}  // namespace engine
