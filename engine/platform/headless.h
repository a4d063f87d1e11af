// The headless face: a fixed frame step, simulated clocks, no window and no sound device.
#pragma once
#include <functional>
#include <string>

namespace engine {

struct HeadlessRun {
  float seconds = 5;
  float step = 1.0f / 60.0f;
  // Called after each frame with the simulated time; return false to stop early.
  std::function<bool(double)> afterFrame;
};

// Runs frames of the current engine until the time is up or the game quits; returns the
// number of frames run.
int RunHeadless(const HeadlessRun& run);

// Makes the clocks follow the frames, from a fixed start date, for reproducible runs.
void UseSimulatedClocks(double* simulatedSeconds);

}  // namespace engine
