/*
 * Sizes a fill sprite to a fraction of the size it had in Awake, at once or through a tween.
 */
#include "house/toolkit/process_bar.h"

#include <algorithm>

#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

void ProcessBar::Awake() {
  if (fillSp) firstSize = vertical ? fillSp->size.y : fillSp->size.x;
}

void ProcessBar::SetSize(float value) {
  if (!fillSp) return;
  if (vertical)
    fillSp->size.y = value;
  else
    fillSp->size.x = value;
}

void ProcessBar::Fill(float toValue, bool anim) {
  // With firstSize 4, a toValue of 0.5 gives 2 and 1.5 gives 4.
  const float target = std::min(toValue, 1.0f) * firstSize;
  if (!(target > sizeInput) || !fillSp) return;
  if (!anim) {
    SetSize(target);
    return;
  }
  // Finishing the old tween lets the new one start from its end size; SetTarget below is what lets
  // this call find it.
  engine::Tweens::Kill(fillSp.get(), true);
  engine::Ref<ProcessBar> self = this;
  engine::Tweens::To(
      [self] {
        if (!self || !self->fillSp) return 0.0f;
        return self->vertical ? self->fillSp->size.y : self->fillSp->size.x;
      },
      [self](float v) {
        if (self) self->SetSize(v);
      },
      target, 0.15f)
      .SetTarget(fillSp.get());
}

ENGINE_COMPONENT(ProcessBar, fillSp, vertical, sizeInput);
