/*
 * Awake takes the rectangle and its offsets and OnEnable writes those values back, undoing changes
 * made in between; without a RectTransform both do nothing.
 */
#include "ads/ads_banner_area_custom.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

void AdsBannerAreaCustom::Awake() {
  rectTransform = GetComponent<engine::RectTransform>();
  if (!rectTransform) return;
  offsetMin = rectTransform->offsetMin();
  offsetMax = rectTransform->offsetMax();
}

void AdsBannerAreaCustom::OnEnable() {
  if (!rectTransform) return;
  rectTransform->SetOffsetMin(offsetMin);
  rectTransform->SetOffsetMax(offsetMax);
}

ENGINE_COMPONENT(AdsBannerAreaCustom, rectTransform, offsetMin, offsetMax);
