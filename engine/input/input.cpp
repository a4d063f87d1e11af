#include "engine/input/input.h"

#include <cmath>
#include <deque>

#include "engine/input/input_capture.h"

namespace engine {
namespace {
vec2 g_pos{0};
bool g_reported = false;         // the platform's last word on the button
std::deque<bool> g_transitions;  // presses (true) and releases not yet seen by a frame
bool g_held = false, g_down = false, g_up = false;
bool g_gestureBlocked = false;  // capture touched the gesture under way (or just released)

// A gesture that capture touches stays the overlay's to its end, even after capture ends.
void MarkIfCaptured() {
  if (InputCapture::IsCaptured() && (g_held || g_up)) g_gestureBlocked = true;
}
}  // namespace

vec2 Input::mousePosition() { return g_pos; }

bool Input::Blocked() {
  MarkIfCaptured();
  return g_gestureBlocked || InputCapture::IsCaptured();
}

bool Input::GetMouseButtonDown(int b) { return !Blocked() && RawMouseButtonDown(b); }
bool Input::GetMouseButton(int b) { return !Blocked() && RawMouseButton(b); }
bool Input::GetMouseButtonUp(int b) { return !Blocked() && RawMouseButtonUp(b); }
int Input::touchCount() { return Blocked() ? 0 : RawTouchCount(); }

bool Input::RawMouseButtonDown(int b) { return b == 0 && g_down; }
bool Input::RawMouseButton(int b) { return b == 0 && g_held; }
bool Input::RawMouseButtonUp(int b) { return b == 0 && g_up; }
int Input::RawTouchCount() { return g_held || g_up ? 1 : 0; }

void Input::SetPointer(vec2 screen, bool down) {
  // A position on no screen (NaN, infinite) would carry what is dragged off for good; the
  // press or release still counts, where the pointer was.
  if (std::isfinite(screen.x) && std::isfinite(screen.y)) g_pos = screen;
  if (down != g_reported) g_transitions.push_back(down);
  g_reported = down;
}

// One edge per frame, so a press and release between two frames is still seen as both.
void Input::BeginFrame() {
  MarkIfCaptured();  // capture that began after the last read of the frame before
  g_down = g_up = false;
  if (!g_transitions.empty()) {
    bool press = g_transitions.front();
    g_transitions.pop_front();
    if (press && !g_held) {
      g_down = g_held = true;
    } else if (!press && g_held) {
      g_up = true;
      g_held = false;
    }
  }
  if (g_down || (!g_held && !g_up)) g_gestureBlocked = false;  // a new gesture, or none
  MarkIfCaptured();
}

void Input::Reset() {
  g_pos = vec2(0);
  g_reported = g_held = g_down = g_up = g_gestureBlocked = false;
  g_transitions.clear();
}

}  // namespace engine
