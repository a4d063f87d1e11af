/*
 * Drives the engine from a back end: Run repeats Pass, and Pass handles the whole event batch
 * before deciding whether to tick, so a pause takes effect in the pass that brings it.
 */
#include "engine/platform/loop.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace engine {

bool GameLoop::Pass() {
  events_.clear();
  backend_.PollInput(events_);
  Engine& e = Engine::Get();
  for (AppEvent ev : events_) {
    switch (ev) {
      case AppEvent::Quit:
        quit_ = true;
        break;
      case AppEvent::FocusGained:
        e.SendFocus(true);
        break;
      case AppEvent::FocusLost:
        e.SendFocus(false);
        break;
      case AppEvent::Paused:
        // Only a change of state is sent: a second Paused while suspended tells the game nothing.
        if (!suspended_) e.SendPause(true);
        suspended_ = true;
        break;
      case AppEvent::Resumed:
        if (suspended_) e.SendPause(false);
        suspended_ = false;
        break;
    }
  }
  // Checked after the batch, so events queued behind a Quit are still delivered, but no frame
  // follows.
  if (quit_) return false;
  // The step is taken while suspended too, so the first frame after it doesn't cover the pause.
  const float step = backend_.NextStep();
  if (!suspended_) {
    Engine::Get().Tick(step);
    seconds_ += step;
    ++frames_;
    backend_.Present();
  }
  backend_.Wait(suspended_);
  return true;
}

int GameLoop::Run(const LoopOptions& o) {
  const int start = frames_;
  // Suspended passes leave frames_ alone, so they don't use up maxFrames.
  while ((o.maxFrames < 0 || frames_ - start < o.maxFrames) && !Application::quitRequested()) {
    const int before = frames_;
    if (!Pass()) break;
    if (frames_ != before && o.afterFrame && !o.afterFrame(seconds_)) break;
  }
  Engine::Get().SendQuit();
  return frames_ - start;
}

}  // namespace engine
