// PointerSystem: step 3 of the frame (the frame's Pointer step runs Step, after
// Input::BeginFrame).
//
// Collider calls, to every behaviour of the object (enabled or not) while the object is active:
//   press     the main camera's ray through the pointer meets its nearest collider: that object
//             gets OnMouseDown (a press on nothing starts nothing);
//   held      every later frame, moved or not, on or off the collider: OnMouseDrag;
//   release   OnMouseUpAsButton when the nearest collider under the pointer is still the pressed
//             one, then OnMouseUp.
// A pressed object destroyed mid-drag simply gets nothing more. Then the UI step runs.
// It reads the raw pointer (Input::Raw...): the capture rules below are its own.
//
// Capture (engine/input/input_capture.h): while captured, neither colliders nor the UI step get
// anything. A drag under way when capture begins is ended: its object gets OnMouseUp (never
// OnMouseUpAsButton) in the first step under capture, and nothing after. Every frame of a
// gesture that capture touched stays blocked up to and including its release frame, so a press
// made on an overlay never reaches the game. A UI step should therefore start a press only in a
// frame with Input::GetMouseButtonDown(0) and forget any older one there.
#pragma once
#include <functional>

namespace engine {

class GameObject;

class PointerSystem {
 public:
  static void Step();  // the frame's Pointer step only
  // The UI's click handling, run after the collider calls in every frame not blocked by
  // capture. Kept across Engine::Reset: it is wiring, not game state. nullptr removes it.
  static void SetUiStep(std::function<void()> step);
  static GameObject* pressedObject();  // the object of the press under way, if any
  static void Reset();                 // forget the press under way (Engine::Reset does it)
};

}  // namespace engine
