// The platform boundary: the few things a back end gives the one game loop (loop.h). The
// headless back end (headless.h) and the SDL window (sdl/desktop.h) are peers behind it; the
// engine itself never asks which one runs.
#pragma once
#include <vector>

namespace engine {

// What the platform tells the application between frames.
enum class AppEvent { Quit, FocusGained, FocusLost, Paused, Resumed };

class Backend {
 public:
  virtual ~Backend() = default;
  // Hands the pointer and the screen size to the engine; appends the application events.
  virtual void PollInput(std::vector<AppEvent>& events) = 0;
  // The clock: the step the next frame covers, in seconds (what passed since the last call).
  virtual float NextStep() = 0;
  // Shows the finished frame.
  virtual void Present() = 0;
  // Paces the loop after each pass; suspended: the platform paused the game.
  virtual void Wait(bool suspended) { (void)suspended; }
};

}  // namespace engine
