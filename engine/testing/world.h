// World: a headless game for tests. A fresh engine, a temporary data directory, in-memory
// preferences, a fixed frame step, seeded random, simulated clocks and a captured log. Its
// frames are the game loop's passes over the headless back end.
//
//   engine::testing::World w;
//   w.Advance(2.0f);            // two seconds of frames
//   w.Tap(shoe->position());    // the pointer driver works in world coordinates
//   w.Restart();                // a new run: same data directory, same saved preferences
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/platform/headless.h"
#include "engine/platform/loop.h"

namespace engine::testing {

struct WorldOptions {
  float step = 1.0f / 60.0f;
  uint32_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float dpi = 420;
  bool echoLog = false;  // print info lines too (errors always print)
};

class World {
 public:
  World();
  explicit World(WorldOptions options);
  ~World();
  World(const World&) = delete;

  // The game's start-up, run at construction and at every Restart (a build list, scene 0).
  static void SetBoot(std::function<void()> boot);

  void Frames(int n);
  void Advance(float seconds);  // whole frames covering the time
  // Frames until pred holds or timeout seconds pass; whether it held.
  bool WaitUntil(const std::function<bool()>& pred, float timeout);
  void Pause(bool paused);  // OnApplicationPause to everyone, preferences saved on pause
  void Focus(bool focused);
  void Quit();     // OnApplicationQuit, preferences saved
  void Restart();  // quit, then a new run keeping the data directory and preferences

  // Pointer driver, in world coordinates through the main camera (screen pixels without one).
  void Press(vec3 world);
  void MoveTo(vec3 world, int frames = 1);
  void Release();
  void Tap(vec3 world);
  void PressScreen(vec2 screen);
  void MoveToScreen(vec2 screen, int frames = 1);
  vec2 ToScreen(vec3 world) const;

  const std::string& dataDir() const { return dataDir_; }
  MemoryPrefsStore& prefs() { return *prefs_; }
  double simulatedSeconds() const { return backend_.seconds(); }
  float step() const { return options_.step; }

 private:
  void StartRun();
  WorldOptions options_;
  std::string dataDir_;
  std::shared_ptr<MemoryPrefsStore> prefs_;
  HeadlessBackend backend_;  // the clocks of every run, from the fixed start date
  GameLoop loop_{backend_};
  vec2 pointer_{0};
  bool held_ = false;
};

}  // namespace engine::testing
