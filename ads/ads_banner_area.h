// AdsBannerArea: a UI rectangle kept clear of the banner. Its banner-side anchor moves by the
// banner's share of the canvas height; other positions put back the anchors it was made with.
#pragma once
#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

class AdsBannerArea : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;  // the object's own when not linked
  engine::vec2 anchorMin{0, 0};                      // as recorded when created
  engine::vec2 anchorMax{1, 1};

  void SetArea(float newAnchor, BannerPos bannerPos);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool FindRect();
};
