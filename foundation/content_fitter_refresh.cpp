/*
 * Watches a text for layout changes and answers each one by laying out the whole rectangle tree
 * below this object. Awake finds the root rectangle, Start subscribes to the text, and OnDestroy
 * drops the subscription. Enabling the object also triggers a refresh, so the layout does not
 * depend on the text changing first.
 */
#include "foundation/content_fitter_refresh.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/layout.h"

void ContentFitterRefresh::Awake() {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
}

void ContentFitterRefresh::Start() {
  try {
    if (!contentText) throw std::runtime_error("no content text to watch");
    engine::Ref<ContentFitterRefresh> self = this;
    callbackId_ = contentText->RegisterDirtyLayoutCallback([self] {
      if (self) self->RefreshContentFitters();
    });
    // Remembers the text that issued the id, since contentText is public and may be pointed at
    // another one later.
    registeredOn_ = contentText;
  } catch (const std::exception& e) {
    engine::Log::Exception("ContentFitterRefresh " + gameObject()->name + ": " + e.what());
  }
}

void ContentFitterRefresh::OnDestroy() {
  try {
    if (!contentText) throw std::runtime_error("no content text to stop watching");
    if (registeredOn_ && callbackId_) registeredOn_->UnregisterDirtyLayoutCallback(callbackId_);
  } catch (const std::exception& e) {
    engine::Log::Exception("ContentFitterRefresh " + gameObject()->name + ": " + e.what());
  }
  callbackId_ = 0;
}

void ContentFitterRefresh::OnEnable() { RefreshContentFitters(); }

void ContentFitterRefresh::RefreshContentFitters() {
  // A dirty callback raised by the layout work below comes back here and stops, instead of
  // recursing.
  if (!rectTransform || refreshing_) return;
  refreshing_ = true;
  RefreshContentFitter(rectTransform.get());
  refreshing_ = false;
}

void ContentFitterRefresh::RefreshContentFitter(engine::RectTransform* rect) {
  if (!rect || !rect->gameObject()->activeSelf()) return;
  std::vector<engine::Transform*> children = rect->children();
  // Children go first because a parent's size is computed from theirs. A child without a
  // RectTransform arrives as null and returns at once.
  for (engine::Transform* c : children)
    RefreshContentFitter(dynamic_cast<engine::RectTransform*>(c));
  if (auto* group = rect->gameObject()->GetComponent<engine::LayoutGroup>()) {
    // The group works from the children it collected last; collect them afresh first.
    group->CalculateLayoutInputHorizontal();
    // Widths are applied before heights are calculated, as the height of wrapped text depends on
    // its width.
    group->SetLayoutHorizontal();
    group->CalculateLayoutInputVertical();
    group->SetLayoutVertical();
  }
  if (rect->gameObject()->GetComponent<engine::ContentSizeFitter>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

ENGINE_COMPONENT(ContentFitterRefresh, contentText);
ENGINE_METHODS(ContentFitterRefresh, RefreshContentFitters);
