// GameLoop: the one loop of every face. Each pass takes the back end's events (pause, focus
// and quit reach the game through the engine, in the order they came), then runs a frame
// unless the platform paused the game, presents it and paces.
//
//   HeadlessBackend backend;
//   GameLoop loop(backend);
//   int frames = loop.Run({.maxFrames = 300});
#pragma once
#include <functional>

#include "engine/platform/backend.h"

namespace engine {

struct LoopOptions {
  int maxFrames = -1;  // < 0: until the game or the platform quits
  // After each frame, with the seconds run so far; false ends the run.
  std::function<bool(double seconds)> afterFrame;
};

class GameLoop {
 public:
  explicit GameLoop(Backend& backend) : backend_(backend) {}

  // One pass; false once the platform asked to quit.
  bool Pass();
  // Passes until the limit, the game's or the platform's quit, or afterFrame says stop; then
  // the quit reaches every behaviour and the preferences are saved. Returns the frames run.
  int Run(const LoopOptions& options);

  int frames() const { return frames_; }
  double seconds() const { return seconds_; }
  bool suspended() const { return suspended_; }

 private:
  Backend& backend_;
  std::vector<AppEvent> events_;
  int frames_ = 0;
  double seconds_ = 0;
  bool suspended_ = false;  // paused by the platform: no frames until it resumes
  bool quit_ = false;
};

}  // namespace engine
