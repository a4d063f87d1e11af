/*
 * Logs caught exceptions and keeps the settings for reporting slow calls: a budget in seconds and
 * a replaceable timer. The budget starts from the environment, and a static reset brings back that
 * value and the default clock.
 */
#include "engine/core/guard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/engine.h"

namespace engine {

void LogCaughtException(const std::string& where, const std::exception_ptr& e) {
  try {
    // Rethrowing is how the exception's type is recovered; e must not be null.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Exception(where + ": " + ex.what());
  } catch (...) {
    Log::Exception(where + ": unknown exception");
  }
}

namespace {
// TIDY_SLOW_CALL_MS=5 turns the switch on for the whole run.
double StartupBudget() {
  const char* ms = std::getenv("TIDY_SLOW_CALL_MS");
  if (!ms || !*ms) return 0;
  char* end = nullptr;
  double v = std::strtod(ms, &end);
  // The whole text must be a number: "5" gives 0.005 seconds, while "5ms" or a negative value
  // gives 0.
  return end && !*end && v > 0 ? v / 1000.0 : 0;
}
double SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
std::function<double()>& Timer() {
  static std::function<double()> t;
  return t;
}
}  // namespace

namespace guard_detail {
double g_slowBudget = StartupBudget();
}  // namespace guard_detail

ENGINE_STATIC_RESET(slow_calls, {
  guard_detail::g_slowBudget = StartupBudget();
  Timer() = nullptr;
});

void SlowCalls::SetBudget(double seconds) {
  guard_detail::g_slowBudget = seconds > 0 ? seconds : 0;
}
double SlowCalls::budget() { return guard_detail::g_slowBudget; }
void SlowCalls::SetTimer(std::function<double()> seconds) { Timer() = std::move(seconds); }
// An empty timer means the steady clock, whose start is arbitrary, so only differences between two
// readings mean anything.
double SlowCalls::Now() { return Timer() ? Timer()() : SteadyNow(); }

void SlowCalls::Report(const std::string& who, double seconds) {
  char spent[64];
  std::snprintf(spent, sizeof spent, "%.2f ms (budget %.2f ms)", seconds * 1000,
                guard_detail::g_slowBudget * 1000);
  Log::Warning("Slow call: " + who + " took " + spent);
}

}  // namespace engine
