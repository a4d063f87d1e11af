// Tidy House: the command line, the build list, and the start of the engine on its desktop or
// headless face.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/headless.h"
#include "engine/platform/replay.h"
#include "engine/platform/sdl/desktop.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/sdk/sdk_settings.h"
#include "house/dev_level.h"
#include "services/splash/build_list.h"

namespace {

// The defaults quoted here are typed by hand: 540x960 and 1 repeat the values in Options, and 5
// repeats the headless fallback in main. Change them together.
const char* kHelp =
    "Tidy House\n"
    "\n"
    "  ./play                      play in a window (the mouse is the finger)\n"
    "  ./play --headless ...       run without a window\n"
    "\n"
    "Flags:\n"
    "  --headless                  no window, no sound device; a fixed 60 fps step\n"
    "  --seconds N                 run N seconds of frames, then quit (headless default 5)\n"
    "  --size WxH                  window or screen size in pixels (default 540x960)\n"
    "  --scene NAME                start this scene (default: scene 0; also: showcase)\n"
    "  --level NAME                start one chore directly (shoes, ...), for development\n"
    "  --screenshot FILE           write the frame at --at seconds to FILE (PNG)\n"
    "  --at SECONDS                when to take the screenshot (default 1)\n"
    "  --script FILE               replay timed pointer events (see docs/replays.md)\n"
    "  --seed N                    seed of the random generator\n"
    "  --data-dir DIR              where the save file and preferences live\n"
    "  --sdk local|scripted        phone SDK stand-ins: local draws test ads and dialogs and\n"
    "                              writes analytics to the data directory (default); scripted\n"
    "                              answers from a script only, as in tests\n"
    "  --sdk-script FILE           SDK answers to replay (docs/sdk_standins.md); the data\n"
    "                              directory's sdk_settings.json may set both\n"
    "  --help                      this text\n";

struct Options {
  bool headless = false;
  // Empty means the flag was not given, which is different from 0: a window then runs until it is
  // closed or a screenshot ends the run.
  std::optional<float> seconds;
  unsigned seed = 0;
  // Kept apart from seed because 0 is a valid seed.
  bool seeded = false;
  std::string dataDir;
  int width = 540, height = 960;
  std::string scene;
  std::string level;
  std::string screenshot;
  float at = 1;
  std::string script;
  engine::sdk::SdkChoice sdk;
};

// The headless run counts its frames in an int: at 60 a second, this is about 400 days.
constexpr float kMaxSeconds = 35000000;

bool ParseFloat(const char* s, float* out) {
  char* end = nullptr;
  float v = std::strtof(s, &end);
  // A character left over, as in "5s", is refused. The test is written as !(v >= 0) so that NaN
  // fails along with negatives, and isfinite stops "inf" and numbers too large for a float.
  if (!end || *end || !(v >= 0) || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// A whole number from 0 to 4294967295, digits only ("-1" is no seed).
bool ParseSeed(const char* s, unsigned* out) {
  // strtoull would accept a sign or leading spaces and wrap "-1" to a huge value, so the digits
  // are checked first.
  if (!*s || std::strspn(s, "0123456789") != std::strlen(s)) return false;
  // strtoull sets errno only on failure, so an old ERANGE would otherwise be taken for this
  // call's.
  errno = 0;
  unsigned long long v = std::strtoull(s, nullptr, 10);
  // 4294967296 still fits the wider type and is caught by the second test; a number too long even
  // for that type is caught by ERANGE.
  if (errno == ERANGE || v > 0xFFFFFFFFull) return false;
  *out = static_cast<unsigned>(v);
  return true;
}

// Writes the outputs only on success, so a refused size leaves the caller's values alone.
bool ParseSize(const char* s, int* w, int* h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  // The fourth conversion is there to fail: "540x960" fills three values, "540x960p" fills four
  // and "540x" only two, so anything but three is refused.
  if (std::sscanf(s, "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

// Returns the exit code for a bad command line, so main can report and leave in one statement.
int Fail(const std::string& msg) {
  std::fprintf(stderr, "tidyhouse: %s\n(see --help)\n", msg.c_str());
  return 2;
}

// The build list: 0 the start-up, 1 character selection, 2 the game; named scenes after them.
void SetBuildList() { engine::SceneManager::SetBuildList(startup::BuildList({"showcase"})); }

// Loads what the command line asked for; false when it can't be had.
bool Boot(const Options& o) {
  // The order matters: a clean engine first, then the SDK, and only then scenes, whose components
  // may call it.
  engine::Engine::Reset();
  std::string why;
  if (!engine::sdk::StartSdk(o.sdk, engine::sdk::Mode::Local, &why)) {
    std::fprintf(stderr, "tidyhouse: %s\n", why.c_str());
    return false;
  }
  SetBuildList();
  // A level takes precedence, so --scene is ignored when both are given.
  if (!o.level.empty()) return DevLevel::Start(o.level) != nullptr;
  if (o.scene.empty()) {
    engine::SceneManager::LoadScene(0);
    return true;
  }
  // Checked first so that a mistyped name ends the start with an error instead of reaching
  // LoadScene.
  if (engine::SceneManager::BuildIndexOf(o.scene) < 0) {
    engine::Log::Error("No scene named '" + o.scene + "' in the build list");
    return false;
  }
  engine::SceneManager::LoadScene(o.scene);
  return true;
}

}  // namespace

// Reads the flags, sets up the engine's global state, boots, and then runs frames headless or in a
// window. Exit codes of its own are 0 for a good run, 1 when no window can be opened or the boot
// fails, and 2 for bad flags, an unreadable replay or a failed screenshot; a window run otherwise
// returns the desktop's code.
int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as a flag; null
    // when the flag was the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds") {
      float s = 0;
      if (!(v = value()) || !ParseFloat(v, &s)) return Fail("--seconds needs a number of seconds");
      // 35000000 seconds at 60 frames each is 2.1 billion, just below the largest 32-bit int,
      // 2147483647.
      if (s > kMaxSeconds)
        return Fail("--seconds " + std::string(v) + " is more than a run can last (at most " +
                    std::to_string(int(kMaxSeconds)) + ")");
      o.seconds = s;
    } else if (a == "--seed") {
      if (!(v = value()) || !ParseSeed(v, &o.seed))
        return Fail("--seed needs a whole number from 0 to 4294967295");
      o.seeded = true;
    } else if (a == "--data-dir") {
      if (!(v = value()) || !*v) return Fail("--data-dir needs a directory");
      o.dataDir = v;
    } else if (a == "--size") {
      if (!(v = value()) || !ParseSize(v, &o.width, &o.height))
        return Fail("--size needs WxH, e.g. 540x960");
    } else if (a == "--scene") {
      if (!(v = value())) return Fail("--scene needs a scene name");
      o.scene = v;
    } else if (a == "--level") {
      if (!(v = value())) return Fail("--level needs a chore name");
      o.level = v;
    } else if (a == "--screenshot") {
      if (!(v = value()) || !*v) return Fail("--screenshot needs a file name");
      o.screenshot = v;
    } else if (a == "--at") {
      if (!(v = value()) || !ParseFloat(v, &o.at)) return Fail("--at needs a number of seconds");
    } else if (a == "--sdk") {
      // Stores the parsed mode and tests it in one go; without the flag the mode stays unset and
      // StartSdk is also given Mode::Local.
      if (!(v = value()) || !(o.sdk.mode = engine::sdk::ParseMode(v)))
        return Fail("--sdk needs local or scripted");
    } else if (a == "--sdk-script") {
      if (!(v = value())) return Fail("--sdk-script needs a file");
      o.sdk.script = v;
    } else if (a == "--script") {
      if (!(v = value()) || !*v) return Fail("--script needs a file");
      o.script = v;
    } else {
      return Fail("unknown flag " + a);
    }
  }
  // Checked after the loop because the two flags can come in either order. --at 3 with --seconds 2
  // is refused; equal times pass thanks to the small tolerance.
  if (!o.screenshot.empty() && o.seconds && o.at > *o.seconds + 1e-6f)
    return Fail("--at " + std::to_string(o.at) + " is after the end of the run (--seconds " +
                std::to_string(*o.seconds) + "): no picture would be taken");

  std::string why;
  // Asked before any engine state is set up, so there is nothing to undo on this exit.
  if (!o.headless && !engine::Desktop::Available(&why)) {
    std::fprintf(stderr,
                 "tidyhouse: can't open a window here (%s).\n"
                 "Run without a window instead, for example:\n"
                 "  ./play --headless --seconds 10\n"
                 "  ./play --headless --scene showcase --screenshot out.png --at 2\n",
                 why.c_str());
    return 1;
  }

  std::optional<engine::Replay> replay;
  // Loaded before the boot, so a bad file fails at once.
  if (!o.script.empty()) {
    replay = engine::Replay::Load(o.script, &why);
    if (!replay) return Fail(why);
  }

  // Has to come before the boot: code such as placement::OnMain asks whether it is on the main
  // thread to choose between running now and queueing.
  engine::SetMainThread();
  engine::Application::SetPersistentDataPath(
      o.dataDir.empty() ? engine::Application::DefaultDataPath() : o.dataDir);
  // The store's path is built from the data path, so that must be set first.
  engine::Prefs::UseStore(std::make_shared<engine::FilePrefsStore>(
      engine::Application::persistentDataPath() + "/prefs.json"));
  // The same --seed starts the generator in the same state each run; without one the clock varies
  // it.
  engine::Random::InitState(o.seeded ? o.seed : static_cast<unsigned>(std::time(nullptr)));
  engine::Screen::Set(o.width, o.height, 160);
  if (!Boot(o)) {
    engine::Engine::Reset();  // the objects go before the statics they use, as at every end
    return 1;
  }

  bool shot = false, shotFailed = false;
  // Called with the run's time in seconds by both the headless and the window loop; returning
  // false ends the run. It captures main's locals by reference, which outlive both loops.
  auto afterFrame = [&](double seconds) {
    if (replay) replay->Apply(seconds);
    // Frame times are sums of rounded steps, so the frame meant for 1 s may read slightly less;
    // the tolerance keeps it from slipping to the next frame. shot limits the run to one picture.
    if (!o.screenshot.empty() && !shot && seconds + 1e-6 >= o.at) {
      shot = true;
      if (engine::Renderer::Screenshot(o.screenshot)) {
        engine::Log::Info("screenshot: " + o.screenshot);
      } else {
        shotFailed = true;  // the renderer said why
        return false;
      }
      if (!o.seconds) return false;  // a screenshot alone ends the run
    }
    // With --seconds 2 the run goes on while the time is below 2; without the flag this never ends
    // it.
    return !o.seconds || seconds + 1e-6 < *o.seconds;
  };

  if (o.headless) {
    // Drawing is switched on only when a picture is wanted.
    if (!o.screenshot.empty()) engine::Renderer::Enable(true);
    // An explicit length wins. Otherwise the run lasts 5 s, or half a second past the screenshot
    // so that its frame is surely reached: the default --at 1 gives 1.5 s, about 90 frames.
    float seconds = o.seconds ? *o.seconds : (o.screenshot.empty() ? 5.0f : o.at + 0.5f);
    engine::HeadlessRun run{seconds, 1.0f / 60.0f, afterFrame};
    int frames = engine::RunHeadless(run);
    engine::Log::Info("ran " + std::to_string(frames) + " frames");
    engine::Engine::Reset();  // the objects go while every system they use is still there
    return shotFailed ? 2 : 0;
  }

  engine::Renderer::Enable(true);
  // Only the window run opens a sound device; the headless branch has already returned.
  engine::Audio::UseDesktopBackend();
  engine::DesktopOptions d;
  d.width = o.width;
  d.height = o.height;
  d.title = engine::Application::productName();
  d.drawFrame = engine::Renderer::WindowFrame;
  d.afterFrame = afterFrame;
  int rc = engine::Desktop::Run(d);
  engine::Engine::Reset();
  // A failed screenshot outweighs the desktop's own result, so scripts can tell that no picture
  // was written.
  return shotFailed ? 2 : rc;
}
