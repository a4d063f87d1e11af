/*
 * Answers what the groups on an object and its ancestors add up to, for drawing, clicks and
 * raycasts. One upward walk serves all three questions; each passes a visitor that gathers its
 * result, and with no groups the answers are 1 and true.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// Calls visit for each enabled group from g up, until visit returns false or a group ignores
// its parents.
template <class F>
void ForGroupsAbove(const GameObject* g, F&& visit) {
  for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* cg : t->gameObject()->GetComponents<CanvasGroup>()) {
      // A disabled group is passed over entirely, so its ignoreParentGroups doesn't end the walk
      // either.
      if (!cg->enabled()) continue;
      if (!visit(cg)) return;
      stop = stop || cg->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* g) {
  float a = 1;
  ForGroupsAbove(g, [&](CanvasGroup* cg) {
    // Each alpha is clamped before multiplying, so 0.5 inside 0.5 gives 0.25, and a group set to 3
    // can't brighten one set to 0.5.
    a *= std::clamp(cg->alpha, 0.0f, 1.0f);
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* g) {
  bool ok = true;
  // The assignment is also the return value: the first "no" is stored in ok and ends the walk.
  ForGroupsAbove(g, [&](CanvasGroup* cg) { return ok = cg->interactable; });
  return ok;
}

bool CanvasGroup::AllowsRaycast(const GameObject* g) {
  bool ok = true;
  ForGroupsAbove(g, [&](CanvasGroup* cg) { return ok = cg->blocksRaycasts; });
  return ok;
}

ENGINE_COMPONENT(CanvasGroup, alpha, interactable, blocksRaycasts, ignoreParentGroups);

}  // namespace engine
