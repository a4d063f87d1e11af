/*
 * Finds the surface on an object and turns a fading level into progress from 0 to 1.
 */
#include "house/toolkit/tool_surface.h"

#include <algorithm>

#include "engine/core/game_object.h"

ToolSurface* ToolSurface::Of(const engine::GameObject* g) {
  return g ? g->GetComponent<ToolSurface>() : nullptr;
}

float FadeProgress(float level, float cleanBelow) {
  if (level < cleanBelow) return 1;
  // With cleanBelow 0.2, level 0.6 gives 0.4 / 0.8 = 0.5; a level above 1 is clamped to 0.
  return std::clamp((1 - level) / (1 - cleanBelow), 0.0f, 1.0f);
}
