// Routines: C++20 coroutines owned by a behaviour and resumed by the engine.
//
//   Routine IEUsed() { while (t < 1) { t += Time::deltaTime * rate; co_await NextFrame{}; } }
//   StartRoutine("IEUsed", IEUsed());
//
// Starting runs the body at once up to its first suspension. Awaitables: NextFrame, Seconds
// (scaled), RealSeconds (unscaled), EndOfFrame, Until(pred), While(pred), an AsyncOperation,
// another Routine (run inline to its end, as part of this one) and a RoutineHandle (wait for a
// routine started elsewhere, without owning it). Member functions or free functions taking
// values only: a coroutine lambda with captures dangles.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/async_operation.h"
#include "engine/core/object.h"

namespace engine {

class Behaviour;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> parent;  // set while run inline by another routine
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  struct InlineAwaiter {
    Handle child;
    bool await_ready() { return !child; }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() {}
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  InlineAwaiter operator co_await() && { return {h_}; }
  Handle handle() const { return h_; }
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

// A routine started on a behaviour. Empty when the start was refused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  const std::shared_ptr<RoutineState>& state() const { return s_; }

 private:
  std::shared_ptr<RoutineState> s_;
};

enum class WaitKind {
  None,
  NextFrame,
  Seconds,
  RealSeconds,
  EndOfFrame,
  Until,
  While,
  Async,
  Handle
};

struct RoutineState {
  std::string name;
  Ref<Behaviour> owner;
  Routine root;
  std::coroutine_handle<> current;  // innermost suspended frame
  WaitKind wait = WaitKind::None;
  double until = 0;
  int suspendFrame = 0;
  std::function<bool()> pred;
  std::shared_ptr<AsyncOperationState> async;
  std::shared_ptr<RoutineState> awaited;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  uint64_t order = 0;
};

struct NextFrame {
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
struct EndOfFrame {
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
struct Seconds {
  float t;
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
struct RealSeconds {
  float t;
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
struct Until {
  std::function<bool()> pred;
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
struct While {
  std::function<bool()> pred;
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};

struct AsyncAwaiter {
  std::shared_ptr<AsyncOperationState> op;
  bool await_ready() { return !op || op->isDone; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
inline AsyncAwaiter operator co_await(const AsyncOperation& op) { return {op.state()}; }

struct HandleAwaiter {
  std::shared_ptr<RoutineState> target;
  bool await_ready() { return !target || target->done; }
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
inline HandleAwaiter operator co_await(const RoutineHandle& r) { return {r.state()}; }

// The engine's routine scheduler (steps 6 and 12 of the frame).
class Routines {
 public:
  static RoutineHandle Start(Behaviour* owner, const std::string& name, Routine r);
  static void Stop(Behaviour* owner, const std::string& name);
  static void Stop(const std::shared_ptr<RoutineState>& s);
  static void StopAll(Behaviour* owner);
  static bool IsRunning(const Behaviour* owner, const std::string& name);
  static void ResumeFrame();  // waits on frames, time, predicates, operations, handles
  static void ResumeEndOfFrame();
  static size_t Count();
  static void Clear();  // destroys every routine (engine reset)
};

}  // namespace engine
