// C_BorderAuto: puts its object at the left or right edge of the screen (world x only), so
// side-docked props sit at the edge on any aspect ratio.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/layout_element.h"

class C_BorderAuto : public engine::Behaviour {
 public:
  engine::TextAnchor me_position = engine::TextAnchor::UpperLeft;  // MiddleLeft or MiddleRight act

  void StartGame();
};
