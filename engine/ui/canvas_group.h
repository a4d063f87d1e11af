// CanvasGroup: alpha, interactivity and raycast blocking for a whole UI subtree. Effects
// multiply (alpha) or combine (any "no" wins) down the hierarchy; a group with
// ignoreParentGroups stops the groups above it from counting.
#pragma once
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;             // multiplies the drawn alpha of every graphic below
  bool interactable = true;    // false: selectables below take no clicks
  bool blocksRaycasts = true;  // false: graphics below are not hit by UI raycasts
  bool ignoreParentGroups = false;

  // Over the enabled groups from g up (stopping after one that ignores its parents).
  static float EffectiveAlpha(const GameObject* g);
  static bool AllowsInteraction(const GameObject* g);
  static bool AllowsRaycast(const GameObject* g);
};

}  // namespace engine
