/*
 * Keeps a UI rectangle's anchors in step with the banner. Awake records the laid-out anchors and
 * enters the area in the shared AdsManager::AdsBannerAreaList, and OnDestroy takes it out again.
 * Awake has to run before SetArea, which works from those recorded values.
 */
#include "ads/ads_banner_area.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

bool AdsBannerArea::FindRect() {
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
  return static_cast<bool>(rectTransform);
}

void AdsBannerArea::Awake() {
  if (FindRect()) {
    anchorMin = rectTransform->anchorMin();
    anchorMax = rectTransform->anchorMax();
  }
  AdsManager::AdsBannerAreaList.push_back(engine::Ref<AdsBannerArea>(this));
}

void AdsBannerArea::OnEnable() { StartRoutine(AdsManager::UpdateBannerArea()); }

void AdsBannerArea::OnDestroy() {
  auto& list = AdsManager::AdsBannerAreaList;
  std::erase_if(list, [this](const engine::Ref<AdsBannerArea>& a) { return a.get() == this; });
}

void AdsBannerArea::SetArea(float newAnchor, BannerPos bannerPos) {
  if (AdsManager::SettingsAds().useBanner == AdMediation::NONE) return;
  if (!FindRect()) {
    engine::Log::Error(gameObject()->name + " AdsBannerArea rectTransform NULL");
    return;
  }
  switch (bannerPos) {
    case BannerPos::BottomCenter:
      // The shift is added to the recorded anchor, not the current one, so repeated calls do not
      // add up: from 0, a share of 0.1 gives 0.1 however often it is set.
      rectTransform->SetAnchorMin({anchorMin.x, anchorMin.y + newAnchor});
      break;
    case BannerPos::TopCenter:
      rectTransform->SetAnchorMax({anchorMax.x, anchorMax.y - newAnchor});
      break;
    default:
      rectTransform->SetAnchorMin(anchorMin);
      rectTransform->SetAnchorMax(anchorMax);
      break;
  }
}

ENGINE_COMPONENT(AdsBannerArea, rectTransform);
