#include "engine/input/input.h"

#include <deque>

namespace engine {
namespace {
vec2 g_pos{0};
bool g_reported = false;        // the platform's last word on the button
std::deque<bool> g_transitions;  // presses (true) and releases not yet seen by a frame
bool g_held = false, g_down = false, g_up = false;
}  // namespace

vec2 Input::mousePosition() { return g_pos; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && g_down; }
bool Input::GetMouseButton(int b) { return b == 0 && g_held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && g_up; }
int Input::touchCount() { return g_held || g_up ? 1 : 0; }

void Input::SetPointer(vec2 screen, bool down) {
  g_pos = screen;
  if (down != g_reported) g_transitions.push_back(down);
  g_reported = down;
}

// One edge per frame, so a press and release between two frames is still seen as both.
void Input::BeginFrame() {
  g_down = g_up = false;
  if (g_transitions.empty()) return;
  bool press = g_transitions.front();
  g_transitions.pop_front();
  if (press && !g_held) g_down = g_held = true;
  else if (!press && g_held) {
    g_up = true;
    g_held = false;
  }
}

void Input::Reset() {
  g_pos = vec2(0);
  g_reported = g_held = g_down = g_up = false;
  g_transitions.clear();
}

}  // namespace engine
