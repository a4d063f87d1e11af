/*
 * Marks a tab as open or closed by swapping its button's sprite; without a button nothing happens.
 */
#include "house/dessing_tab.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

void DessingTab::On(bool isOn) {
  if (!button) return;
  if (engine::Image* img = button->image()) img->SetSprite(isOn ? onSp : offSp);
}

ENGINE_COMPONENT(DessingTab, dessingType, button, onSp, offSp);
