/*
 * Turns the pointer's state into mouse callbacks on game objects, once per frame, and then runs
 * the UI step. A press stores the object and collider it hit in the shared state, and later drags
 * and the release go to that object even when the pointer has left it. Capture ends a press early
 * and keeps the rest of that gesture from colliders and UI alike.
 */
#include "engine/input/pointer_system.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/input/input.h"
#include "engine/input/input_capture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

struct PointerState {
  bool pressing = false;  // a press went to a collider and its release has not come yet
  Ref<GameObject> object;
  Ref<BoxCollider> collider;
  bool blocked = false;  // the gesture under way was touched by capture
};

PointerState& State() {
  static PointerState s;
  return s;
}

std::function<void()>& UiStep() {
  static std::function<void()> step;
  return step;
}

BoxCollider* NearestUnderPointer() {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), &hit)) return nullptr;
  return hit.collider;
}

void Send(GameObject* g, void (Behaviour::*call)(), const char* what) {
  if (!g || !g->activeInHierarchy()) return;
  // The list may change under the calls: take it first, check each one before its call.
  std::vector<Ref<Behaviour>> targets;
  for (auto& c : g->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.push_back(b);
  for (auto& r : targets) {
    Behaviour* b = r.get();
    // An earlier target's callback may have destroyed this one or deactivated its object.
    if (!b || !b->gameObject()->activeInHierarchy()) continue;
    // The call may destroy its own object before it throws: name it through the Ref.
    GuardedDescribed([&r, what] { return (r ? r->DebugName() + " " : std::string()) + what; },
                     [b, call] { (b->*call)(); });
  }
}

void EndPress(bool asButtonAllowed) {
  PointerState& s = State();
  GameObject* g = s.object.get();
  BoxCollider* pressed = s.collider.get();
  // Cleared before the callbacks run, so pressedObject() is already null inside them.
  s.pressing = false;
  s.object.Reset();
  s.collider.Reset();
  if (!g) return;
  // OnMouseUpAsButton may destroy the object; the Ref then gives null and Send skips OnMouseUp.
  Ref<GameObject> keep(g);
  if (asButtonAllowed && pressed && NearestUnderPointer() == pressed)
    Send(g, &Behaviour::OnMouseUpAsButton, "OnMouseUpAsButton");
  Send(keep.get(), &Behaviour::OnMouseUp, "OnMouseUp");
}

void ColliderStep() {
  PointerState& s = State();
  if (Input::RawMouseButtonDown(0)) {
    s.pressing = false;
    BoxCollider* c = NearestUnderPointer();
    // A press that hits nothing leaves pressing false, so the drags and release of that gesture
    // reach no collider.
    if (!c) return;
    // Stored before the call, so pressedObject() already names the object inside OnMouseDown.
    s.pressing = true;
    s.object = c->gameObject();
    s.collider = c;
    Send(c->gameObject(), &Behaviour::OnMouseDown, "OnMouseDown");
    return;
  }
  if (!s.pressing) return;
  if (Input::RawMouseButton(0)) {
    if (GameObject* g = s.object.get())
      Send(g, &Behaviour::OnMouseDrag, "OnMouseDrag");
    else
      s.pressing = false;  // destroyed mid-drag
    return;
  }
  // A press is pending and the button is no longer held, so this is its release.
  EndPress(true);
}

}  // namespace

void PointerSystem::Step() {
  PointerState& s = State();
  if (InputCapture::IsCaptured()) {
    // The pressed object still gets OnMouseUp, so it is not left waiting for a release, but no
    // OnMouseUpAsButton.
    if (s.pressing) EndPress(false);
    // Outlives the capture: if it was last seen in frame 4 with the button held and the release
    // comes in frame 7, frames 5 to 7 send nothing and frame 8 is live again.
    s.blocked = Input::RawMouseButton(0);
    return;
  }
  if (s.blocked) {
    if (!Input::RawMouseButton(0)) s.blocked = false;  // its release frame is still blocked
    return;
  }
  ColliderStep();
  if (auto ui = UiStep()) Guarded("UI pointer step", ui);  // a copy: the step may replace itself
}

void PointerSystem::SetUiStep(std::function<void()> step) { UiStep() = std::move(step); }

GameObject* PointerSystem::pressedObject() {
  PointerState& s = State();
  return s.pressing ? s.object.get() : nullptr;
}

void PointerSystem::Reset() { State() = PointerState{}; }

ENGINE_STATIC_RESET(pointer_system, { PointerSystem::Reset(); });

[[maybe_unused]] static const bool kPointerStep = (Engine::SetStep(FrameStep::Pointer,
                                                                   [] {
                                                                     // Must come before Step, which would otherwise read
                                                                     // the edges of the frame before.
                                                                     Input::BeginFrame();
                                                                     PointerSystem::Step();
                                                                   }),
                                                   true);

}  // namespace engine
