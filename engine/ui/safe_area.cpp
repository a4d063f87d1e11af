/*
 * Holds a registry of enabled safe-area components and anchors each one's rectangle to the free
 * part of the screen. OnEnable registers the component and marks the layout stale, ApplySafeAreas
 * later calls Apply on each registered one, and OnDisable and the destructor both take it out
 * again.
 */
#include "engine/ui/safe_area.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace ui_detail {
Registry<SafeArea>& SafeAreas() {
  static Registry<SafeArea> r;
  return r;
}
void ApplySafeAreas() {
  // Loops over a copy, so an Add or Remove during an Apply cannot invalidate the iteration.
  std::vector<SafeArea*> list = SafeAreas().items();
  for (SafeArea* a : list) a->Apply();
}
}  // namespace ui_detail

ENGINE_STATIC_RESET(ui_safe_areas, { ui_detail::SafeAreas().Clear(); });

SafeArea::~SafeArea() { ui_detail::SafeAreas().Remove(this); }

void SafeArea::OnEnable() {
  ui_detail::SyncNew(rectTransform());
  ui_detail::SafeAreas().Add(this);
  ui_detail::MarkStale();  // the next flush fits it
}

void SafeArea::OnDisable() { ui_detail::SafeAreas().Remove(this); }

RectTransform* SafeArea::rectTransform() const {
  return gameObject()->UseTransform<RectTransform>();
}

void SafeArea::Apply() {
  RectTransform* rt = rectTransform();
  RectTransform* parent = rt->parentRect();
  if (!parent) return;
  // The parent's corners are in screen pixels, as is the safe area.
  vec3 corners[4];
  parent->GetWorldCorners(corners);
  vec2 min(corners[0]), size = vec2(corners[2]) - vec2(corners[0]);
  if (size.x <= 0 || size.y <= 0) return;
  const Rect& safe = Screen::safeArea;
  // Anchors are fractions of the parent: with a 1000 x 2000 parent at the origin and a full-width
  // safe area from y 100 to 1900, they become (0, 0.05) and (1, 0.95).
  vec2 amin = (vec2(safe.xMin(), safe.yMin()) - min) / size;
  vec2 amax = (vec2(safe.xMax(), safe.yMax()) - min) / size;
  rt->SetPlacement(amin, amax, vec2(0), vec2(0));
}

ENGINE_COMPONENT(SafeArea);

}  // namespace engine
