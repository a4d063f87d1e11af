// Guarded calls: every call the engine makes into game code goes through Guarded, so that an
// exception is logged at exception level with who was called, and the engine goes on.
//
// The slow-call switch: with a budget set (SlowCalls::SetBudget, or TIDY_SLOW_CALL_MS in the
// environment at start-up), every guarded call that runs longer than the budget logs a warning
// naming who was called (for components: the object path, the type and the call) and how long
// it took. Off by default; it then costs one read per call.
#pragma once
#include <exception>
#include <functional>
#include <string>

#include "engine/core/log.h"

namespace engine {

void LogCaughtException(const std::string& where, const std::exception_ptr& e);

namespace guard_detail {
extern double g_slowBudget;  // seconds; 0: off
}  // namespace guard_detail

class SlowCalls {
 public:
  static void SetBudget(double seconds);  // 0 turns the switch off
  static double budget();
  // The clock the calls are timed with: the real steady clock unless replaced (tests). The
  // engine's reset restores both to the start-up setting.
  static void SetTimer(std::function<double()> seconds);
  static double Now();
  static void Report(const std::string& who, double seconds);  // the warning line
};

// The call, naming the callee only when something was thrown or the call was slow
// (describe() -> std::string).
template <class D, class F>
bool GuardedDescribed(D&& describe, F&& fn) {
  const double budget = guard_detail::g_slowBudget;
  const double start = budget > 0 ? SlowCalls::Now() : 0;
  bool ok = true;
  try {
    fn();
  } catch (...) {
    LogCaughtException(describe(), std::current_exception());
    ok = false;
  }
  if (budget > 0) {
    const double spent = SlowCalls::Now() - start;
    if (spent > budget) SlowCalls::Report(describe(), spent);
  }
  return ok;
}

template <class F>
bool Guarded(const char* where, F&& fn) {
  return GuardedDescribed([where] { return std::string(where); }, std::forward<F>(fn));
}

}  // namespace engine
