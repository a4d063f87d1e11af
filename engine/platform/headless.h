// The headless face: a fixed frame step, simulated clocks, no window and no sound device.
#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "engine/platform/backend.h"

namespace engine {

// The headless back end: every frame is the fixed step; input comes from the test harness's
// pointer driver or a replay, and nothing is shown (screenshots read the renderer).
class HeadlessBackend : public Backend {
 public:
  // Simulated local date and time start at a fixed moment, 2026-03-02 10:00:00 UTC, so runs
  // repeat exactly.
  static constexpr std::time_t kStartDate = 1772445600;

  explicit HeadlessBackend(float step = 1.0f / 60.0f) : step_(step) {}
  // Makes the device clocks follow this back end's frames, from the fixed start date.
  void UseClocks();

  void PollInput(std::vector<AppEvent>&) override {}
  float NextStep() override {
    seconds_ += step_;
    return step_;
  }
  void Present() override {}

  float step() const { return step_; }
  double seconds() const { return seconds_; }  // simulated seconds since the start

 private:
  float step_;
  double seconds_ = 0;
};

struct HeadlessRun {
  float seconds = 5;
  float step = 1.0f / 60.0f;
  // Called after each frame with the simulated time; return false to stop early.
  std::function<bool(double)> afterFrame;
};

// Runs frames of the current engine until the time is up or the game quits; returns the
// number of frames run.
int RunHeadless(const HeadlessRun& run);

}  // namespace engine
