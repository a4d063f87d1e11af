// Tidy House: the command line, the build list, and the start of the engine.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/platform/headless.h"
#include "engine/render/camera.h"

namespace {

const char* kHelp =
    "Tidy House\n"
    "\n"
    "  ./play                      play in a window (the mouse is the finger)\n"
    "  ./play --headless ...       run without a window\n"
    "\n"
    "Flags:\n"
    "  --headless                  no window, no sound device; fixed 60 fps step\n"
    "  --seconds N                 (headless) run N seconds of frames, then quit (default 5)\n"
    "  --seed N                    seed of the random generator\n"
    "  --data-dir DIR              where the save file and preferences live\n"
    "  --help                      this text\n";

struct Options {
  bool headless = false;
  float seconds = 5;
  unsigned seed = 0;
  bool seeded = false;
  std::string dataDir;
};

bool ParseFloat(const char* s, float* out) {
  char* end = nullptr;
  float v = std::strtof(s, &end);
  if (!end || *end || !(v >= 0)) return false;
  *out = v;
  return true;
}

int Fail(const std::string& msg) {
  std::fprintf(stderr, "tidyhouse: %s\n(see --help)\n", msg.c_str());
  return 2;
}

// Scene 0 until the start-up sequence exists: a camera over an empty room.
void BootMinimalScene() {
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds") {
      const char* v = next("N");
      if (!v || !ParseFloat(v, &o.seconds)) return Fail("--seconds needs a number of seconds");
    } else if (a == "--seed") {
      const char* v = next("N");
      if (!v) return Fail("--seed needs a number");
      o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
      o.seeded = true;
    } else if (a == "--data-dir") {
      const char* v = next("DIR");
      if (!v) return Fail("--data-dir needs a directory");
      o.dataDir = v;
    } else {
      return Fail("unknown flag " + a);
    }
  }

  engine::SetMainThread();
  engine::Application::SetPersistentDataPath(o.dataDir.empty() ? engine::Application::DefaultDataPath()
                                                               : o.dataDir);
  engine::Prefs::UseStore(std::make_shared<engine::FilePrefsStore>(
      engine::Application::persistentDataPath() + "/prefs.json"));
  engine::Random::InitState(o.seeded ? o.seed : static_cast<unsigned>(std::time(nullptr)));
  engine::Engine::Reset();
  BootMinimalScene();

  if (!o.headless) {
    std::fprintf(stderr,
                 "tidyhouse: this build has no window yet; run ./play --headless --seconds N\n");
    return 1;
  }
  int frames = engine::RunHeadless({o.seconds, 1.0f / 60.0f, nullptr});
  engine::Log::Info("ran " + std::to_string(frames) + " frames");
  return 0;
}
