/*
 * Runs the shared press animation on the Button cached at Awake; Closed passes it a callback that
 * hides the panel.
 */
#include "house/button_click.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"

void ButtonClick::Awake() { btn = GetComponent<engine::Button>(); }

void ButtonClick::OnClicked() { GameUtil::ButtonDoScale(btn.get(), {}, 0.2f); }

void ButtonClick::Closed() {
  // Captured as a Ref so the callback can tell whether the panel still exists.
  engine::Ref<engine::GameObject> target = panel;
  GameUtil::ButtonDoScale(
      btn.get(),
      [target] {
        if (target) target->SetActive(false);
      },
      0.2f);
}

void UICam::Awake() {
  engine::vec3 p = transform()->position();
  p.x = 0;
  transform()->SetPosition(p);
}

ENGINE_COMPONENT(ButtonClick, panel);
ENGINE_METHODS(ButtonClick, OnClicked, Closed);
ENGINE_COMPONENT(UICam);
