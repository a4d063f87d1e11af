// Input: the primary pointer (the mouse, or the first touch), readable by any component.
// Platforms feed it; the frame's pointer step turns it into collider and UI callbacks.
//
// While an engine overlay captures the pointer (input_capture.h), the game's reads see an idle
// pointer: no press, hold or release, no touch. Like the pointer step, they stay idle for every
// frame of a gesture that capture touched, up to and including its release frame, so a tap on
// a test ad never reaches the game. The position is not hidden. The overlays themselves and the
// pointer step read the Raw getters, which capture never blocks.
#pragma once
#include "engine/core/math.h"

namespace engine {

class Input {
 public:
  static vec2 mousePosition();            // screen pixels, origin bottom-left
  static bool GetMouseButtonDown(int b);  // pressed this frame (button 0 only)
  static bool GetMouseButton(int b);      // held
  static bool GetMouseButtonUp(int b);    // released this frame
  static int touchCount();
  static bool Blocked();  // the game's reads are idle now (capture)

  // The pointer as it is, whatever captures it: engine overlays and the pointer step.
  static bool RawMouseButtonDown(int b);
  static bool RawMouseButton(int b);
  static bool RawMouseButtonUp(int b);
  static int RawTouchCount();

  // Platform side: the pointer's state as it is now; BeginFrame derives the edges.
  static void SetPointer(vec2 screen, bool down);
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
