// AdmobMrecInter: the medium rectangle shown as a full-screen ad, over a panel with a
// countdown; the close button appears when the countdown ends. The game does not place one.
#pragma once
#include <cstdint>
#include <string>

#include "ads/admob_mrec.h"
#include "engine/core/tween.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class AdmobMrecInter : public AdmobMrec {
 public:
  engine::Ref<engine::CanvasGroup> content;
  float timeEnableClose = 5;  // seconds of countdown
  engine::Ref<engine::Text> timeEnableCloseStatus;
  engine::Ref<engine::Button> closeButton;
  AdResultCallback onShowSuccess;

  void Start() override;
  // Fades the panel in, shows a ready view (loading one when none is ready) and counts down.
  void CheckToShow(AdResultCallback onSuccess, std::string placementName, std::string itemName,
                   float timeClose);
  void Close();

 private:
  engine::Routine IECheckToShow();
  void SetText(const std::string& text);

  bool countdownDone_ = false;
  uint64_t pauseOwner_ = 0;
  engine::Tween fade_;
};
