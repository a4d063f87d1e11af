// Debug mode: taps on the version label, the stored flag across starts, the change event and
// the panel's toggles.
#include "foundation/debug_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/debug_mode_listenner.h"

using engine::GameObject;

namespace {
// Drives debug mode through its static tap count and reads the outcome from the stored preference,
// the change event and the captured log. Tap raises the count one step at a time, as repeated
// presses would. The component in the scene turns ten taps into on and one more into off, and a
// frame is run after creating it so that its start can announce the stored state.
void Tap(int times) {
  for (int i = 0; i < times; ++i) DebugMode::SetCount(DebugMode::Count() + 1);
}
// Adding the comparison as 0 or 1 counts matching lines, so a line that holds the text twice still
// counts once.
int LinesWith(const std::string& s) {
  int n = 0;
  for (auto& l : engine::Log::Captured()) n += l.text.find(s) != std::string::npos;
  return n;
}
}  // namespace

TEST(DebugMode, TenTapsOnOneMoreOff) {
  engine::testing::World w;
  EXPECT_FALSE(DebugMode::IsOn());
  EXPECT_FALSE(engine::Prefs::HasKey(DebugMode::kPrefKey)) << "reading never writes";
  Tap(10);
  EXPECT_EQ(DebugMode::Count(), 0) << "no instance: taps are not counted";

  std::vector<bool> changes;
  DebugMode::OnChanged.Add([&](bool on) { changes.push_back(on); });
  GameObject::Create("debug")->AddComponent<DebugMode>();
  w.Frames(1);
  EXPECT_EQ(changes, std::vector<bool>{false}) << "the stored state is announced at start";

  // Nine taps change nothing, so the list still holds just the announcement made at start; the
  // tenth tap flips the state.
  Tap(9);
  EXPECT_EQ(changes.size(), 1u);
  Tap(1);
  EXPECT_EQ(LinesWith("Debug mode is ON"), 1);
  EXPECT_TRUE(DebugMode::IsOn());
  EXPECT_EQ(std::get<int>(w.prefs().saved.at(DebugMode::kPrefKey)), 1) << "saved at once";
  Tap(1);
  EXPECT_EQ(LinesWith("Debug mode is OFF"), 1);
  EXPECT_EQ(DebugMode::Count(), 0);
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
  // The count went back to zero when the mode went off, so a full ten taps are needed again. The
  // log total is 2 because the line of the first switch is still captured.
  Tap(10);
  EXPECT_TRUE(DebugMode::IsOn());
  EXPECT_EQ(LinesWith("Debug mode is ON"), 2);
}

TEST(DebugMode, StoredFlagSurvivesARestart) {
  engine::testing::World w;
  GameObject::Create("debug")->AddComponent<DebugMode>();
  w.Frames(1);
  Tap(10);
  w.Restart();
  // Clears the lines logged by the first ten taps, which would otherwise enter the counts below.
  engine::Log::ClearCaptured();

  // Both kinds of listener are attached before the component exists, so that they hear what it
  // announces in its first frame.
  std::vector<bool> changes;
  auto* g = GameObject::Create("listener");
  auto* listener = g->AddComponent<DebugModeListenner>();
  int on = 0, off = 0;
  listener->debugIsOn.AddListener([&] { ++on; });
  listener->debugIsOff.AddListener([&] { ++off; });
  DebugMode::OnChanged.Add([&](bool v) { changes.push_back(v); });
  GameObject::Create("debug")->AddComponent<DebugMode>();
  // Held in a Ref because the object goes away during the frame; a raw pointer could not be tested
  // afterwards.
  engine::Ref<GameObject> second = GameObject::Create("debug again");
  second->AddComponent<DebugMode>();
  w.Frames(1);
  EXPECT_FALSE(second) << "a second debug mode removes itself";
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_EQ(LinesWith("Debug mode is"), 0) << "the start announces without logging";
  EXPECT_EQ(on, 1);

  // The mode is already on from the stored flag, yet the tenth tap switches it on and announces it
  // again. The count then stands at ten, so one more tap switches it off: true at start, true,
  // false.
  Tap(10);
  EXPECT_EQ(LinesWith("Debug mode is ON"), 1);
  Tap(1);
  EXPECT_FALSE(DebugMode::IsOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(off, 1);

  engine::Destroy(g);
  w.Frames(1);
  Tap(10);  // the listener is gone and no longer called
  EXPECT_EQ(on, 2);
}

TEST(DebugMode, PanelToggles) {
  engine::testing::World w;
  GameObject* root = engine::CreateUIObject("DebugMode");
  GameObject* panel = engine::CreateUIObject("panel", root->transform());
  auto* background = panel->AddComponent<engine::Image>();
  auto toggle = [&](const char* name) {
    return engine::CreateUIObject(name, panel->transform())->AddComponent<engine::Toggle>();
  };
  engine::Toggle* showHide = toggle("ShowHide");
  engine::Toggle* slow = toggle("Slow");
  GameObject* other = engine::CreateUIObject("Other", panel->transform());
  // Starts off, so that SetIsOn(true) further down is a real change.
  slow->SetIsOnWithoutNotify(false);
  auto* d = root->AddComponent<DebugMode>();
  d->showHideToggle = showHide;
  d->slowMotionToggle = slow;
  // Both toggle fields must be assigned before this frame, in which the component starts.
  w.Frames(1);

  EXPECT_FALSE(DebugMode::IsAutoPlay()) << "no auto-play toggle";
  slow->SetIsOn(true);
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
  EXPECT_TRUE(DebugMode::IsSlowMotion());
  slow->SetIsOn(false);
  EXPECT_EQ(engine::Time::timeScale, 1);

  showHide->SetIsOn(false);
  EXPECT_FALSE(other->activeSelf());
  EXPECT_FALSE(slow->gameObject()->activeSelf());
  EXPECT_TRUE(showHide->gameObject()->activeSelf()) << "the toggle itself stays";
  EXPECT_EQ(background->color.a, 0);
  showHide->SetIsOn(true);
  EXPECT_TRUE(other->activeSelf());
  EXPECT_NEAR(background->color.a, 0.1f, 1e-6);
}
