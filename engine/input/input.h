// Input: the primary pointer (the mouse, or the first touch), readable by any component.
// Platforms feed it; the frame's pointer step turns it into collider and UI callbacks.
#pragma once
#include "engine/core/math.h"

namespace engine {

class Input {
 public:
  static vec2 mousePosition();           // screen pixels, origin bottom-left
  static bool GetMouseButtonDown(int b);  // pressed this frame (button 0 only)
  static bool GetMouseButton(int b);      // held
  static bool GetMouseButtonUp(int b);    // released this frame
  static int touchCount();

  // Platform side: the pointer's state as it is now; BeginFrame derives the edges.
  static void SetPointer(vec2 screen, bool down);
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
