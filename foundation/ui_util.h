// UI_Util: whether a touch lands on the UI, for world objects that ignore such touches.
#pragma once

class UI_Util {
 public:
  // True when any UI element under the pointer is on the "UI" layer.
  static bool IsPointerOverUIElement();
};
