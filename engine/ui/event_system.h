// EventSystem: the UI side of the pointer. Raycasts find the graphics under a screen point;
// the frame's UI step (after the collider calls) turns presses and releases into clicks.
//
//   hit      an enabled Graphic with raycastTarget on an active object of an enabled canvas,
//            whose rectangle holds the point, with no canvas group above it blocking raycasts;
//   order    topmost first: canvases by sortingOrder (then hierarchy), within a canvas later in
//            the hierarchy first (later siblings draw on top);
//   press    the topmost hit's nearest enabled Selectable at or above it takes the press (a hit
//            that is not part of a control takes it for nobody);
//   click    the release finds the same selectable under the pointer, and it is still active
//            and interactable: Button.onClick, a Toggle flips;
//   drag     while held, a pressed Slider follows the pointer whenever it moves.
// UI does not block collider callbacks; the game asks IsPointerOverUI itself.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Graphic;
class Selectable;

struct UIHit {
  GameObject* gameObject = nullptr;  // the hit graphic's object
  int layer = 0;                     // its layer
  int depth = 0;                     // draw position within its canvas (higher is on top)
  int sortingOrder = 0;              // its canvas's
  Graphic* graphic = nullptr;
};

class EventSystem {
 public:
  static std::vector<UIHit> RaycastUI(vec2 screenPoint);
  static bool IsPointerOverUI();  // any hit at the pointer's position
  // The selectable that owns the topmost hit at a point, or null.
  static Selectable* SelectableAt(vec2 screenPoint);
  static Selectable* pressed();  // the press under way, if any
  // The frame's UI step: PointerSystem runs it after the collider calls.
  static void ProcessPointer();
};

}  // namespace engine
