// The version label: its text, and the taps that switch debug mode.
#include "services/version_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"

using engine::Log;

namespace {

// Built inactive so the button, and the text if wanted, are in place before the label wakes. Only
// version is assigned here; the component finds its button by itself, which the tap test asserts
// before using it.
VersionInfo* AddLabel(bool withText = true) {
  engine::GameObject* g = engine::CreateUIObject("Version");
  g->SetActive(false);
  g->AddComponent<engine::Button>();
  auto* label = g->AddComponent<VersionInfo>();
  if (withText) label->version = g->AddComponent<engine::Text>();
  g->SetActive(true);
  return label;
}

TEST(VersionInfo, ShowsTheVersionAndTheBuildNumber) {
  engine::testing::World w;
  VersionInfo* label = AddLabel();
  w.Frames(1);
  EXPECT_EQ(label->version->text(), "VERSION " + engine::Application::version() + " [0]")
      << "no data manager yet";

  // The number is set before any frame runs, so the load finds 45. The label is not touched again
  // by the test: it must rewrite itself when the notification arrives.
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>()->bundleVersion = 45;
  w.Frames(2);  // its load raises the loaded notification
  EXPECT_EQ(label->version->text(), "VERSION " + engine::Application::version() + " [45]");
}

// Taps one to nine leave the mode off, the tenth switches it on, and the eleventh switches it off
// and puts the counter back to 0, as the logged line shows. The listener must hear just those two
// changes.
TEST(VersionInfo, TenTapsSwitchDebugModeOnTheEleventhOff) {
  engine::testing::World w;
  engine::GameObject::Create("DebugMode")->AddComponent<DebugMode>();
  VersionInfo* label = AddLabel(false);
  w.Frames(1);
  ASSERT_TRUE(label->button);
  std::vector<bool> changes;
  DebugMode::OnChanged.Add([&](bool on) { changes.push_back(on); });
  for (int i = 0; i < 9; ++i) label->button->Press();
  EXPECT_FALSE(DebugMode::IsOn());
  EXPECT_TRUE(Log::Contains("VersionInfo 9 click"));
  label->button->Press();
  EXPECT_TRUE(DebugMode::IsOn());
  EXPECT_TRUE(Log::Contains("VersionInfo 10 click"));
  label->button->Press();
  EXPECT_FALSE(DebugMode::IsOn());
  EXPECT_TRUE(Log::Contains("VersionInfo 0 click"));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(label->version.get(), nullptr) << "without a text widget nothing is written";
}

}  // namespace
