// ProcessBar: a sprite progress bar; the fill sprite's width (height when vertical) is the
// progress. The layout holds the bar full: that size is the whole.
#pragma once
#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"

class ProcessBar : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> fillSp;  // sliced draw mode
  bool vertical = false;
  float sizeInput = 0;  // fills at or below this size are ignored
  float firstSize = 0;  // the full size, taken when the object is made

  void Awake() override;
  void SetSize(float value);
  // To min(toValue, 1) of the full size; with anim over 0.15 s. A smaller fraction shrinks.
  void Fill(float toValue, bool anim);
};
