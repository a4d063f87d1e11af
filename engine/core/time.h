// Time, clocks and random: the frame's time values, the injectable device clocks and the
// one seedable generator.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <random>

namespace engine {

class Time {
 public:
  static float deltaTime;          // unscaledDeltaTime × timeScale
  static float unscaledDeltaTime;  // this frame's step, capped at 1/3 s
  static float time;               // scaled seconds since start
  static float unscaledTime;       // unscaled seconds since start
  static double realtimeSinceStartup;
  static int frameCount;
  static float timeScale;  // 0 pauses scaled motion
  static constexpr float kMaxStep = 1.0f / 3.0f;

  static void Reset();
  static void Advance(float unscaledStep, double realNow);  // the engine's step 1 only
};

// A local date and time broken down, with its milliseconds.
struct LocalTime {
  std::tm tm{};         // local time zone
  int millisecond = 0;  // 0..999
};

// The device's clocks. Headless runs install a simulated source that follows the frames, so
// no test waits for the wall clock.
class Clock {
 public:
  using LocalSource = std::function<double()>;  // seconds since the epoch, with the fraction
  using SteadySource = std::function<double()>;
  static std::time_t LocalNow();     // the device's local date and time, whole seconds
  static double LocalNowSeconds();   // the same with its fraction of a second
  static std::tm LocalTm();          // LocalNow broken down (local time zone)
  static LocalTime LocalDateTime();  // LocalNowSeconds broken down
  static double SteadySeconds();     // monotonic seconds since the run started
  static void SetSources(LocalSource local, SteadySource steady);
  static void UseSystem();
};

class Random {
 public:
  static int Range(int min, int maxExclusive);  // min when the range is empty
  static float Range(float min, float maxInclusive);
  static float value();  // [0, 1]
  static void InitState(uint32_t seed);
  static std::mt19937& Generator();
};

}  // namespace engine
