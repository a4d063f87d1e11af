/*
 * Drives the engine without a display, one fixed-step frame at a time. The constructor makes the
 * data directory and the preferences once, and StartRun then resets the engine's global state and
 * calls the boot function; Restart quits and goes through StartRun again, which is why files and
 * preferences survive it. The pointer methods set the input state and run frames, so the game has
 * already reacted when they return. The state reset here is global to the process, so two Worlds
 * alive at once would disturb each other.
 */
#include "engine/testing/world.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine::testing {
namespace {
// A static inside the function is built on first use, so SetBoot also works from another file's
// static initialiser.
std::function<void()>& Boot() {
  static std::function<void()> b;
  return b;
}
}  // namespace

void World::SetBoot(std::function<void()> boot) { Boot() = std::move(boot); }

World::World() : World(WorldOptions{}) {}

World::World(WorldOptions options) : options_(options), backend_(options.step) {
  char tmpl[] = "/tmp/tidyhouse-test-XXXXXX";
  // mkdtemp replaces the X's in tmpl in place and returns null on failure; a fixed directory is
  // used then.
  char* dir = mkdtemp(tmpl);
  dataDir_ = dir ? dir : "/tmp/tidyhouse-test";
  prefs_ = std::make_shared<MemoryPrefsStore>();
  Log::SetCapture(true);
  Log::ClearCaptured();
  Log::SetEchoLevel(options_.echoLog ? LogLevel::Info : LogLevel::Error);
  StartRun();
}

World::~World() {
  Engine::Reset();
  Clock::UseSystem();
  Log::SetEchoLevel(LogLevel::Info);
  std::error_code ec;
  // The error_code overload reports failure without throwing, which matters in a destructor.
  std::filesystem::remove_all(dataDir_, ec);
}

void World::StartRun() {
  SetMainThread();
  Time::Reset();
  Input::Reset();
  Application::Reset();
  Application::SetUrlOpener([](const std::string&) { return true; });
  Application::SetPersistentDataPath(dataDir_);
  Screen::Set(options_.screenWidth, options_.screenHeight, options_.dpi);
  backend_.UseClocks();
  Random::InitState(options_.seed);
  Engine::Reset();
  Prefs::UseStore(prefs_);
  held_ = false;
  // Boot comes last, so the game's start-up already sees this run's screen, clocks, seed and
  // preferences.
  if (Boot()) Boot()();
}

void World::Frames(int n) {
  // The harness's quit is its own call (Quit), so a game asking to quit still gets frames.
  for (int i = 0; i < n; ++i) loop_.Pass();
}

void World::Advance(float seconds) {
  // The division can land just above a whole number, and ceil would then add a frame; the 1e-4
  // absorbs that. With a step of 1/60, 2 seconds gives 120 frames, and 0.02 seconds (1.2 steps)
  // gives 2.
  Frames(static_cast<int>(std::ceil(seconds / options_.step - 1e-4)));
}

bool World::WaitUntil(const std::function<bool()>& pred, float timeout) {
  int limit = static_cast<int>(std::ceil(timeout / options_.step));
  // The condition is tested before each frame and once more after the last, so one that already
  // holds costs no frame, and a timeout of 0 still tests it once.
  for (int i = 0; i < limit; ++i) {
    if (pred()) return true;
    Frames(1);
  }
  return pred();
}

void World::Pause(bool paused) { Engine::Get().SendPause(paused); }
void World::Focus(bool focused) { Engine::Get().SendFocus(focused); }
void World::Quit() { Engine::Get().SendQuit(); }

void World::Restart() {
  Quit();
  StartRun();
}

vec2 World::ToScreen(vec3 world) const {
  Camera* cam = Camera::main();
  if (!cam) return vec2(world);
  return vec2(cam->WorldToScreenPoint(world));
}

void World::PressScreen(vec2 screen) {
  pointer_ = screen;
  held_ = true;
  Input::SetPointer(screen, true);
  Frames(1);
}

void World::MoveToScreen(vec2 screen, int frames) {
  frames = std::max(frames, 1);
  vec2 from = pointer_;
  for (int i = 1; i <= frames; ++i) {
    // Each position is computed from the starting point, not the previous step: from x = 0 to 90
    // in 3 frames gives 30, 60, 90. held_ is passed on, so the move is a drag after a press and a
    // plain move otherwise.
    pointer_ = from + (screen - from) * (float(i) / float(frames));
    Input::SetPointer(pointer_, held_);
    Frames(1);
  }
}

void World::Press(vec3 world) { PressScreen(ToScreen(world)); }
void World::MoveTo(vec3 world, int frames) { MoveToScreen(ToScreen(world), frames); }

void World::Release() {
  held_ = false;
  Input::SetPointer(pointer_, false);
  Frames(1);
}

// Press and release each run a frame, so the game sees the button go down and up in different
// frames.
void World::Tap(vec3 world) {
  Press(world);
  Release();
}

}  // namespace engine::testing
