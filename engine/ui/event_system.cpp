/*
 * Finds the UI under a screen point and turns the pointer's state into down, drag, up and click
 * calls on a Selectable. ProcessPointer is installed as the pointer system's UI step; the
 * Selectable it finds on button down is remembered in PressState and receives the rest of the
 * gesture, wherever the pointer goes. RaycastUI lists hits from the topmost down, the reverse of
 * drawing order, and SelectableAt and IsPointerOverUI build on it. Handlers run through
 * GuardedDescribed, which is given a description of the call alongside it.
 */
#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/input/input.h"
#include "engine/input/pointer_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

struct PressState {
  Ref<Selectable> pressed;
  // Where the last down or drag was delivered; an unmoved pointer sends no further OnDrag.
  vec2 last{0};
  bool hooked = false;  // the UI step reinstalled for this engine
};
PressState& State() {
  static PressState s;
  return s;
}

void InstallUiStep() {
  PointerSystem::SetUiStep([] { EventSystem::ProcessPointer(); });
}
// The constant exists for its initialiser, which installs the step during static initialisation;
// the next one does the same for layout.
[[maybe_unused]] const bool kInstalled = (InstallUiStep(), true);
[[maybe_unused]] const bool kLayoutStep =
    (Engine::SetStep(FrameStep::UiLayout, [] { LayoutRebuilder::Flush(); }), true);

}  // namespace

// Clearing the state also clears hooked, so the next canvas to be enabled installs the step again.
ENGINE_STATIC_RESET(ui_event_system, { State() = PressState{}; });

namespace ui_detail {
// The first canvas of each engine installs the UI step again (a test may have swapped it for
// its own).
void EnsureFrameHook() {
  if (State().hooked) return;
  State().hooked = true;
  InstallUiStep();
}
}  // namespace ui_detail

std::vector<UIHit> EventSystem::RaycastUI(vec2 point) {
  LayoutRebuilder::Flush();
  std::vector<UIHit> hits;
  std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    std::vector<Graphic*> graphics = (*c)->GraphicsInDrawOrder();
    // Backwards, so later-drawn graphics are hit first. The index i goes into the hit as its
    // depth: of three graphics, the top one carries 2.
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
      Graphic* g = graphics[i];
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (!g->rectTransform()->ContainsScreenPoint(point)) continue;
      if (!CanvasGroup::AllowsRaycast(g->gameObject())) continue;
      hits.push_back({g->gameObject(), g->gameObject()->layer, i, (*c)->sortingOrder, g});
    }
  }
  return hits;
}

bool EventSystem::IsPointerOverUI() { return !RaycastUI(Input::mousePosition()).empty(); }

// Only the topmost hit counts. From it the search climbs the parents, so a label inside a button
// finds the button, while a graphic with no active Selectable on or above it blocks whatever lies
// beneath.
Selectable* EventSystem::SelectableAt(vec2 point) {
  std::vector<UIHit> hits = RaycastUI(point);
  if (hits.empty()) return nullptr;
  for (Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

Selectable* EventSystem::pressed() { return State().pressed.get(); }

void EventSystem::ProcessPointer() {
  PressState& s = State();
  vec2 p = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    // A new gesture: whatever an earlier one left behind (say, a release the UI never saw
    // because an overlay held the pointer) is forgotten.
    s.pressed.Reset();
    Selectable* target = SelectableAt(p);
    // Nothing is remembered for a press outside any Selectable, so its drags and release are
    // ignored, even if the pointer later moves onto one.
    if (!target) return;
    s.pressed = target;
    s.last = p;
    GuardedDescribed([target] { return target->DebugName() + " OnPointerDown"; },
                     [target, p] { target->OnPointerDown(p); });
    return;
  }
  Selectable* target = s.pressed.get();
  if (!target) return;
  if (Input::GetMouseButton(0)) {
    if (p == s.last) return;
    s.last = p;
    GuardedDescribed([target] { return target->DebugName() + " OnDrag"; },
                     [target, p] { target->OnDrag(p); });
    return;
  }
  if (!Input::GetMouseButtonUp(0)) return;
  // Cleared before the handlers run, so pressed() is already null inside OnPointerUp and
  // OnPointerClick.
  s.pressed.Reset();
  Ref<Selectable> keep(target);
  GuardedDescribed([target] { return target->DebugName() + " OnPointerUp"; },
                   [target, p] { target->OnPointerUp(p); });
  // OnPointerUp may destroy the target, so keep is tested before target is used again. The point
  // is then looked up afresh: releasing off the button it pressed gives OnPointerUp but no click.
  if (!keep || SelectableAt(p) != target) return;
  GuardedDescribed([target] { return target->DebugName() + " click"; },
                   [target] { target->OnPointerClick(); });
}

}  // namespace engine
