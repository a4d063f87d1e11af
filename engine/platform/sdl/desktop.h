// The desktop face: an SDL2 window, the mouse (or the first touch) as the finger, window focus
// and minimise as application focus and pause, closing as quit, frames paced at the target
// frame rate. Each frame the engine's finished picture is shown as it is. It is the SDL back
// end of the one game loop (engine/platform/loop.h).
#pragma once
#include <functional>
#include <string>

namespace engine {

namespace raster {
class Image;
}

struct DesktopOptions {
  int width = 540;
  int height = 960;
  std::string title = "Tidy House";
  // Draws the current frame at the window's size; the desktop shows what it returns.
  std::function<const raster::Image*(int width, int height)> drawFrame;
  // Called once per frame after the engine's tick (replays, soak scripts); false quits.
  std::function<bool(double seconds)> afterFrame;
};

class Desktop {
 public:
  // Whether a window can be opened here; why not, when it can't.
  static bool Available(std::string* why);
  // Runs the game until the window closes or the game quits; the process exit code.
  static int Run(const DesktopOptions& options);
};

}  // namespace engine
