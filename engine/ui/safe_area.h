// SafeArea: keeps its rectangle over the part of the screen that Screen::safeArea leaves free
// (notches, rounded corners, system bars), by anchoring it to that part of its parent. Follows
// the screen at every flush.
#pragma once
#include "engine/core/component.h"

namespace engine {

class RectTransform;

class SafeArea : public Behaviour {
 public:
  ~SafeArea() override;
  void OnEnable() override;
  void OnDisable() override;

  // Fits the rectangle now: anchors at the safe area's corners in the parent rectangle, no
  // offsets. Nothing without a parent rectangle of some size.
  void Apply();
  RectTransform* rectTransform() const;
};

}  // namespace engine
