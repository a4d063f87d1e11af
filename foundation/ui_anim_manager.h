// UIAnimManager: on the root canvas; gives panels their off-screen positions and holds the
// shared lists of screens and popups. The newest instance wins.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "foundation/ui_anim.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class UIAnimManager : public engine::Behaviour {
 public:
  static engine::Ref<UIAnimManager> instance;
  static engine::Ref<engine::Transform> RootTransform;
  static engine::Ref<engine::RectTransform> RootRectTransform;
  // Panels that have shown as a screen or popup, for the whole run. Weak entries: a destroyed
  // panel drops out instead of blocking the panels after it.
  static std::vector<engine::Ref<UIAnim>> ScreenList;
  static std::vector<engine::Ref<UIAnim>> PopupList;

  // The anchored position that puts rectTransform at that place of the root rectangle.
  static engine::vec2 GetPosBy(engine::RectTransform* rectTransform, MovePosition position);

  void Awake() override;

 private:
  static void TakeRoot(UIAnimManager* from);
};
