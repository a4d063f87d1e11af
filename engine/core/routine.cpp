/*
 * Runs coroutines owned by behaviours, a step at a time, in two passes: ResumeFrame and
 * ResumeEndOfFrame. Start gives the coroutine a shared state, lists it and runs its first step at
 * once; each wait then records in that state what it waits for, and a later pass tests this and
 * resumes. A routine awaited inside another shares the state, whose current marks the innermost
 * frame. Ended routines stay listed, marked done, until Compact runs after a pass, so indices hold
 * while routine bodies start and stop others.
 */
#include "engine/core/routine.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
std::vector<std::shared_ptr<RoutineState>> g_routines;
uint64_t g_order = 0;

std::string Describe(const RoutineState& s) {
  Behaviour* b = s.owner.get();
  std::string who = b ? b->DebugName() : std::string("<destroyed>");
  return "Routine '" + (s.name.empty() ? std::string("<unnamed>") : s.name) + "' on " + who;
}

// The coroutine must be suspended here, as its frames are destroyed. The state is marked done and
// emptied first, so destructors of the routine's locals that call Stop or IsRunning see it as
// ended.
void Finish(const std::shared_ptr<RoutineState>& s) {
  s->done = true;
  s->current = {};
  s->pred = nullptr;
  s->async.reset();
  s->awaited.reset();
  Routine dead = std::move(s->root);  // destroys the frames, inline children with them
}

void Resume(const std::shared_ptr<RoutineState>& s) {
  if (!s->current) return;
  s->running = true;
  // The old wait is cleared before the step because the step records the next one; clearing
  // afterwards would wipe it.
  s->wait = WaitKind::None;
  s->pred = nullptr;
  s->async.reset();
  s->awaited.reset();
  s->current.resume();
  s->running = false;
  if (s->done || s->stopRequested) Finish(s);
}

void Suspend(Routine::Handle h, WaitKind kind) {
  RoutineState* s = h.promise().state;
  s->current = h;
  s->wait = kind;
  s->suspendFrame = Time::frameCount;
}

bool Ready(RoutineState& s) {
  // Timed and conditional waits last at least until the next frame: Seconds(0) begun in frame 10
  // is ready from frame 11. Async and Handle waits have no such rule.
  bool later = Time::frameCount > s.suspendFrame;
  switch (s.wait) {
    case WaitKind::NextFrame:
      return later;
    case WaitKind::Seconds:
      return later && Time::time >= s.until;
    case WaitKind::RealSeconds:
      return later && Time::realtimeSinceStartup >= s.until;
    case WaitKind::Until:
    case WaitKind::While: {
      if (!later) return false;
      bool value = false;
      if (!GuardedDescribed([&] { return Describe(s) + " (wait condition)"; },
                            [&] { value = s.pred(); })) {
        s.stopRequested = true;  // the routine ends with its failed condition
        return false;
      }
      return s.wait == WaitKind::Until ? value : !value;
    }
    case WaitKind::Async:
      return s.async && s.async->isDone;
    case WaitKind::Handle:
      // A waiter listed after its target goes on in the same pass the target ends; one listed
      // before it goes on in the next pass.
      return !s.awaited || s.awaited->done;
    default:
      return false;
  }
}

void Compact() {
  std::erase_if(g_routines, [](const auto& s) { return s->done; });
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  if (state) {
    LogCaughtException(Describe(*state), std::current_exception());
    // The state is shared, so an exception in an inline child ends the whole routine and isn't
    // passed to the parent. Resume then frees the frames.
    state->done = true;
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  RoutineState* s = p.state;
  if (p.parent && s && !s->done && !s->stopRequested) {
    s->current = p.parent;
    return p.parent;  // the parent resumes in the same frame its child ends
  }
  if (s && !p.parent) s->done = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::InlineAwaiter::await_suspend(Handle parent) {
  RoutineState* s = parent.promise().state;
  child.promise().state = s;
  child.promise().parent = parent;
  s->current = child;
  return child;  // the child's first step runs at once
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool RoutineHandle::running() const { return s_ && !s_->done; }

void NextFrame::await_suspend(Routine::Handle h) { Suspend(h, WaitKind::NextFrame); }
void EndOfFrame::await_suspend(Routine::Handle h) { Suspend(h, WaitKind::EndOfFrame); }
void Seconds::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::Seconds);
  h.promise().state->until = Time::time + t;
}
void RealSeconds::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::RealSeconds);
  h.promise().state->until = Time::realtimeSinceStartup + t;
}
void Until::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::Until);
  h.promise().state->pred = std::move(pred);
}
void While::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::While);
  h.promise().state->pred = std::move(pred);
}
void AsyncAwaiter::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::Async);
  h.promise().state->async = op;
}
void HandleAwaiter::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::Handle);
  h.promise().state->awaited = target;
}

RoutineHandle Routines::Start(Behaviour* owner, const std::string& name, Routine r) {
  if (!r.handle()) return {};
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Log::Error("Routine '" + name + "' couldn't be started because the game object '" +
               (owner && owner->gameObject() ? owner->gameObject()->name : std::string("?")) +
               "' is inactive!");
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  s->name = name;
  s->owner = owner;
  s->order = g_order++;
  s->root = std::move(r);
  s->root.handle().promise().state = s.get();
  s->current = s->root.handle();
  // Listed before the first step, so the body can already be found or stopped by name while it
  // runs.
  g_routines.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

void Routines::Stop(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->done) return;
  // A coroutine can't be destroyed while it executes, so Resume does it once the step returns.
  if (s->running) {
    s->stopRequested = true;  // it ends at its next suspension
    return;
  }
  Finish(s);
}

void Routines::Stop(Behaviour* owner, const std::string& name) {
  for (size_t i = 0; i < g_routines.size(); ++i) {
    // A copy of the pointer, because Finish runs destructors that may start routines and make the
    // vector reallocate.
    auto s = g_routines[i];
    if (!s->done && s->owner.get() == owner && s->name == name) Stop(s);
  }
}

void Routines::StopAll(Behaviour* owner) {
  for (size_t i = 0; i < g_routines.size(); ++i) {
    auto s = g_routines[i];
    if (!s->done && s->owner.get() == owner) Stop(s);
  }
}

bool Routines::IsRunning(const Behaviour* owner, const std::string& name) {
  for (auto& s : g_routines)
    if (!s->done && s->owner.get() == owner && s->name == name) return true;
  return false;
}

void Routines::ResumeFrame() {
  // The count is fixed up front: a routine started during the pass has had its first step in Start
  // and waits for the next pass.
  size_t n = g_routines.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = g_routines[i];
    if (s->done || s->running) continue;
    if (!s->owner) {
      Finish(s);
      continue;
    }
    if (s->wait == WaitKind::EndOfFrame) continue;
    if (Ready(*s))
      Resume(s);
    else if (s->stopRequested)
      Finish(s);
  }
  Compact();
}

void Routines::ResumeEndOfFrame() {
  size_t n = g_routines.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = g_routines[i];
    if (!s->done && !s->running && s->wait == WaitKind::EndOfFrame) {
      if (s->owner)
        Resume(s);
      else
        Finish(s);
    }
  }
  Compact();
}

size_t Routines::Count() {
  size_t n = 0;
  for (auto& s : g_routines) n += !s->done;
  return n;
}

void Routines::Clear() {
  // The list is taken over first, so destructors run by Finish can start routines without
  // disturbing this loop.
  auto all = std::move(g_routines);
  g_routines.clear();
  for (auto& s : all)
    if (!s->done) Finish(s);
}

}  // namespace engine
