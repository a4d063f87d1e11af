// InputCapture: an engine overlay (a test ad, an SDK dialog) takes the pointer for itself.
// While any owner holds it, the frame's pointer step gives nothing to colliders or to the UI.
// Owners are counted separately: one overlay releasing never frees another's capture.
// Engine::Reset clears every capture.
#pragma once

namespace engine {

class InputCapture {
 public:
  static void Set(const void* owner);      // owner starts capturing (again: no effect)
  static void Release(const void* owner);  // owner stops; other owners keep theirs
  static bool IsCaptured();                // some owner holds the pointer
  static bool IsCapturedBy(const void* owner);
  static void Reset();  // no owner at all
};

}  // namespace engine
