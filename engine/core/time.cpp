/*
 * Holds the frame's time values, the clocks and the random generator as program-wide state.
 * Advance moves the time values on by one step. Clock readings come from an installed source when
 * there is one and from the system otherwise, and the random functions all draw from one
 * generator.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::time = 0;
float Time::unscaledTime = 0;
double Time::realtimeSinceStartup = 0;
int Time::frameCount = 0;
float Time::timeScale = 1;

void Time::Reset() {
  deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
  realtimeSinceStartup = 0;
  frameCount = 0;
  timeScale = 1;
}

void Time::Advance(float step, double realNow) {
  // A step of 0.5 with timeScale 2 becomes 1/3 unscaled and 2/3 scaled, so the cap applies before
  // scaling. A negative timeScale counts as 0, so scaled time never runs backwards.
  unscaledDeltaTime = std::clamp(step, 0.0f, kMaxStep);
  deltaTime = unscaledDeltaTime * std::max(timeScale, 0.0f);
  time += deltaTime;
  unscaledTime += unscaledDeltaTime;
  realtimeSinceStartup = realNow;
  ++frameCount;
}

namespace {
const auto g_start = std::chrono::steady_clock::now();
Clock::LocalSource g_local;
Clock::SteadySource g_steady;
// The seed is fixed, so runs that draw in the same order get the same numbers until InitState is
// called.
std::mt19937 g_rng(12345u);
}  // namespace

double Clock::LocalNowSeconds() {
  if (g_local) return g_local();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
std::time_t Clock::LocalNow() { return static_cast<std::time_t>(std::floor(LocalNowSeconds())); }
std::tm Clock::LocalTm() { return LocalDateTime().tm; }
LocalTime Clock::LocalDateTime() {
  // One reading supplies both the second and its fraction; two readings could straddle a second
  // and mismatch.
  const double s = LocalNowSeconds();
  const double whole = std::floor(s);
  const std::time_t t = static_cast<std::time_t>(whole);
  LocalTime out;
  localtime_r(&t, &out.tm);
  // A hair over, so that 0.05 s held in a double as 0.0499999 still reads 50 ms.
  out.millisecond = std::clamp(static_cast<int>((s - whole) * 1000 + 1e-3), 0, 999);
  return out;
}
double Clock::SteadySeconds() {
  if (g_steady) return g_steady();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}
void Clock::SetSources(LocalSource local, SteadySource steady) {
  g_local = std::move(local);
  g_steady = std::move(steady);
}
void Clock::UseSystem() {
  g_local = nullptr;
  g_steady = nullptr;
}

int Random::Range(int min, int maxExclusive) {
  // The distribution needs its lower bound no greater than its upper one, so an empty range
  // returns early. Range(0, 3) gives 0, 1 or 2.
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(g_rng);
}
float Random::Range(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(g_rng);
  // Rounding in the sum could land just above the upper bound, so it is capped.
  return std::min(min + (maxInclusive - min) * u, maxInclusive);
}
float Random::value() { return Range(0.0f, 1.0f); }
void Random::InitState(uint32_t seed) { g_rng.seed(seed); }
std::mt19937& Random::Generator() { return g_rng; }

}  // namespace engine
