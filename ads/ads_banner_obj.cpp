/*
 * Checks the parent's size after every frame's updates and, when it has changed, resizes the strip
 * and writes its height to the shared ads settings. The last size measured is kept in
 * parentSizeDelta, so an unchanged parent costs only a comparison.
 */
#include "ads/ads_banner_obj.h"

#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

void AdsBannerObj::Awake() {
  if (!aspectRatioFitter) aspectRatioFitter = GetComponent<engine::AspectRatioFitter>();
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
}

void AdsBannerObj::CheckRatio() {
  // Looked up here rather than in Awake, so a parent not found yet is tried again next frame.
  if (!parent && aspectRatioFitter && rectTransform) parent = rectTransform->parentRect();
  if (!parent || !rectTransform) return;
  const engine::vec2 size = parent->sizeDelta();
  const engine::vec2 d = size - parentSizeDelta;
  if (d.x * d.x + d.y * d.y < 1e-10f) return;
  // A strip without a ratio has no height to give.
  if (!(defaultAspectRatio > 0) || !(defaultScreenWidth > 0)) return;
  // Stored only once the settings are usable, so a strip with a bad ratio is measured when that is
  // put right.
  parentSizeDelta = size;
  const float side = size.x < size.y ? size.x : size.y;
  aspectRatio = side / defaultScreenWidth;
  // For a 1080x1920 parent and a ratio of 6.8 the side is 1080 and the height about 158.8,
  // published as 158.
  const float height = side / defaultAspectRatio;
  rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, side);
  rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
  const int area = static_cast<int>(height);
  AdsManager::SettingsAds().customSafeBannerArea = area;
  if (isDebug)
    engine::Log::Info("customSafeBannerArea Changed: " + std::to_string(area) +
                      " aspectRatio: " + ads_text::Fixed(aspectRatio, 3));
}

void AdsBannerObj::SetActive(bool active) { gameObject()->SetActive(active); }

ENGINE_COMPONENT(AdsBannerObj, aspectRatioFitter, rectTransform, parent, defaultScreenWidth,
                 defaultAspectRatio, aspectRatio, parentSizeDelta, isDebug);
