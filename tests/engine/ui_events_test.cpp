// UI pointer handling: clicks, raycast targets, raycast order, toggles and sliders, driven
// through the harness's pointer in screen pixels.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

using namespace engine;

namespace {

GameObject* MakeCanvas(int sortingOrder = 0) {
  GameObject* g = CreateUIObject("Canvas");
  g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return g;
}

// An image of that size centred at a screen point (the canvas is at scale 1).
Image* MakeImage(Transform* parent, const std::string& name, vec2 centre, vec2 size) {
  GameObject* g = CreateUIObject(name, parent);
  auto* r = static_cast<RectTransform*>(g->transform());
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({0, 0});
  r->SetSizeDelta(size);
  vec2 parentMin{0};
  if (auto* p = r->parentRect()) {
    vec3 c[4];
    p->GetWorldCorners(c);
    parentMin = vec2(c[0]);
  }
  r->SetAnchoredPosition(centre - parentMin);
  return g->AddComponent<Image>();
}

class UiEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    image = MakeImage(canvas->transform(), "button", {540, 960}, {200, 100});
    button = image->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  void Tap(vec2 at) {
    w.PressScreen(at);
    w.Release();
  }

  engine::testing::World w;
  GameObject* canvas = nullptr;
  Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(UiEvents, PressAndReleaseOnTheSameButtonIsOneClick) {
  w.PressScreen({540, 960});
  EXPECT_EQ(EventSystem::pressed(), button);
  EXPECT_EQ(clicks, 0);  // not on the press
  w.Frames(3);
  w.MoveToScreen({600, 990}, 2);  // still on it
  w.Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(EventSystem::pressed(), nullptr);
  w.Frames(2);
  EXPECT_EQ(clicks, 1);
  // A press on a child graphic (the label) belongs to the button.
  auto* label = MakeImage(image->transform(), "label", {540, 960}, {50, 20});
  (void)label;
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, NoClickWhenTheGestureLeavesOrTheButtonCannotTakeIt) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    vec2 press, release;
    std::function<void()> duringPress;
  };
  CanvasGroup* group = canvas->AddComponent<CanvasGroup>();
  auto reset = [&] {
    button->interactable = true;
    button->SetEnabled(true);
    group->interactable = true;
    group->blocksRaycasts = true;
  };
  const Case cases[] = {
      {"released elsewhere", [] {}, {540, 960}, {100, 100}, [] {}},
      {"pressed elsewhere, released on it", [] {}, {100, 100}, {540, 960}, [] {}},
      {"not interactable", [&] { button->interactable = false; }, {540, 960}, {540, 960}, [] {}},
      {"made not interactable while held",
       [] {},
       {540, 960},
       {540, 960},
       [&] { button->interactable = false; }},
      {"button disabled", [&] { button->SetEnabled(false); }, {540, 960}, {540, 960}, [] {}},
      {"canvas group not interactable",
       [&] { group->interactable = false; },
       {540, 960},
       {540, 960},
       [] {}},
      {"canvas group lets raycasts through",
       [&] { group->blocksRaycasts = false; },
       {540, 960},
       {540, 960},
       [] {}},
  };
  for (const Case& c : cases) {
    reset();
    c.setUp();
    w.PressScreen(c.press);
    c.duringPress();
    w.MoveToScreen(c.release);
    w.Release();
    EXPECT_EQ(clicks, 0) << c.name;
  }
  // The same gesture clicks once everything allows it again.
  reset();
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, TheTopmostGraphicTakesThePress) {
  // A later sibling draws over the button and takes the press for nobody.
  Image* cover = MakeImage(canvas->transform(), "cover", {540, 960}, {400, 400});
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  // Not a raycast target: the press goes through it.
  cover->raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // Hidden objects and disabled graphics are not hit either.
  cover->raycastTarget = true;
  cover->gameObject()->SetActive(false);
  Tap({540, 960});
  cover->gameObject()->SetActive(true);
  cover->SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 3);
}

TEST_F(UiEvents, IsPointerOverUiFollowsRaycastTargets) {
  struct Case {
    const char* name;
    vec2 at;
    std::function<void()> setUp;
    bool over;
  };
  const Case cases[] = {
      {"over the image", {540, 960}, [] {}, true},
      {"on its lower-left corner", {440, 910}, [] {}, true},
      {"just past its right edge", {640.5f, 960}, [] {}, false},
      {"outside", {100, 100}, [] {}, false},
      {"not a raycast target", {540, 960}, [&] { image->raycastTarget = false; }, false},
      {"graphic disabled", {540, 960}, [&] { image->SetEnabled(false); }, false},
      {"canvas disabled",
       {540, 960},
       [&] { canvas->GetComponent<Canvas>()->SetEnabled(false); },
       false},
      // Scaled down (a press animation), the image covers less.
      {"scaled to half, near its old edge",
       {620, 960},
       [&] {
         image->transform()->SetLocalScale({0.5f, 0.5f, 1});
       },
       false},
      {"scaled to half, inside",
       {580, 960},
       [&] {
         image->transform()->SetLocalScale({0.5f, 0.5f, 1});
       },
       true},
  };
  for (const Case& c : cases) {
    image->raycastTarget = true;
    image->SetEnabled(true);
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    image->transform()->SetLocalScale({1, 1, 1});
    c.setUp();
    w.MoveToScreen(c.at);
    EXPECT_EQ(EventSystem::IsPointerOverUI(), c.over) << c.name;
  }
}

TEST_F(UiEvents, RaycastListsTopmostFirstWithLayers) {
  image->gameObject()->layer = 5;
  Image* child = MakeImage(image->transform(), "child", {540, 960}, {50, 50});
  child->gameObject()->layer = 0;
  Image* later = MakeImage(canvas->transform(), "later", {540, 960}, {300, 300});
  later->gameObject()->layer = 8;
  GameObject* top = MakeCanvas(5);
  Image* onTop = MakeImage(top->transform(), "onTop", {540, 960}, {10, 10});
  // An earlier canvas with a higher order still draws over the later, lower one.
  GameObject* low = MakeCanvas(-1);
  MakeImage(low->transform(), "under", {540, 960}, {10, 10});
  (void)onTop;

  std::vector<std::string> names;
  std::vector<int> layers;
  for (const UIHit& h : EventSystem::RaycastUI({540, 960})) {
    names.push_back(h.gameObject->name);
    layers.push_back(h.layer);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"onTop", "later", "child", "button", "under"}));
  EXPECT_EQ(layers, (std::vector<int>{5, 8, 0, 5, 5}));
  // Off the small ones, only the big ones are there.
  names.clear();
  for (const UIHit& h : EventSystem::RaycastUI({620, 960})) names.push_back(h.gameObject->name);
  EXPECT_EQ(names, (std::vector<std::string>{"later", "button"}));
}

TEST_F(UiEvents, UiDoesNotBlockColliders) {
  // A collider behind the button still gets its press; the game asks IsPointerOverUI itself.
  struct Probe : Behaviour {
    void OnMouseDown() override { over = EventSystem::IsPointerOverUI(); }
    bool over = false;
  };
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->transform()->SetLocalPosition({0, 0, -10});
  GameObject* box = GameObject::Create("box");
  box->AddComponent<BoxCollider>()->size = {20, 20, 1};
  auto* probe = box->AddComponent<Probe>();
  Tap({540, 960});
  EXPECT_TRUE(probe->over);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, AThrowingListenerIsLoggedAndTheNextClickWorks) {
  button->onClick.AddListener([] { throw std::runtime_error("listener failed"); });
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Log::Contains("listener failed"));
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, ButtonsDestroyedWhileHeldOrByTheirOwnClick) {
  w.PressScreen({540, 960});
  Destroy(button->gameObject());
  w.Frames(1);
  w.Release();
  EXPECT_EQ(clicks, 0);
  // A close button that destroys its own panel: one click, then nothing is there.
  GameObject* panel = CreateUIObject("panel", canvas->transform());
  Image* close = MakeImage(panel->transform(), "close", {540, 960}, {80, 80});
  auto* closeButton = close->gameObject()->AddComponent<Button>();
  closeButton->onClick.AddListener([&, panel] {
    ++clicks;
    Destroy(panel);
  });
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(UiEvents, TogglesFlipAndGroupsKeepOneOn) {
  GameObject* groupObject = CreateUIObject("group", canvas->transform());
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> heard;
  for (int i = 0; i < 2; ++i) {
    Image* box = MakeImage(canvas->transform(), "t" + std::to_string(i), {200.0f + 300 * i, 300},
                           {100, 100});
    Image* check = MakeImage(box->transform(), "check", {200.0f + 300 * i, 300}, {40, 40});
    check->raycastTarget = false;
    auto* t = box->gameObject()->AddComponent<Toggle>();
    t->graphic = check;
    t->SetIsOn(false);
    t->onValueChanged.AddListener(
        [&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Tap({200, 300});
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_EQ(toggles[0]->graphic->rendererAlpha, 1);
  Tap({200, 300});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_EQ(toggles[0]->graphic->rendererAlpha, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-"}));

  heard.clear();
  for (Toggle* t : toggles) t->group = group;
  Tap({200, 300});
  Tap({500, 300});  // the other one on switches the first off
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  Tap({500, 300});  // the last one on stays on
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "1+"}));
  group->allowSwitchOff = true;
  Tap({500, 300});
  EXPECT_FALSE(toggles[1]->isOn());
  // Without notification the value changes quietly.
  toggles[0]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(heard.back(), "1-");
}

TEST_F(UiEvents, SliderFollowsThePressAndTheDrag) {
  // A 400-wide track from x 340 to 740 at y 500, its fill stretched up to the value.
  Image* track = MakeImage(canvas->transform(), "slider", {540, 500}, {400, 40});
  GameObject* area = CreateUIObject("fill area", track->transform());
  auto* areaRect = static_cast<RectTransform*>(area->transform());
  areaRect->SetAnchorMin({0, 0});
  areaRect->SetAnchorMax({1, 1});
  areaRect->SetSizeDelta({0, 0});
  GameObject* fill = CreateUIObject("fill", area->transform());
  auto* fillRect = static_cast<RectTransform*>(fill->transform());
  fillRect->SetSizeDelta({0, 0});
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fillRect = fillRect;
  slider->minValue = 0;
  slider->maxValue = 10;
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  w.PressScreen({440, 500});  // a quarter along
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  EXPECT_NEAR(fillRect->anchorMax().x, 0.25f, 1e-4f);
  w.MoveToScreen({640, 500}, 2);  // three quarters
  EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
  w.MoveToScreen({900, 520});  // past the end: full
  EXPECT_EQ(slider->value(), 10);
  w.Release();
  EXPECT_EQ(heard.size(), 4u);  // the press, two drag steps, the end
  // Whole numbers round; a value set in code is clamped; the fill follows.
  slider->wholeNumbers = true;
  w.PressScreen({470, 500});  // 3.25
  w.Release();
  EXPECT_EQ(slider->value(), 3);
  slider->SetValue(42);
  EXPECT_EQ(slider->value(), 10);
  EXPECT_NEAR(fillRect->anchorMax().x, 1, 1e-4f);
  // A slider that is not interactable ignores the pointer.
  slider->interactable = false;
  w.PressScreen({340, 500});
  w.Release();
  EXPECT_EQ(slider->value(), 10);
}

}  // namespace
