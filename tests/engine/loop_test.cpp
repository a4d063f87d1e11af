// The one game loop: a scripted back end's pause, focus and quit reach the game once each,
// through the engine, with no frame while the platform has the game paused; the headless run
// keeps its fixed start date and stops when the game quits.
#include "engine/platform/loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/platform/headless.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
std::vector<std::string> g_seen;

class AppRecorder : public Behaviour {
 public:
  void Update() override { g_seen.push_back("frame"); }
  void OnApplicationPause(bool p) override { g_seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { g_seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationQuit() override { g_seen.push_back("quit"); }
};
ENGINE_COMPONENT(AppRecorder);

class ScriptedBackend : public Backend {
 public:
  std::vector<std::vector<AppEvent>> passes;  // the events each pass polls
  size_t polled = 0;
  int presented = 0;
  void PollInput(std::vector<AppEvent>& events) override {
    if (polled < passes.size()) events = passes[polled];
    ++polled;
  }
  float NextStep() override { return 0.1f; }
  void Present() override { ++presented; }
};
}  // namespace

TEST(GameLoop, PlatformEventsReachTheGameOnceAndPauseHoldsTheFrames) {
  engine::testing::World w;
  GameObject::Create("app")->AddComponent<AppRecorder>();
  w.Frames(1);  // its Start
  g_seen.clear();
  ScriptedBackend b;
  using E = AppEvent;
  b.passes = {{}, {E::FocusLost, E::Paused},    {E::Paused},  // minimised twice: one pause
              {}, {E::Resumed, E::FocusGained}, {E::Quit}};
  Prefs::SetInt("k", 1);
  int savesBefore = w.prefs().saves;
  bool pausedSeen = false;
  GameLoop loop(b);
  int frames = loop.Run({.afterFrame = [&](double) {
    pausedSeen |= Application::isPaused;
    return true;
  }});
  EXPECT_EQ(g_seen, (std::vector<std::string>{"frame", "blur", "pause", "resume", "focus", "frame",
                                              "quit"}));
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(b.presented, 2);
  EXPECT_NEAR(loop.seconds(), 0.2, 1e-6) << "the held passes add no time";
  EXPECT_FALSE(pausedSeen);
  EXPECT_FALSE(Application::isPaused);
  EXPECT_TRUE(Application::isFocused);
  EXPECT_EQ(w.prefs().saves, savesBefore + 1) << "saved on the pause; the quit has nothing new";
  EXPECT_EQ(w.prefs().saved.count("k"), 1u);
}

TEST(GameLoop, HeadlessRunKeepsItsStartDateAndEndsWhenTheGameQuits) {
  engine::testing::World w;
  std::vector<std::time_t> dates;
  int frames = RunHeadless({.seconds = 10, .step = 0.25f, .afterFrame = [&](double s) {
                              dates.push_back(Clock::LocalNow());
                              if (s >= 1.99) Application::Quit();
                              return true;
                            }});
  EXPECT_EQ(frames, 8);
  ASSERT_EQ(dates.size(), 8u);
  EXPECT_EQ(dates.front(), HeadlessBackend::kStartDate);  // 0.25 s in
  EXPECT_EQ(dates.back(), HeadlessBackend::kStartDate + 2);
  EXPECT_EQ(Clock::SteadySeconds(), 2.0);
}
