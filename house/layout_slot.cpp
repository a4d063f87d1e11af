/*
 * Copies the layout template under this object on waking; with no template it logs an error and
 * instance() stays null.
 */
#include "house/layout_slot.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

void LayoutSlot::Awake() {
  if (!layout) {
    engine::Log::Error("LayoutSlot " + gameObject()->name + ": no layout");
    return;
  }
  instance_ = engine::Instantiate(layout.get(), transform(), false);
}

ENGINE_COMPONENT(LayoutSlot, layout);
