/*
 * Plays timed changes of values: single tweens, delayed calls, and sequences that place tweens and
 * callbacks on a timeline. The handles given to callers forward to a shared Core, which sits in
 * one registry used from the main thread. Each pass of Tweens::Advance hands the frame time to
 * Step, which uses up the delay, lets Begin read the start value and call OnStart, then has MoveTo
 * render the pose and run the remaining callbacks. A tween added to a sequence leaves the
 * registry's list and is driven by that sequence's Render instead. Ended tweens stay listed until
 * the pass is over, then drop their callbacks. Delay, relative mode and a sequence's contents can
 * be changed only before the start.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace tween_detail {
namespace {
// Frame times add up in float steps; an end reached within this is reached.
constexpr double kEps = 1e-6;
constexpr double kEndless = std::numeric_limits<double>::infinity();
}  // namespace

// State and hooks common to all kinds of tween. The functions below drive it through Setup,
// Render, Rewind and Release; subclasses supply the length of a loop and the pose at a given time.
class Core {
 public:
  virtual ~Core() = default;

  Ease ease = kDefaultEase;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  bool ignoreTimeScale = false;
  bool relative = false;
  int idKind = 0;  // 0 none, 1 int, 2 string
  int intId = 0;
  std::string stringId;
  Ref<Object> target;
  // Tells a tween that never had a target, which counts as alive, from one whose target has since
  // gone.
  bool hasTarget = false;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  Core* parent = nullptr;  // the sequence that plays it
  bool started = false;
  bool completed = false;
  bool killed = false;
  bool paused = false;
  // Set while CompleteNow runs, so that a Kill or Complete called from one of its callbacks does
  // nothing.
  bool completing = false;
  double waited = 0;   // spent in the delay
  double elapsed = 0;  // since it started, loops included

  bool Endless() const { return loops < 0; }
  // Leaves the delay out: a 2 second loop played 3 times gives 6, whatever the delay.
  double Total() const { return Endless() ? kEndless : LoopDuration() * loops; }
  // Looks at this tween's own flags alone. A child of a killed sequence can still be Live, which
  // is why Gone and Root exist.
  bool Live() const { return !killed && !completed; }
  Core* Root() {
    Core* c = this;
    while (c->parent) c = c->parent;
    return c;
  }
  // Killed itself or through the sequence that plays it.
  bool Gone() const {
    for (const Core* c = this; c; c = c->parent)
      if (c->killed) return true;
    return false;
  }
  bool TargetAlive() const { return !hasTarget || target.get() != nullptr; }

  virtual double LoopDuration() const = 0;
  // Containers and tweens with a separate object widen this check; code that reads or writes a
  // target asks here first.
  virtual bool TargetsAlive() const { return TargetAlive(); }
  virtual bool Setup() { return TargetsAlive(); }  // reads the start values
  virtual void Render(double e, bool silent) = 0;  // the pose e seconds after the start
  // Leaves started and waited alone, so when a sequence replays a tween its start value is not
  // read again and OnStart does not fire a second time.
  virtual void Rewind() {                          // back to the start pose, not complete
    elapsed = 0;
    completed = false;
  }
  // Drops the callbacks along with whatever they captured. Overrides must call this one and then
  // clear their own functions.
  virtual void Release() { onStart = onUpdate = onComplete = onKill = nullptr; }

  // The eased fraction at e and, for incremental loops, how many whole loops lie behind.
  std::pair<float, int> Progress(double e) const {
    // With 2 second loops and Yoyo, e = 3.5 gives loop 1 and u = 0.75; loop 1 runs backwards, so
    // the ease is asked for 0.25. With Incremental, e = 5 gives loop 2 and u = 0.5, returned as
    // the eased half plus 2 whole loops.
    double d = LoopDuration();
    int loop;
    double u;
    // A loop without length would divide by zero below; it counts as already at its end.
    if (d <= 0) {
      loop = Endless() ? 0 : loops - 1;
      u = 1;
    } else if (!Endless() && e >= Total() - kEps) {
      // At the exact end, floor(e / d) would name a loop past the last one with u = 0, and a
      // Restart tween would snap back to its start. The last loop is held at its full length
      // instead.
      loop = loops - 1;
      u = 1;
    } else {
      loop = static_cast<int>(std::floor(e / d));
      u = std::clamp((e - loop * d) / d, 0.0, 1.0);
    }
    bool back = loopType == LoopType::Yoyo && loop % 2 == 1;
    float t = static_cast<float>(back ? 1 - u : u);
    return {EaseValue(ease, t), loopType == LoopType::Incremental ? loop : 0};
  }

  std::string Describe(const char* what) const {
    std::string s = std::string("Tween ") + what;
    if (Object* o = target.get()) s += " (" + o->DebugName() + ")";
    if (idKind == 1) s += " id " + std::to_string(intId);
    if (idKind == 2) s += " id '" + stringId + "'";
    return s;
  }
};

namespace {

// Calls into game code are guarded; the function is copied so that it may replace itself.
void Call(const Core& c, const std::function<void()>& fn, const char* what) {
  // An unset callback is normal and costs nothing; the description names the tween if the call
  // fails.
  if (!fn) return;
  std::function<void()> f = fn;
  GuardedDescribed([&] { return c.Describe(what); }, f);
}

// Marks the whole sequence when a child is passed in, so one lost target ends everything around
// it. OnKill is not called.
void KillSilently(Core& c) { c.Root()->killed = true; }

// Starts a tween whose delay is over: start values, then OnStart. False when it went.
bool Begin(Core& c) {
  // Set before Setup and OnStart, so From, SetDelay and additions to a sequence are already
  // refused while they run.
  c.started = true;
  if (!c.Setup()) {
    KillSilently(c);
    return false;
  }
  Call(c, c.onStart, "OnStart");
  // OnStart may have killed the tween or the sequence around it; the caller must then not render.
  return !c.Gone();
}

// The end of a top-level tween: killed, OnKill once.
void Finish(Core& c) {
  if (c.killed) return;
  // Marked before OnKill runs, so a Kill made inside that callback finds nothing live and OnKill
  // can't repeat.
  c.killed = true;
  Call(c, c.onKill, "OnKill");
}

// Moves a started tween to e seconds after its start with its callbacks.
void MoveTo(Core& c, double e) {
  // Snaps to the exact total once within kEps of it, so the last pose is the true end and not a
  // frame time just short of it or beyond it. The order is fixed: pose, OnUpdate, OnComplete, then
  // OnKill.
  bool finished = !c.Endless() && e >= c.Total() - kEps;
  if (finished) e = c.Total();
  c.elapsed = e;
  c.Render(e, false);
  // The setter behind Render is game code too, or the target may have gone; either can end the
  // tween before its callbacks.
  if (c.Gone()) return;
  Call(c, c.onUpdate, "OnUpdate");
  // OnUpdate may itself have ended the tween; testing again keeps OnComplete from running for a
  // killed one or running twice.
  if (!finished || c.Gone() || c.completed) return;
  c.completed = true;
  Call(c, c.onComplete, "OnComplete");
  // A child stays unkilled, because its sequence may rewind it and play it again in a later loop.
  if (!c.parent) Finish(c);
}

// A live top-level finite tween to its end: a tween still in its delay starts first.
void CompleteNow(Core& c) {
  // A nested call, say from OnStart, returns here, and the outer call still carries the tween to
  // its end.
  if (c.completing) return;
  c.completing = true;
  bool go = c.started;
  if (!go) {
    // Counts the delay as served, then starts in the usual way, so the start value is read and
    // OnStart comes before OnComplete.
    c.waited = c.delay;
    go = Begin(c);
  }
  if (go) MoveTo(c, c.Total());
  c.completing = false;
}

// Ends a top-level tween, first moving it to its end if complete is set and it has one. An endless
// tween is just killed, without OnComplete.
void KillCore(Core& c, bool complete) {
  if (c.parent) {
    Log::Warning(c.Describe("inside a sequence is controlled by its sequence"));
    return;
  }
  if (!c.Live() || c.completing) return;  // a completion under way runs to its end
  // With a target gone there is nothing to write to, so neither the final pose nor the callbacks
  // are run.
  if (!c.TargetsAlive()) {
    KillSilently(c);
    return;
  }
  if (complete && !c.Endless()) CompleteNow(c);
  // CompleteNow normally finishes the tween itself, and then this does nothing; it serves plain
  // kills and endless tweens.
  if (c.Live()) Finish(c);
}

// A frame of a top-level tween.
void Step(Core& c, double dt) {
  if (!c.started) {
    c.waited += dt;
    if (c.waited < c.delay - kEps) return;
    // Time beyond the delay goes into the tween, so its timing does not slip by part of a frame.
    // With a delay of 0.5 and frames of 0.3, the second frame reaches 0.6 and the tween starts 0.1
    // in.
    dt = std::max(0.0, c.waited - c.delay);
    if (!Begin(c)) return;
  }
  MoveTo(c, c.elapsed + dt);
}

// Mix and Diff are a pair: Mix(b, Diff(a, b), 1) gives a, up to rounding. A factor above 1 goes
// past the end, which incremental loops rely on.
template <class T>
T Mix(const T& start, const T& change, float f) {
  return start + change * f;
}
template <>
Color Mix(const Color& s, const Color& c, float f) {
  // Channels are not clamped, so a factor outside 0 to 1 can carry them past either end colour.
  return {s.r + c.r * f, s.g + c.g * f, s.b + c.b * f, s.a + c.a * f};
}
template <class T>
T Diff(const T& a, const T& b) {
  return a - b;
}
template <>
Color Diff(const Color& a, const Color& b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}

template <>
quat Mix(const quat& s, const quat& c, float f) {
  // Takes a fraction of the turn, starting from no turn at all, and applies it after the start
  // rotation in the object's own axes. A change of 90 degrees with f = 0.5 turns by 45.
  // Normalizing keeps rounding from building up a scale.
  return glm::normalize(s * glm::slerp(quat(1, 0, 0, 0), c, f));
}
template <>
quat Diff(const quat& a, const quat& b) {  // the turn from b to a
  // The order matches Mix, which multiplies the change on the right: b * (inverse(b) * a) is a.
  return glm::inverse(b) * a;
}

// One value from its start to its end.
template <class T>
class ValueCore : public Core {
 public:
  // endValue is where to arrive, or the distance to go when relative. start and change hold
  // nothing useful until Setup has run.
  T endValue{}, start{}, change{};
  float duration = 0;
  bool from = false;  // starts at fromValue (From)
  T fromValue{};

  // From(v) with v, From() without: the target jumps to the start at once.
  bool MakeFrom(const T* v) {
    // Only a fresh top-level tween qualifies, because the value is written at once and not when
    // its turn comes.
    if (started || parent || !Live() || !TargetsAlive()) return false;
    if (v) {
      fromValue = *v;
    } else {
      // Swaps the ends: a move to 5 on an object now at 2 jumps to 5 and then plays back to 2.
      fromValue = endValue;
      endValue = Read();
    }
    from = true;
    Write(fromValue);
    return true;
  }

  double LoopDuration() const override { return std::max(0.0f, duration); }
  virtual T Read() = 0;
  virtual void Write(const T& v) = 0;
  virtual void Adjust() {}
  virtual T At(float k, int loopsBehind) const {
    // start + change can miss the end by a rounding error, so the given value is returned as it
    // is. Relative tweens and later incremental loops end elsewhere and need the sum.
    if (k == 1 && loopsBehind == 0 && !relative) return endValue;  // exactly the end asked for
    // Each finished loop adds one whole change: half way through the third incremental loop the
    // factor is 2.5.
    return Mix(start, change, k + static_cast<float>(loopsBehind));
  }
  bool Setup() override {
    if (!TargetsAlive()) return false;
    // Read here and not when the tween is made, so a delayed or sequenced tween starts from
    // wherever the value is by then.
    start = from ? fromValue : Read();
    // From gives both ends as absolute values, so endValue must not be taken as a distance.
    if (from) relative = false;
    // Starting at 2 with endValue 5, a relative tween changes by 5 and ends at 7; otherwise it
    // changes by 3 and ends at 5.
    change = relative ? endValue : Diff(endValue, start);
    Adjust();
    return true;
  }
  void Render(double e, bool) override {
    // The target can go between two renders, even through an earlier callback in the same frame,
    // so it is checked before each write.
    if (!TargetsAlive()) {
      KillSilently(*this);
      return;
    }
    auto [k, behind] = Progress(e);
    Write(At(k, behind));
  }
  void Rewind() override {
    // Before Setup there is no start value to go back to, so an unstarted tween leaves its target
    // alone.
    if (started && TargetsAlive()) Write(start);
    Core::Rewind();
  }
};

// Through a getter and a setter (Tweens::To).
template <class T>
class FunctionCore : public ValueCore<T> {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  // Without a getter the tween starts from a default value.
  T Read() override { return get ? get() : T{}; }
  void Write(const T& v) override {
    if (set) set(v);
  }
  // The getter and setter can capture objects just as callbacks can, so they are let go too.
  void Release() override {
    Core::Release();
    get = nullptr;
    set = nullptr;
  }
};

// On a property of the target object, through plain accessors.
template <class T, class Obj>
class TargetCore : public ValueCore<T> {
 public:
  // Plain function pointers capture nothing, so this class needs no Release of its own.
  T (*get)(Obj*) = nullptr;
  void (*set)(Obj*, const T&) = nullptr;
  // The object it moves: kept apart from the target, which SetTarget may point elsewhere (the
  // owner a tween should die with).
  Ref<Object> object;
  // The cast holds because the functions that make these tweens store an object of the same type
  // the accessors take. It gives null once the object is gone, so TargetsAlive has to be asked
  // before Read or Write.
  Obj* obj() const { return static_cast<Obj*>(object.get()); }
  // Both must live: the object to write to, and the owner that SetTarget may have named instead.
  bool TargetsAlive() const override { return this->TargetAlive() && object.get() != nullptr; }
  T Read() override { return get(obj()); }
  void Write(const T& v) override { set(obj(), v); }
};

// Euler angles take the shortest way on each axis, so -30 → 30 never swings through 300.
class RotateCore : public TargetCore<vec3, Transform> {
 public:
  void Adjust() override {
    // A relative turn is kept as given, so 720 spins round twice.
    if (relative) return;
    // The result lies between -180 and 180. From 0 to 270 the change becomes -90; the last frame
    // then writes 270 itself, which is the same orientation.
    for (int i = 0; i < 3; ++i) change[i] = std::remainder(change[i], 360.0f);
  }
};

// Oscillates around the start and comes back to it.
class PunchCore : public TargetCore<vec3, Transform> {
 public:
  vec3 punch{0};
  int vibrato = 10;
  float elasticity = 1;
  vec3 At(float k, int) const override {
    // Both ends give the start exactly, so no trace of the punch stays behind.
    if (k <= 0 || k >= 1) return start;
    float waves = static_cast<float>(std::max(vibrato, 1));
    // Makes vibrato full waves over the tween. With vibrato 10 and k = 0.025 the sine is at its
    // peak of 1, and the fade below leaves 0.975 of the punch.
    float w = std::sin(2 * std::numbers::pi_v<float> * waves * k);
    // Scales only the swing back past the start: at 0 the value never crosses to the other side,
    // at 1 it swings both ways alike.
    if (w < 0) w *= std::clamp(elasticity, 0.0f, 1.0f);
    return start + punch * (w * (1 - k));
  }
};

// Nothing but time: delayed calls.
class IntervalCore : public Core {
 public:
  float duration = 0;
  double LoopDuration() const override { return std::max(0.0f, duration); }
  void Render(double, bool) override {}
};

}  // namespace

// A timeline of tweens and callbacks that is itself a Core, so sequences nest. It remembers how
// far it has played and moves on from there, which lets callbacks fire once when passed.
class SequenceCore : public Core {
 public:
  // Holds either a tween or a callback; an entry without a tween is treated as a callback.
  struct Entry {
    double at = 0;
    std::shared_ptr<Core> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  std::vector<Entry> entries;  // by start time, then by the order they were added
  double duration = 0;
  // Start time of the latest addition, where Join places the next tween.
  double lastAt = 0;
  int curLoop = 0;
  double curU = 0;  // time into the current loop

  // Room a child takes: a delay of 0.5 and two loops of 1 second give 2.5. It is measured when the
  // child is added, so set its delay and loops before that. Adoptable has already turned endless
  // children into single plays, which keeps this finite.
  static double Slot(const Core& c) { return c.delay + c.LoopDuration() * c.loops; }
  double LoopDuration() const override { return duration; }

  bool TargetsAlive() const override {
    if (!TargetAlive()) return false;
    // One lost target anywhere, nested sequences included, counts against the whole sequence.
    for (const Entry& e : entries)
      if (e.tween && !e.tween->TargetsAlive()) return false;
    return true;
  }

  void Add(double at, std::shared_ptr<Core> tween, std::function<void()> callback) {
    Entry e;
    e.at = std::max(0.0, at);
    e.tween = std::move(tween);
    e.callback = std::move(callback);
    lastAt = e.at;
    double end = e.at + (e.tween ? Slot(*e.tween) : 0);
    duration = std::max(duration, end);
    // upper_bound puts the new entry after those with the same time, which keeps the order of
    // adding. Span depends on the list being sorted.
    auto pos = std::upper_bound(entries.begin(), entries.end(), e.at,
                                [](double t, const Entry& x) { return t < x.at; });
    entries.insert(pos, std::move(e));
  }

  void Render(double e, bool silent) override {
    double d = duration;
    int loop;
    double u;
    if (!Endless() && e >= Total() - kEps) {
      // As in Progress, the exact end belongs to the last loop: two loops of 3 seconds at e = 6
      // are loop 1 at u = 3, not the start of loop 2.
      loop = std::max(loops, 1) - 1;
      u = d;
    } else if (d <= 0) {
      // Reached only by an endless sequence without length; it stays at its start, where a
      // division would fail.
      loop = 0;
      u = 0;
    } else {
      loop = static_cast<int>(std::floor(e / d));
      u = std::clamp(e - loop * d, 0.0, d);
    }
    if (loop < curLoop || (loop == curLoop && u < curU - kEps)) {
      // Played backwards as a part of a yoyo: replay quietly from the start.
      RewindEntries();
      curLoop = 0;
      curU = 0;
      silent = true;
    }
    // Plays every loop crossed to its end, so a long frame skips no callbacks. With a length of 1,
    // going from 0.9 to 2.1 finishes loop 0, plays all of loop 1 and then 0.1 of loop 2.
    while (curLoop < loop) {
      Span(curLoop, d, silent);
      if (Gone()) return;
      ++curLoop;
      curU = 0;
      BeginLoop(curLoop);
    }
    Span(curLoop, u, silent);
    curU = u;
  }

  void Rewind() override {
    RewindEntries();
    curLoop = 0;
    curU = 0;
    Core::Rewind();
  }

  void Release() override {
    Core::Release();
    // Children have left the registry's list, so letting go of their functions falls to the
    // sequence that holds them.
    for (Entry& e : entries) {
      e.callback = nullptr;
      if (e.tween) e.tween->Release();
    }
  }

 private:
  bool Backward(int loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }

  // The timeline of one loop up to time u into it.
  void Span(int loop, double u, bool silent) {
    if (Backward(loop)) {
      // A backward loop counts from the end: with a length of 4 and u = 1 the timeline stands at
      // 3, and a child placed at 2 without a delay is shown 1 second in. Callbacks do not fire on
      // the way back.
      double pos = duration - u;
      // Last entry first, so when several tweens move the same value the earlier one writes last,
      // and it is the one that counts once time is back in its slot.
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Core* c = it->tween.get();
        if (!c || !c->started) continue;
        double ce = std::clamp(pos - it->at - c->delay, 0.0, c->Total());
        c->elapsed = ce;
        c->Render(ce, true);
        if (Gone()) return;
      }
      return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      // The reference stays valid while callbacks run, because Open refuses to add to a sequence
      // that has started.
      Entry& en = entries[i];
      // Entries are sorted by time, so nothing after this one is due either.
      if (en.at > u + kEps) break;
      if (!en.tween) {
        if (!en.fired) {
          // Marked before the call, so a callback that completes the sequence is not fired again.
          // A silent pass marks it too, as it has been passed.
          en.fired = true;
          if (!silent) Call(*this, en.callback, "sequence callback");
        }
      } else {
        Core& c = *en.tween;
        // A finished child is left alone and does not write its end each frame, which would fight
        // with later tweens of the same value.
        if (c.completed) continue;
        double local = u - en.at;
        if (!c.started) {
          // A silent replay never starts a child, since that would read its start value and call
          // OnStart.
          if (silent || local < c.delay - kEps) continue;
          c.waited = c.delay;
          if (!Begin(c)) return;
        }
        // For a child placed at 1 with a delay of 0.5, u = 2 gives 0.5 seconds of play. A rewound
        // child still inside its delay is held at 0.
        double ce = std::clamp(local - c.delay, 0.0, c.Total());
        if (silent) {
          c.elapsed = ce;
          c.Render(ce, true);
          // MoveTo would set this, but it also runs callbacks, so the silent path marks the end
          // itself.
          if (ce >= c.Total() - kEps) c.completed = true;
        } else {
          MoveTo(c, ce);
        }
      }
      if (Gone()) return;
    }
  }

  void BeginLoop(int loop) {
    // Incremental is treated like Restart here: the children go back to their start poses and do
    // not build up.
    bool restart = loopType != LoopType::Yoyo;
    if (restart) {
      RewindEntries();
      return;
    }
    // Nothing to do when a backward loop begins, since Span walks back from where the children
    // stand.
    if (!Backward(loop)) {
      // Back at the start after a backward loop: everything plays again.
      for (Entry& e : entries) {
        e.fired = false;
        if (e.tween) e.tween->completed = false;
      }
    }
  }

  void RewindEntries() {
    // Last entry first, so the earliest start value is the one left standing. With x going 0 to 1
    // and then 1 to 2, the second tween writes 1 and the first then writes 0.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      it->fired = false;
      if (it->tween) it->tween->Rewind();
    }
  }
};

namespace {

struct Registry {
  std::vector<std::shared_ptr<Core>> active;   // creation order
  std::vector<std::shared_ptr<Core>> pending;  // made since the last pass began
  bool passing = false;
};
// Built on first use, so it is ready however early the first tween is made.
Registry& Reg() {
  static Registry r;
  return r;
}

template <class C>
std::shared_ptr<C> Make() {
  ENGINE_ASSERT_MAIN_THREAD();
  auto c = std::make_shared<C>();
  // New tweens wait here so that making one inside a callback can't grow the list being walked. It
  // is first moved by the next pass to begin.
  Reg().pending.push_back(c);
  return c;
}

// Live top-level tweens matching pred, in creation order, taken before anything runs.
template <class P>
std::vector<std::shared_ptr<Core>> Matching(P&& pred) {
  // Holds shared pointers, because the callbacks run later may add to the registry's lists or
  // clear them.
  std::vector<std::shared_ptr<Core>> out;
  for (auto* list : {&Reg().active, &Reg().pending})
    for (auto& c : *list)
      if (!c->parent && c->Live() && pred(*c)) out.push_back(c);
  return out;
}

// Returns how many matched, including a tween that an earlier callback in the same run has already
// ended.
int KillMatching(const std::vector<std::shared_ptr<Core>>& list, bool complete) {
  for (auto& c : list) KillCore(*c, complete);
  return static_cast<int>(list.size());
}

// The empty handle can still be chained: the options and controls check for a core before doing
// anything.
Tween Refused(const char* what) {
  Log::Warning(std::string(what) + ": the target is null; no tween was made");
  return Tween();
}

// The accessor types are kept out of deduction, so T comes from the caller and Obj from the
// pointer, and lambdas without captures can convert to function pointers.
template <class T, class Obj>
Tween OnTarget(Obj* obj, const char* kind, T end, float duration,
               std::type_identity_t<T (*)(Obj*)> get,
               std::type_identity_t<void (*)(Obj*, const T&)> set) {
  if (!obj) return Refused(kind);
  auto c = Make<TargetCore<T, Obj>>();
  // Both start as the same object; SetTarget later changes only the target.
  c->target = c->object = Ref<Object>(obj);
  c->hasTarget = true;
  c->endValue = end;
  c->duration = duration;
  c->get = get;
  c->set = set;
  return Tween(c);
}

template <class T>
Tween FunctionTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                    float duration) {
  // No target is set, so the tween runs until it ends or is killed, unless SetTarget ties it to an
  // owner.
  auto c = Make<FunctionCore<T>>();
  c->get = std::move(getter);
  c->set = std::move(setter);
  c->endValue = end;
  c->duration = duration;
  return Tween(c);
}

template <int A>
float PositionAxis(Transform* t) {
  return t->position()[A];
}
template <int A>
void SetPositionAxis(Transform* t, const float& v) {
  // Reads the position afresh on each write and replaces one axis, so tweens of x and y can run on
  // the same object at once.
  vec3 p = t->position();
  p[A] = v;
  t->SetPosition(p);
}
template <int A>
float LocalAxis(Transform* t) {
  return t->localPosition()[A];
}
template <int A>
void SetLocalAxis(Transform* t, const float& v) {
  vec3 p = t->localPosition();
  p[A] = v;
  t->SetLocalPosition(p);
}
template <int A>
float ScaleAxis(Transform* t) {
  return t->localScale()[A];
}
template <int A>
void SetScaleAxis(Transform* t, const float& v) {
  vec3 s = t->localScale();
  s[A] = v;
  t->SetLocalScale(s);
}
// Free functions around the members, because the tween takes plain function pointers with the
// object as argument.
vec3 Position(Transform* t) { return t->position(); }
void SetPosition(Transform* t, const vec3& v) { t->SetPosition(v); }
vec3 LocalPosition(Transform* t) { return t->localPosition(); }
void SetLocalPosition(Transform* t, const vec3& v) { t->SetLocalPosition(v); }
vec3 Scale(Transform* t) { return t->localScale(); }
void SetScale(Transform* t, const vec3& v) { t->SetLocalScale(v); }

template <class C>
Tween Rotation(Transform* t, const char* kind, vec3 euler, float duration, bool local) {
  if (!t) return Refused(kind);
  auto c = Make<C>();
  c->target = c->object = Ref<Object>(t);
  c->hasTarget = true;
  c->endValue = euler;
  c->duration = duration;
  // Chooses the parent's space or the world's; neither lambda captures anything, so both convert
  // to the stored pointers.
  if (local) {
    c->get = [](Transform* x) { return x->localEulerAngles(); };
    c->set = [](Transform* x, const vec3& v) { x->SetLocalEulerAngles(v); };
  } else {
    c->get = [](Transform* x) { return x->eulerAngles(); };
    c->set = [](Transform* x, const vec3& v) { x->SetEulerAngles(v); };
  }
  return Tween(c);
}

Tween Punch(Transform* t, const char* kind, vec3 punch, float duration, int vibrato,
            float elasticity, bool scale) {
  if (!t) return Refused(kind);
  auto c = Make<PunchCore>();
  c->target = c->object = Ref<Object>(t);
  c->hasTarget = true;
  c->duration = duration;
  c->punch = punch;
  c->vibrato = vibrato;
  c->elasticity = elasticity;
  // Chosen as a pair, so the value read is the one written back.
  c->get = scale ? &Scale : &LocalPosition;
  c->set = scale ? &SetScale : &SetLocalPosition;
  return Tween(c);
}

}  // namespace
}  // namespace tween_detail

using namespace tween_detail;

// ---- options and controls ----

template <class Self>
Self& TweenApi<Self>::SetEase(Ease ease) {
  // The options below share this guard: on an empty or ended tween they do nothing and still
  // return the handle.
  if (core_ && core_->Live()) core_->ease = ease;
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetLoops(int loops, LoopType type) {
  if (core_ && core_->Live()) {
    // Any negative count means endless, and 0 becomes a single play.
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
  }
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetDelay(float seconds) {
  // Once started the delay has been used up, so a later change is ignored.
  if (core_ && core_->Live() && !core_->started) core_->delay = std::max(0.0f, seconds);
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetUpdate(bool ignoreTimeScale) {
  if (core_ && core_->Live()) core_->ignoreTimeScale = ignoreTimeScale;
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetId(const std::string& id) {
  if (core_ && core_->Live()) {
    // One id at a time: the latest call decides whether the tween is found by text or by number.
    core_->idKind = 2;
    core_->stringId = id;
  }
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetId(int id) {
  if (core_ && core_->Live()) {
    core_->idKind = 1;
    core_->intId = id;
  }
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetTarget(Object* target) {
  if (core_ && core_->Live()) {
    // Changes what the tween is found by and dies with, not the object it moves. Null takes the
    // tie away.
    core_->target = Ref<Object>(target);
    core_->hasTarget = target != nullptr;
  }
  return self();
}
template <class Self>
Self& TweenApi<Self>::SetRelative(bool relative) {
  if (core_ && core_->Live() && !core_->started) core_->relative = relative;
  return self();
}
template <class Self>
Self& TweenApi<Self>::OnStart(std::function<void()> fn) {
  if (core_ && core_->Live()) core_->onStart = std::move(fn);
  return self();
}
template <class Self>
Self& TweenApi<Self>::OnUpdate(std::function<void()> fn) {
  if (core_ && core_->Live()) core_->onUpdate = std::move(fn);
  return self();
}
template <class Self>
Self& TweenApi<Self>::OnComplete(std::function<void()> fn) {
  if (core_ && core_->Live()) core_->onComplete = std::move(fn);
  return self();
}
template <class Self>
Self& TweenApi<Self>::OnKill(std::function<void()> fn) {
  if (core_ && core_->Live()) core_->onKill = std::move(fn);
  return self();
}
template <class Self>
void TweenApi<Self>::Kill(bool complete) {
  if (core_) KillCore(*core_, complete);
}
template <class Self>
void TweenApi<Self>::Complete() {
  // An endless tween has no end to go to, and KillCore would kill it instead.
  if (!core_ || core_->Endless()) return;
  KillCore(*core_, true);
}
template <class Self>
void TweenApi<Self>::Pause() {
  // Ignored for a child, whose sequence alone decides when time passes. A paused tween can still
  // be completed or killed.
  if (core_ && !core_->parent) core_->paused = true;
}
template <class Self>
void TweenApi<Self>::Play() {
  if (core_ && !core_->parent) core_->paused = false;
}
template <class Self>
bool TweenApi<Self>::IsActive() const {
  // A child counts as inactive once it has completed or its outermost sequence is killed.
  return core_ && core_->Live() && !core_->Root()->killed;
}
template <class Self>
bool TweenApi<Self>::IsPlaying() const {
  return IsActive() && !core_->Root()->paused;
}
template <class Self>
float TweenApi<Self>::Elapsed() const {
  return core_ ? static_cast<float>(core_->elapsed) : 0.0f;
}

// The template bodies are in this source file, so both handle types are instantiated here for
// other sources to link against.
template class TweenApi<Tween>;
template class TweenApi<Sequence>;

// ---- sequences ----

namespace {
SequenceCore* Open(const std::shared_ptr<Core>& core, const char* what) {
  // The cast relies on Sequence handles being made over a SequenceCore, as Tweens::Sequence does.
  // An empty handle is passed over quietly.
  auto* s = static_cast<SequenceCore*>(core.get());
  if (!s) return nullptr;
  if (s->started || !s->Live()) {
    Log::Error(std::string("Sequence.") + what + ": the sequence has already started");
    return nullptr;
  }
  return s;
}

// A tween can join a sequence while it is fresh: not started, not in another sequence.
bool Adoptable(SequenceCore* s, const Tween& t, const char* what) {
  Core* c = t.core().get();
  const char* why = nullptr;
  if (!c)
    why = "the tween is empty";
  else if (c->parent)
    why = "the tween is already in a sequence";
  else if (c->started || !c->Live())
    why = "the tween has already started or ended";
  else
    for (Core* p = s; p; p = p->parent)
      if (p == c) why = "a sequence can't hold itself";
  if (why) {
    Log::Error(std::string("Sequence.") + what + ": " + why);
    return false;
  }
  // An endless child would take an infinite slot, and anything appended after it would never be
  // reached.
  if (c->Endless()) {
    Log::Warning(std::string("Sequence.") + what + ": endless loops inside a sequence play once");
    c->loops = 1;
  }
  c->parent = s;  // the next sweep takes it out of the top-level list
  return true;
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
  // Starts at the current end, trailing intervals included. The sequence shares ownership, so the
  // tween lives on when the registry drops it.
  if (auto* s = Open(core_, "Append"); s && Adoptable(s, t, "Append"))
    s->Add(s->duration, t.core(), nullptr);
  return *this;
}
Sequence& Sequence::Join(const Tween& t) {
  // Starts together with the latest addition: after appending 1 second and then 2 seconds, the
  // joined tween starts at 1.
  if (auto* s = Open(core_, "Join"); s && Adoptable(s, t, "Join"))
    s->Add(s->lastAt, t.core(), nullptr);
  return *this;
}
Sequence& Sequence::Insert(float at, const Tween& t) {
  if (auto* s = Open(core_, "Insert"); s && Adoptable(s, t, "Insert"))
    s->Add(at, t.core(), nullptr);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = Open(core_, "AppendInterval")) {
    // The interval counts as the latest addition, so a Join after it starts where the interval
    // starts.
    s->lastAt = s->duration;
    s->duration += std::max(0.0f, seconds);
  }
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = Open(core_, "PrependInterval")) {
    double d = std::max(0.0f, seconds);
    // Every entry moves by the same amount, so the sorted order holds.
    for (auto& e : s->entries) e.at += d;
    s->duration += d;
    s->lastAt = 0;
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = Open(core_, "AppendCallback")) s->Add(s->duration, nullptr, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto* s = Open(core_, "InsertCallback")) s->Add(at, nullptr, std::move(fn));
  return *this;
}
float Sequence::Duration() const {
  // One loop only, without the sequence's own delay or loop count.
  return core_ ? static_cast<float>(core_->LoopDuration()) : 0.0f;
}

// ---- kinds ----

Tween DOMove(Transform* t, vec3 to, float d) {
  return OnTarget<vec3>(t, "DOMove", to, d, &Position, &SetPosition);
}
Tween DOMoveX(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOMoveX", to, d, &PositionAxis<0>, &SetPositionAxis<0>);
}
Tween DOMoveY(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOMoveY", to, d, &PositionAxis<1>, &SetPositionAxis<1>);
}
Tween DOMoveZ(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOMoveZ", to, d, &PositionAxis<2>, &SetPositionAxis<2>);
}
Tween DOLocalMove(Transform* t, vec3 to, float d) {
  return OnTarget<vec3>(t, "DOLocalMove", to, d, &LocalPosition, &SetLocalPosition);
}
Tween DOLocalMoveX(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOLocalMoveX", to, d, &LocalAxis<0>, &SetLocalAxis<0>);
}
Tween DOLocalMoveY(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOLocalMoveY", to, d, &LocalAxis<1>, &SetLocalAxis<1>);
}
Tween DOLocalMoveZ(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOLocalMoveZ", to, d, &LocalAxis<2>, &SetLocalAxis<2>);
}
Tween DORotate(Transform* t, vec3 euler, float d) {
  return Rotation<RotateCore>(t, "DORotate", euler, d, false);
}
Tween DOLocalRotate(Transform* t, vec3 euler, float d) {
  return Rotation<RotateCore>(t, "DOLocalRotate", euler, d, true);
}
Tween DOScale(Transform* t, float to, float d) {
  return OnTarget<vec3>(t, "DOScale", vec3(to), d, &Scale, &SetScale);
}
Tween DOScale(Transform* t, vec3 to, float d) {
  return OnTarget<vec3>(t, "DOScale", to, d, &Scale, &SetScale);
}
Tween DOScaleX(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOScaleX", to, d, &ScaleAxis<0>, &SetScaleAxis<0>);
}
Tween DOScaleY(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOScaleY", to, d, &ScaleAxis<1>, &SetScaleAxis<1>);
}
Tween DOScaleZ(Transform* t, float to, float d) {
  return OnTarget<float>(t, "DOScaleZ", to, d, &ScaleAxis<2>, &SetScaleAxis<2>);
}
Tween DOPunchScale(Transform* t, vec3 punch, float d, int vibrato, float elasticity) {
  return Punch(t, "DOPunchScale", punch, d, vibrato, elasticity, true);
}
Tween DOPunchPosition(Transform* t, vec3 punch, float d, int vibrato, float elasticity) {
  return Punch(t, "DOPunchPosition", punch, d, vibrato, elasticity, false);
}

Tween DORotateQuaternion(Transform* t, quat to, float d) {
  // Turns along one arc between the two rotations, where DORotate moves each Euler axis
  // separately.
  return OnTarget<quat>(
      t, "DORotateQuaternion", to, d, [](Transform* x) { return x->rotation(); },
      [](Transform* x, const quat& q) { x->SetRotation(q); });
}
Tween DOLocalRotateQuaternion(Transform* t, quat to, float d) {
  return OnTarget<quat>(
      t, "DOLocalRotateQuaternion", to, d, [](Transform* x) { return x->localRotation(); },
      [](Transform* x, const quat& q) { x->SetLocalRotation(q); });
}

namespace tween_detail {
// These overloads open the file-local OnTarget to other sources that supply accessors for a plain
// Object.
Tween OnObject(Object* o, const char* kind, float end, float d, float (*get)(Object*),
               void (*set)(Object*, const float&)) {
  return OnTarget<float>(o, kind, end, d, get, set);
}
Tween OnObject(Object* o, const char* kind, vec2 end, float d, vec2 (*get)(Object*),
               void (*set)(Object*, const vec2&)) {
  return OnTarget<vec2>(o, kind, end, d, get, set);
}
Tween OnObject(Object* o, const char* kind, vec3 end, float d, vec3 (*get)(Object*),
               void (*set)(Object*, const vec3&)) {
  return OnTarget<vec3>(o, kind, end, d, get, set);
}
Tween OnObject(Object* o, const char* kind, Color end, float d, Color (*get)(Object*),
               void (*set)(Object*, const Color&)) {
  return OnTarget<Color>(o, kind, end, d, get, set);
}
}  // namespace tween_detail

// ---- From ----

namespace {
template <class T>
Tween& FromOn(Tween& t, const T* v) {
  // The cast fails for another value type, and for sequences and delayed calls, which have no
  // value; those get the warning. A null v asks for the swap.
  auto* c = dynamic_cast<ValueCore<T>*>(t.core().get());
  if (t.core() && (!c || !c->MakeFrom(v)))
    Log::Warning(t.core()->Describe("From") + ": not a fresh tween of that kind of value");
  return t;
}
}  // namespace

Tween& Tween::From() {
  if (!core_) return *this;
  // Whatever its value type, the given end becomes the start.
  if (dynamic_cast<ValueCore<float>*>(core_.get())) return FromOn<float>(*this, nullptr);
  if (dynamic_cast<ValueCore<vec2>*>(core_.get())) return FromOn<vec2>(*this, nullptr);
  if (dynamic_cast<ValueCore<Color>*>(core_.get())) return FromOn<Color>(*this, nullptr);
  if (dynamic_cast<ValueCore<quat>*>(core_.get())) return FromOn<quat>(*this, nullptr);
  // Also takes what matched nothing above, so a sequence ends up with the warning from FromOn.
  return FromOn<vec3>(*this, nullptr);
}
Tween& Tween::From(float v) {
  if (core_ && dynamic_cast<ValueCore<vec3>*>(core_.get())) {
    const vec3 u(v);  // a uniform scale starts from that size on every axis
    return FromOn(*this, &u);
  }
  return FromOn(*this, &v);
}
Tween& Tween::From(vec2 v) { return FromOn(*this, &v); }
Tween& Tween::From(vec3 v) { return FromOn(*this, &v); }
Tween& Tween::From(Color v) { return FromOn(*this, &v); }
Tween& Tween::From(quat v) { return FromOn(*this, &v); }

Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  auto c = Make<IntervalCore>();
  // The wait is the tween's length and not its delay, so fn runs as OnComplete. Killing with
  // complete set therefore runs fn at once, and a plain kill drops it. A wait of 0 fires on the
  // next pass, not inside this call.
  c->duration = delay;
  c->onComplete = std::move(fn);
  c->ignoreTimeScale = ignoreTimeScale;
  return Tween(c);
}

int DOKill(Object* target, bool complete) { return Tweens::Kill(target, complete); }
int DOComplete(Object* target) { return Tweens::Complete(target); }

// ---- the manager ----

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return FunctionTween<float>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<vec2()> g, std::function<void(vec2)> s, vec2 end, float d) {
  return FunctionTween<vec2>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<vec3()> g, std::function<void(vec3)> s, vec3 end, float d) {
  return FunctionTween<vec3>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return FunctionTween<Color>(std::move(g), std::move(s), end, d);
}

engine::Sequence Tweens::Sequence() { return engine::Sequence(Make<SequenceCore>()); }

int Tweens::Kill(Object* target, bool complete) {
  // Without this, null would match tweens whose target has gone, since their reference also reads
  // as null.
  if (!target) return 0;
  return KillMatching(
      Matching([&](const Core& c) { return c.hasTarget && c.target.get() == target; }), complete);
}
int Tweens::Kill(const std::string& id, bool complete) {
  return KillMatching(Matching([&](const Core& c) { return c.idKind == 2 && c.stringId == id; }),
                      complete);
}
int Tweens::Kill(int id, bool complete) {
  return KillMatching(Matching([&](const Core& c) { return c.idKind == 1 && c.intId == id; }),
                      complete);
}
int Tweens::KillAll(bool complete) {
  return KillMatching(Matching([](const Core&) { return true; }), complete);
}
int Tweens::Complete(Object* target) {
  if (!target) return 0;
  auto list = Matching(
      [&](const Core& c) { return c.hasTarget && c.target.get() == target && !c.Endless(); });
  return KillMatching(list, true);
}

int Tweens::Count() {
  // Includes paused tweens and those still in their delay; a sequence counts as one, whatever it
  // holds.
  return static_cast<int>(Matching([](const Core&) { return true; }).size());
}

void Tweens::Advance() {
  Registry& r = Reg();
  // A callback that calls Advance must not start a second pass over the same list.
  if (r.passing) return;
  // Appending the newer tweens at the back keeps the list in creation order.
  r.active.insert(r.active.end(), std::make_move_iterator(r.pending.begin()),
                  std::make_move_iterator(r.pending.end()));
  r.pending.clear();
  r.passing = true;
  const double scaled = Time::deltaTime, unscaled = Time::unscaledDeltaTime;
  // What callbacks add goes to pending, so the list holds still during the pass.
  for (size_t i = 0, n = r.active.size(); i < n && i < r.active.size(); ++i) {
    std::shared_ptr<Core> keep = r.active[i];  // a callback may clear everything
    Core& c = *keep;
    if (c.parent || !c.Live() || c.paused) continue;
    if (!c.TargetsAlive()) {
      KillSilently(c);
      continue;
    }
    Step(c, c.ignoreTimeScale ? unscaled : scaled);
  }
  r.passing = false;
  // Ended tweens are removed only now, so the indexes stayed valid during the pass.
  std::erase_if(r.active, [](const std::shared_ptr<Core>& c) {
    // Dropped without Release, as the sequence still needs its callbacks.
    if (c->parent) return true;  // now played by its sequence
    if (c->Live()) return false;
    c->Release();  // no callback keeps what it captured alive
    return true;
  });
}

void Tweens::Clear() {
  Registry& r = Reg();
  for (auto* list : {&r.active, &r.pending})
    for (auto& c : *list) {
      // Children still listed are marked too, but their functions are released through their
      // sequence. No OnKill runs.
      c->killed = true;
      if (!c->parent) c->Release();
    }
  // If this happens inside a callback, the running pass sees the shorter list and stops.
  r.active.clear();
  r.pending.clear();
  r.passing = false;
}

ENGINE_STATIC_RESET(tweens, { Tweens::Clear(); });

}  // namespace engine
