// Helpers of the screens tests: a portrait run with the game's services and the ads facade on
// the scripted stand-ins, the screens' layouts added to the scene as the game scene holds them,
// pictures kept under TIDY_SCREENSHOT_DIR, and the rewarded outcomes a test scripts.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "foundation/event_dispatcher.h"
#include "foundation/in_game_data.h"
#include "house/layout_slot.h"
#include "tests/ads/ads_test_util.h"

namespace screens_test {

inline engine::testing::WorldOptions Portrait() {
  engine::testing::WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

// TIDY_SCREENSHOT_DIR=dir keeps the pictures; otherwise they go with the world's data folder.
inline std::string ShotPath(const engine::testing::World& w, const std::string& name) {
  const char* dir = std::getenv("TIDY_SCREENSHOT_DIR");
  return (dir && *dir ? std::string(dir) : w.dataDir()) + "/" + name;
}

// A layout of the resources copied under a slot object, as the game scene does.
inline engine::GameObject* AddLayout(const std::string& name, engine::Transform* parent = nullptr) {
  // Under a canvas the slot is a full-screen rectangle, as the game scene's are.
  engine::GameObject* slot = parent ? engine::CreateUIObject(name + " slot", parent)
                                    : engine::GameObject::Create(name + " slot");
  slot->SetActive(false);  // it wakes with its layout set
  if (auto* rt = dynamic_cast<engine::RectTransform*>(slot->transform())) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
  }
  auto* s = slot->AddComponent<LayoutSlot>();
  s->layout = engine::Resources::LoadTemplate(name);
  slot->SetActive(true);
  return s->instance();
}

// A screen-space canvas like the game scene's (reference 1080 x 1920, matched on the height),
// for panels that live under one.
inline engine::Transform* AddCanvas(const std::string& name = "Canvas") {
  engine::GameObject* g = engine::CreateUIObject(name);
  g->AddComponent<engine::Canvas>();
  auto* scaler = g->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 1;
  return g->transform();
}

// The game scene's camera: orthographic, at z -10 looking along +z.
inline engine::Camera* AddCamera() {
  engine::GameObject* g = engine::GameObject::Create("Main Camera");
  g->tag = "MainCamera";
  g->transform()->SetPosition({0, 0, -10});
  auto* cam = g->AddComponent<engine::Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = engine::Color(0.95f, 0.93f, 0.89f, 1);
  return cam;
}

// The facade on AdMob with an interstitial and a rewarded ad loaded, consent given; the event
// bus too unless a scene brings its own.
inline void StartAds(engine::testing::World& w, bool withBus = true) {
  if (withBus) engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
  ads_test::StartRun(w);
  ASSERT_TRUE(ads_test::GatherConsent(w));
  AdsManager::IsInit = true;
  ASSERT_TRUE(ads_test::RunToEnd(w, &ads_test::Admob(), ads_test::Admob().DOInit(nullptr)));
  ads_test::Admob().InterInit();
  ads_test::Admob().RewardInit();
  w.Frames(3);
  ASSERT_TRUE(ads_test::Admob().RewardIsReady());
}

// The rewarded shows to come, one per load in turn: watched to the end (the reward earned
// closeAfter seconds in) or closed early. Call before StartAds; later loads fill as usual.
inline void ScriptRewards(const std::vector<bool>& watched, double closeAfter = 1) {
  namespace sdk = engine::sdk;
  sdk::Script::Edit([watched, closeAfter](sdk::ScriptData& s) {
    auto& loads = s.admob.units["reward-1"].loads;
    for (bool full : watched) {
      std::vector<sdk::AdOutcome> show = {{.kind = sdk::AdOutcomeKind::Opened}};
      if (full) show.push_back({.kind = sdk::AdOutcomeKind::Earned, .delay = closeAfter});
      show.push_back({.kind = sdk::AdOutcomeKind::Closed, .delay = full ? 0.1 : closeAfter});
      loads.push_back({.show = show});
    }
  });
}

}  // namespace screens_test

namespace screens_test {

// The game scene's screens as it holds them: the camera, a canvas with the main panel and the
// dialogs, the end-of-level screen, and a build list that names the dressing room.
struct GameScreens {
  engine::testing::World w{Portrait()};
  engine::Transform* canvas = nullptr;

  explicit GameScreens(const std::vector<bool>& rewards = {}) {
    engine::SceneManager::SetBuildList(
        {{"Start", [] {}}, "SelectCharacter", {"Game", [] {}}, "DessingRoom"});
    ScriptRewards(rewards);
    StartAds(w);
    AddCamera();
    canvas = AddCanvas();
    AddLayout("UI/MainPanel", canvas);
    AddLayout("UI/Dialogs", canvas);
    AddLayout("UI/LevelDone");
    w.Frames(2);
  }
  // The dressing room, loaded on top as its buttons do.
  bool DressingRoomOpen() const {
    engine::Scene* s = engine::SceneManager::GetSceneByName("DessingRoom");
    return s && s->isLoaded;
  }
  engine::Scene* OpenDressingRoom() {
    engine::SceneManager::LoadScene("DessingRoom", engine::LoadSceneMode::Additive);
    w.Frames(2);
    return engine::SceneManager::GetSceneByName("DessingRoom");
  }
};

// Every hat, glasses and shirt unlocked, or all but the first count of one kind.
inline void UnlockAllGifts() {
  for (DessingType t : {DessingType::Hat, DessingType::Glass, DessingType::Shirt})
    for (auto& item : InGameData::instance.GetDressingDatas(t)) item->SetUnlocked(true);
}

}  // namespace screens_test
