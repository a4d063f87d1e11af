/*
 * Derives a panel's start and end positions from the size of the root rectangle and the panel's
 * own size and pivot. The manager that wakes last becomes the instance and destroys the former
 * one's object, but Awake takes new root references only when one is missing. GetPosBy fetches the
 * root again if it has gone, and turns a missing rectangle into a logged error and a zero
 * position.
 */
#include "foundation/ui_anim_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

using engine::vec2;

engine::Ref<UIAnimManager> UIAnimManager::instance;
engine::Ref<engine::Transform> UIAnimManager::RootTransform;
engine::Ref<engine::RectTransform> UIAnimManager::RootRectTransform;
std::vector<engine::Ref<UIAnim>> UIAnimManager::ScreenList;
std::vector<engine::Ref<UIAnim>> UIAnimManager::PopupList;

ENGINE_STATIC_RESET(UIAnimManager, {
  UIAnimManager::instance.Reset();
  UIAnimManager::RootTransform.Reset();
  UIAnimManager::RootRectTransform.Reset();
  UIAnimManager::ScreenList.clear();
  UIAnimManager::PopupList.clear();
});

void UIAnimManager::TakeRoot(UIAnimManager* from) {
  // With no manager the references stay as they are, so GetPosBy must still cope with a null root.
  if (!from) return;
  RootTransform = from->transform();
  RootRectTransform = dynamic_cast<engine::RectTransform*>(from->transform());
}

void UIAnimManager::Awake() {
  if (instance && instance.get() != this) engine::Destroy(instance->gameObject());
  instance = this;
  if (!RootTransform || !RootRectTransform) TakeRoot(this);
}

vec2 UIAnimManager::GetPosBy(engine::RectTransform* r, MovePosition position) {
  if (!RootRectTransform) TakeRoot(instance.get());
  engine::RectTransform* root = RootRectTransform.get();
  std::string name = r ? r->gameObject()->name : "";
  try {
    // Answered before the null checks, as it needs no panel rectangle.
    if (position == MovePosition::ParentPosition) return root ? root->anchoredPosition() : vec2(0);
    // Values outside the enum are turned away here, so default in the switch below stands for
    // LeftScreenEdge alone.
    if (position < MovePosition::ParentPosition || position > MovePosition::LeftScreenEdge) {
      engine::Log::Warning(
          "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default "
          "setting!");
      return vec2(0);
    }
    if (!r) throw std::runtime_error("the panel has no rectangle");
    if (!root) throw std::runtime_error("there is no root rectangle (no UIAnimManager)");
    engine::Rect outer = root->rect();
    engine::Rect own = r->rect();
    vec2 pivot = r->pivot();
    switch (position) {
      case MovePosition::TopScreenEdge:
        // With a root 1000 high, a panel 200 high and pivot.y 0.5, y is 500 + 100 = 600.
        return {0, outer.height / 2 + own.height * pivot.y};
      case MovePosition::BottomScreenEdge:
        return {0, -(outer.height / 2 + own.height * pivot.y)};
      case MovePosition::RightScreenEdge:
        return {outer.width / 2 + own.width * pivot.x, 0};
      default:
        return {-(outer.width / 2 + own.width * pivot.x), 0};
    }
  } catch (const std::exception& e) {
    engine::Log::Error("[UIAnimaion] GetPosition: " + name + " " + e.what() +
                       "\n  at UIAnimManager::GetPosBy");
    return vec2(0);
  }
}

ENGINE_COMPONENT(UIAnimManager);
