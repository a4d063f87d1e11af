// DressingItemView: one cell of the dressing room's page: an item with its pick, buy (stars),
// unlock-by-video, take-off and try-on buttons, or an empty cell.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/dressing_data.h"

class DressingItemView : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> hasItem;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::RectTransform> tick;
  engine::Ref<engine::Button> previewBtn;
  engine::Ref<engine::Button> pickBtn;
  engine::Ref<engine::Button> starBtn;
  engine::SpriteRef starDisableSp, starEnableSp;
  engine::Ref<engine::Text> starAmountTxt;
  engine::Ref<engine::RectTransform> noItem;
  engine::Ref<engine::Button> watchBtn;
  engine::Ref<engine::Button> removeBtn;
  std::shared_ptr<DressingData> data;  // none for an empty cell

  void Setup(std::shared_ptr<DressingData> dressingData, bool viewAd);
  void Restart(bool viewAd) { Setup(data, viewAd); }
  static void Fade(engine::Transform* tf);  // pop-in from nothing
  void SetPreview(std::function<void()> preview);

  void Awake() override;

 private:
  void OnPick(const std::shared_ptr<DressingData>& item);
  void OnStar(const std::shared_ptr<DressingData>& item);
  void OnWatch(const std::shared_ptr<DressingData>& item);
  void OnRemove(const std::shared_ptr<DressingData>& item);
  void Picked(const std::shared_ptr<DressingData>& item);
  std::function<void()> preview_;
};
