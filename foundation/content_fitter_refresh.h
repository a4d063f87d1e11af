// ContentFitterRefresh: when a text changes, nested layout groups and size fitters under this
// rectangle are laid out again at once, children before parents.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class ContentFitterRefresh : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> contentText;  // may be absent
  engine::Ref<engine::RectTransform> rectTransform;

  void RefreshContentFitters();
  void RefreshContentFitter(engine::RectTransform* rect);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Text> registeredOn_;
  int callbackId_ = 0;
  bool refreshing_ = false;  // laying out moves rectangles, which may mark the text dirty again
};
