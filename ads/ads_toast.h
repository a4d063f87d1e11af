// AdsToast: the overlay that tells the player what the ads layer is doing: short notices, a
// loading panel with a picture, and the start-up splash's progress bar. Everything goes through
// the static calls; without a toast in the scene they are dropped.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/tween.h"

namespace engine {
class Image;
class Text;
class Slider;
class AspectRatioFitter;
}  // namespace engine

class AdsToast : public engine::Behaviour {
 public:
  static inline const std::string messageDefault =
      "We apologize for any inconvenience the advertisement may cause!";
  static engine::Ref<AdsToast> instance;  // the first toast; it lives for the whole run

  engine::Ref<engine::Image> loadingImage;
  engine::Ref<engine::AspectRatioFitter> aspectRatioFitter;
  std::vector<std::string> loadingSpriteInReoucesFolder;  // pictures used in turn
  int loadingSpriteIndex = 0;
  engine::Ref<engine::Text> message;
  bool isToUpperCase = false;
  std::vector<std::string> messages;  // used in turn when a caller gives none
  int messageIndex = 0;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> loadingObject;
  engine::Ref<engine::Slider> loadingSlider;  // fills while the overlay is up

  // Up for durationAutoHide seconds (the bar filling in scaled time), then hidden.
  static void ShowNotice(const std::string& message, float durationAutoHide);
  static void ShowLoading(const std::string& message, float durationAutoHide);
  static void HideLoading();  // the bar fills in 0.25 s of unscaled time, then the overlay goes
  // The splash's progress: shows the overlay and moves the bar to process; never hides it.
  static void SetUpdate(const std::string& message, float process, float durationTime,
                        bool showLoadingImage);

  void DOShow(const std::string& text, float durationAutoHide, bool showLoadingImage);
  void Hide(float durationTime);

  void Awake() override;

 private:
  void SetMessage(const std::string& text);
  void ResetHidden();
  engine::Tween sliderTween_;
};
