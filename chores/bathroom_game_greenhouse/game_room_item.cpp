/*
 * Drives the shadow's scale and visibility by tweens; without a shadow set, each method does
 * nothing. ShrinkShadow and GrowShadow work from the scale KeepShadow stored, so it belongs before
 * them.
 */
#include "chores/bathroom_game_greenhouse/game_room_item.h"

#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

void ShadowedItem::KeepShadow() {
  if (!shadown) return;
  shadown->gameObject()->SetActive(true);
  startLocalScaleShadown = shadown->localScale();
}

void ShadowedItem::ShrinkShadow() {
  if (!shadown) return;
  engine::DOKill(shadown.get());
  // The callback holds its own reference and tests it, as the shadow may be gone 0.4 s later.
  engine::Ref<engine::Transform> s = shadown;
  const engine::vec3 to(0.2f, 0.2f, startLocalScaleShadown.z);
  engine::DOScale(shadown.get(), to, 0.4f).OnComplete([s] {
    if (s) s->gameObject()->SetActive(false);
  });
}

void ShadowedItem::GrowShadow() {
  if (!shadown) return;
  // Stops a shrink still under way, which would drive the same scale.
  engine::DOKill(shadown.get());
  engine::DOScale(shadown.get(), startLocalScaleShadown, 0.2f);
  shadown->gameObject()->SetActive(true);
}

void ShadowedItem::HideShadow() {
  if (!shadown) return;
  engine::DOKill(shadown.get());
  shadown->gameObject()->SetActive(false);
}

ENGINE_DERIVED_COMPONENT(ShadowedItem, ItemMove, shadown);
