// SoapBubble: a soap bubble a sponge leaves on a pane and a rag wipes away (the window, the
// mirror). It rests at its parent's origin with its collider off until the sponge places it:
// then, a moment later, it appears one unit left of where the sponge's probe is by then, grows
// in, and pulses until it is wiped. Each chore's bubble adds its wipe rule (its ToolSurface).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/tool_surface.h"

// What a soap-and-wipe chore hears from its tools: the sponge has left, a bubble is wiped away.
class ISoapSteps {
 public:
  virtual ~ISoapSteps() = default;
  virtual void ActivReg() = 0;
  virtual void AddCount() = 0;
};

class SoapBubble : public engine::Behaviour, public ToolSurface {
 public:
  engine::Ref<engine::Transform> mh_buble;  // the picture; its scale animates
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;  // one picked at random per placing
  engine::AnimationCurve ac_activBuble;      // picture scale while it grows in
  engine::AnimationCurve ac_workBuble;       // the pulse that follows, repeated
  engine::Color _color{1, 1, 1, 1};          // its alpha is the wipe state

  // Back at rest: at the parent's origin, collider off, picture shown, nothing running.
  void StartGame();
  // After delayTime: placed one unit left of the probe as it is then, a fresh picture, opaque,
  // growing in, then pulsing.
  void ActivBuble(engine::Transform* ray, float delayTime);
  void ReloadedScale();
  void EnableCollide();

  // The sponge's step over dirt: a soap puff at the probe (at most one per 0.2 s, left under
  // parent); only with a puff the next bubble is placed (0.3 s later) and counted. The index
  // wraps and the count is held at the number of bubbles. True when a bubble was placed.
  template <class B>
  static bool Soap(std::vector<engine::Ref<B>>& bubbles, Dusts* soaps, engine::Transform* probe,
                   engine::Transform* parent, int& next, int& made);

 protected:
  void SetCollide(bool on);
  // The chore's bubble forgets its wipe state (at rest and when placed again).
  virtual void OnReset() {}
  // Just placed, before it grows in.
  virtual void OnPlaced() {}

 private:
  engine::Routine IEDelay(engine::Ref<engine::Transform> ray, float delayTime);
  engine::Routine IEActivBuble();
  engine::Routine IEWorkBuble();
};

template <class B>
bool SoapBubble::Soap(std::vector<engine::Ref<B>>& bubbles, Dusts* soaps, engine::Transform* probe,
                      engine::Transform* parent, int& next, int& made) {
  const int n = static_cast<int>(bubbles.size());
  const bool placed = soaps && soaps->Show(probe, 0.2f, parent);
  if (placed) {
    if (next < n && bubbles[size_t(next)]) bubbles[size_t(next)]->ActivBuble(probe, 0.3f);
    ++next;
    ++made;
  }
  if (next >= n) next = 0;
  if (made > n) made = n;
  return placed;
}
