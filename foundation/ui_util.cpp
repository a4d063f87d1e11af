/*
 * Raycasts the UI at the current mouse position and looks for a hit on engine::kUILayer.
 */
#include "foundation/ui_util.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

bool UI_Util::IsPointerOverUIElement() {
  for (const engine::UIHit& hit : engine::EventSystem::RaycastUI(engine::Input::mousePosition()))
    if (hit.layer == engine::kUILayer) return true;
  return false;
}
