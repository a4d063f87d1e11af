// The pointer step: collider calls through the main camera, their order within the frame, the
// UI step after them, and input capture.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/input/input_capture.h"
#include "engine/input/pointer_system.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

std::vector<std::string> Take() {
  auto out = g_calls;
  g_calls.clear();
  return out;
}
using Calls = std::vector<std::string>;

class TouchProbe : public Behaviour {
 public:
  void Update() override {
    if (logUpdate) Add("Update");
  }
  void OnMouseDown() override {
    Add("Down");
    if (throwOnDown) throw std::runtime_error("press failed");
  }
  void OnMouseDrag() override {
    Add("Drag");
    if (destroyOnDrag) DestroyImmediate(gameObject());
  }
  void OnMouseUp() override { Add("Up"); }
  void OnMouseUpAsButton() override { Add("Button"); }
  void Add(const std::string& what) { g_calls.push_back(gameObject()->name + "." + what); }
  bool logUpdate = false;
  bool throwOnDown = false;
  bool destroyOnDrag = false;
};
ENGINE_COMPONENT(TouchProbe, logUpdate, throwOnDown, destroyOnDrag);

void MakeMainCamera() {
  auto* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
}

// An object with a box collider and a probe at p.
GameObject* Box(const std::string& name, vec3 p, vec3 size = vec3(1)) {
  auto* g = GameObject::Create(name);
  g->transform()->SetPosition(p);
  g->AddComponent<BoxCollider>()->size = size;
  g->AddComponent<TouchProbe>();
  return g;
}

// The collider calls that act makes, without the UI step's lines.
Calls Colliders(const std::function<void()>& act) {
  g_calls.clear();
  act();
  Calls out;
  for (auto& c : Take())
    if (c != "UI") out.push_back(c);
  return out;
}

// A world with the main camera at z = -10 and a UI step that records itself.
class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    MakeMainCamera();
    PointerSystem::SetUiStep([] { g_calls.push_back("UI"); });
  }
  void TearDown() override { PointerSystem::SetUiStep(nullptr); }

  engine::testing::World w;
};

TEST_F(Pointer, DragEveryFrameOnAndOffTheCollider) {
  GameObject* a = Box("a", {1, 1, 0});
  EXPECT_EQ(Colliders([&] { w.Press({1, 1, 0}); }), (Calls{"a.Down"}));  // no drag yet
  EXPECT_EQ(PointerSystem::pressedObject(), a);
  EXPECT_EQ(Colliders([&] { w.Frames(3); }), (Calls{"a.Drag", "a.Drag", "a.Drag"}));
  EXPECT_EQ(Colliders([&] { w.MoveTo({-3, -4, 0}, 2); }), (Calls{"a.Drag", "a.Drag"}));
  EXPECT_EQ(Colliders([&] { w.Release(); }), (Calls{"a.Up"}));  // off the collider: no button
  EXPECT_EQ(PointerSystem::pressedObject(), nullptr);
  EXPECT_EQ(Colliders([&] { w.Frames(2); }), Calls{});
  // A press on nothing starts nothing, even when it is dragged onto a collider.
  EXPECT_EQ(Colliders([&] {
              w.Press({-3, -4, 0});
              w.MoveTo({1, 1, 0}, 3);
              w.Release();
            }),
            Calls{});
}

// Pressed on a, dragged over b, then something changes and the pointer goes to its release
// point.
TEST(PointerRelease, UpAsButtonOnlyOverTheSameCollider) {
  struct Case {
    const char* what;
    vec3 releaseAt;
    std::function<void(GameObject* a, GameObject* cover)> midDrag;
    Calls expect;
  };
  const vec3 onA{0, 0, 0}, onB{3, 0, 0}, nowhere{0, 4, 0};
  const std::vector<Case> cases = {
      {"back over the pressed collider", onA, nullptr, {"a.Button", "a.Up"}},
      {"over another collider", onB, nullptr, {"a.Up"}},
      {"over nothing", nowhere, nullptr, {"a.Up"}},
      {"a nearer collider now covers the pressed one",
       onA,
       [](GameObject*, GameObject* cover) { cover->SetActive(true); },
       {"a.Up"}},
      {"the pressed collider was switched off",
       onA,
       [](GameObject* a, GameObject*) { a->GetComponent<BoxCollider>()->enabled = false; },
       {"a.Up"}},
      {"the pressed collider grew under the release point",
       nowhere,
       [](GameObject* a, GameObject*) { a->GetComponent<BoxCollider>()->size = vec3(1, 9, 1); },
       {"a.Button", "a.Up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::testing::World w;
    MakeMainCamera();
    GameObject* a = Box("a", onA);
    Box("b", onB);
    GameObject* cover = Box("cover", {0, 0, -2}, vec3(2));
    cover->SetActive(false);
    w.Press(onA);
    w.MoveTo(onB, 2);
    if (c.midDrag) c.midDrag(a, cover);
    w.MoveTo(c.releaseAt, 2);
    EXPECT_EQ(Colliders([&] { w.Release(); }), c.expect);
  }
}

TEST_F(Pointer, NearestColliderWins) {
  Box("far", {0, 0, 1});
  GameObject* near = Box("near", {0, 0, -1});
  Box("beside", {0.8f, 0, -3});  // nearer still, but not under the pointer
  EXPECT_EQ(Colliders([&] { w.Tap({0, 0, 0}); }), (Calls{"near.Down", "near.Button", "near.Up"}));

  near->GetComponent<BoxCollider>()->isTrigger = true;  // triggers take touches too
  EXPECT_EQ(Colliders([&] { w.Tap({0, 0, 0}); }), (Calls{"near.Down", "near.Button", "near.Up"}));

  near->GetComponent<BoxCollider>()->enabled = false;
  EXPECT_EQ(Colliders([&] { w.Tap({0, 0, 0}); }), (Calls{"far.Down", "far.Button", "far.Up"}));
}

// Within a frame the collider calls come first, then the UI step, then Update.
TEST_F(Pointer, TouchCallsComeBeforeTheFrameUpdates) {
  GameObject* a = Box("a", {0, 0, 0});
  a->GetComponent<TouchProbe>()->logUpdate = true;
  w.Frames(1);
  g_calls.clear();
  w.Press({0, 0, 0});
  EXPECT_EQ(Take(), (Calls{"a.Down", "UI", "a.Update"}));
  w.Frames(1);
  EXPECT_EQ(Take(), (Calls{"a.Drag", "UI", "a.Update"}));
  w.Release();
  EXPECT_EQ(Take(), (Calls{"a.Button", "a.Up", "UI", "a.Update"}));
}

// Every behaviour of the object gets the calls, disabled ones too (enabled gates only the
// lifecycle and frame calls); one that throws is logged and the next still runs.
TEST_F(Pointer, EveryBehaviourOfTheObjectIsCalledAndGuarded) {
  GameObject* a = Box("a", {0, 0, 0});
  a->GetComponent<TouchProbe>()->throwOnDown = true;
  auto* second = a->AddComponent<TouchProbe>();
  second->SetEnabled(false);
  Log::ClearCaptured();
  EXPECT_EQ(Colliders([&] {
              w.Tap({0, 0, 0});
            }),
            (Calls{"a.Down", "a.Down", "a.Button", "a.Button", "a.Up", "a.Up"}));
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_TRUE(Log::Contains("OnMouseDown"));
  EXPECT_TRUE(Log::Contains("press failed"));
}

TEST_F(Pointer, InactivePressedObjectMissesCallsUntilActiveAgain) {
  GameObject* a = Box("a", {0, 0, 0});
  w.Press({0, 0, 0});
  a->SetActive(false);
  EXPECT_EQ(Colliders([&] { w.Frames(2); }), Calls{});
  a->SetActive(true);
  EXPECT_EQ(Colliders([&] { w.Frames(1); }), (Calls{"a.Drag"}));
  EXPECT_EQ(Colliders([&] { w.Release(); }), (Calls{"a.Button", "a.Up"}));
}

TEST_F(Pointer, PressedObjectDestroyedMidDrag) {
  GameObject* a = Box("a", {0, 0, 0});
  w.Press({0, 0, 0});
  Destroy(a);  // lands at the end of the next frame, after one more drag
  EXPECT_EQ(Colliders([&] {
              w.Frames(2);
              w.Release();
              w.Frames(1);
            }),
            (Calls{"a.Drag"}));
  EXPECT_EQ(PointerSystem::pressedObject(), nullptr);

  GameObject* b = Box("b", {0, 0, 0});
  b->GetComponent<TouchProbe>()->destroyOnDrag = true;
  b->AddComponent<TouchProbe>();  // after the one that destroys the object
  EXPECT_EQ(Colliders([&] {
              w.Press({0, 0, 0});
              w.Frames(2);
              w.Release();
            }),
            (Calls{"b.Down", "b.Down", "b.Drag"}));

  // Losing only the collider keeps the drag; the release is then over nothing.
  GameObject* c = Box("c", {0, 0, 0});
  w.Press({0, 0, 0});
  DestroyImmediate(c->GetComponent<BoxCollider>());
  EXPECT_EQ(Colliders([&] {
              w.Frames(1);
              w.Release();
            }),
            (Calls{"c.Drag", "c.Up"}));
}

TEST_F(Pointer, NoMainCameraNoColliderCallsButTheUiStepRuns) {
  Box("a", {0, 0, 0});
  GameObject::Find("Main Camera")->GetComponent<Camera>()->SetEnabled(false);
  g_calls.clear();
  w.PressScreen({540, 960});
  w.Release();
  EXPECT_EQ(Take(), (Calls{"UI", "UI"}));
}

TEST_F(Pointer, CaptureBlocksEverything) {
  Box("a", {0, 0, 0});
  int overlay = 0, dialog = 0;

  // A tap made entirely on the overlay.
  InputCapture::Set(&overlay);
  g_calls.clear();
  w.Tap({0, 0, 0});
  w.Frames(1);
  EXPECT_EQ(Take(), Calls{});
  InputCapture::Release(&overlay);
  w.Frames(1);
  EXPECT_EQ(Take(), (Calls{"UI"}));

  // Pressed on the overlay, which closes while the finger is down: that gesture stays blocked
  // through its release frame, and never produces an OnMouseUp.
  InputCapture::Set(&overlay);
  w.Press({0, 0, 0});
  InputCapture::Release(&overlay);
  w.Frames(2);
  w.Release();
  EXPECT_EQ(Take(), Calls{});
  w.Tap({0, 0, 0});  // the next gesture is the game's again
  EXPECT_EQ(Take(), (Calls{"a.Down", "UI", "a.Button", "a.Up", "UI"}));

  // A drag under way when capture begins ends there with OnMouseUp, and nothing more.
  w.Press({0, 0, 0});
  w.Frames(1);
  g_calls.clear();
  InputCapture::Set(&overlay);
  w.Frames(2);
  w.Release();
  InputCapture::Release(&overlay);
  w.Frames(1);
  EXPECT_EQ(Take(), (Calls{"a.Up", "UI"}));

  // Owners count separately: one releasing leaves the other's capture.
  InputCapture::Set(&overlay);
  InputCapture::Set(&dialog);
  InputCapture::Release(&overlay);
  EXPECT_TRUE(InputCapture::IsCaptured());
  EXPECT_TRUE(InputCapture::IsCapturedBy(&dialog));
  w.Tap({0, 0, 0});
  EXPECT_EQ(Take(), Calls{});
  InputCapture::Release(&dialog);
  EXPECT_FALSE(InputCapture::IsCaptured());
  w.Tap({0, 0, 0});
  EXPECT_EQ(Take(), (Calls{"a.Down", "UI", "a.Button", "a.Up", "UI"}));
}

TEST_F(Pointer, ResetForgetsCaptureAndPress) {
  Box("a", {0, 0, 0});
  int overlay = 0;
  w.Press({0, 0, 0});
  InputCapture::Set(&overlay);
  w.Restart();
  EXPECT_FALSE(InputCapture::IsCaptured());
  EXPECT_EQ(PointerSystem::pressedObject(), nullptr);
}

}  // namespace
