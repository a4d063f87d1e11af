/*
 * Drives one overlay that callers reach through a static instance. DOShow picks the picture and
 * message, turns the content on and lets a slider tween measure the display time; when the tween
 * completes it calls Hide, which ends in ResetHidden. SetUpdate moves the same bar but starts no
 * hiding. sliderTween_ holds the current tween, and show, update and hide each kill it before
 * going on, so that an older countdown doesn't keep running under a newer message.
 */
#include "ads/ads_toast.h"

#include <algorithm>
#include <cctype>

#include "ads/ads_text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/tween_ui.h"

engine::Ref<AdsToast> AdsToast::instance;

ENGINE_STATIC_RESET(AdsToast, { AdsToast::instance.Reset(); });

namespace {
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

void SetShown(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void AdsToast::Awake() {
  // One toast for the whole run: a start-up scene loaded again brings a copy that gives way.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    // Going on from here would make the copy the instance, although its object is being destroyed.
    return;
  }
  instance = this;
  // Just a root object is kept across scene loads; a toast under a parent shares that parent's
  // lifetime.
  if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
  SetShown(content, false);
  if (loadingSlider) loadingSlider->SetValue(0);
}

void AdsToast::ShowNotice(const std::string& text, float durationAutoHide) {
  if (!instance) {
    engine::Log::Warning("AdsToast NULL");
    return;
  }
  engine::Log::Info("AdsToast ShowNotice");
  instance->DOShow(text, durationAutoHide, false);
}

void AdsToast::ShowLoading(const std::string& text, float durationAutoHide) {
  if (!instance) {
    engine::Log::Warning("AdsToast NULL");
    return;
  }
  engine::Log::Info("AdsToast ShowLoading");
  instance->DOShow(text, durationAutoHide, true);
}

void AdsToast::HideLoading() {
  if (!instance) {
    engine::Log::Warning("AdsToast NULL");
    return;
  }
  engine::Log::Info("AdsToast HideLoading");
  instance->Hide(0.25f);
}

// Drops the call without a warning when there is no toast. The tween gets no completion step, so
// the overlay stays up until a show or HideLoading takes over.
void AdsToast::SetUpdate(const std::string& text, float process, float durationTime,
                         bool showLoadingImage) {
  AdsToast* t = instance.get();
  if (!t) return;
  engine::Log::Info("AdsToast SetUpdate " + ads_text::Number(process) + " " + text);
  SetShown(t->content, true);
  SetShown(t->loadingObject, showLoadingImage);
  t->SetMessage(text);
  t->sliderTween_.Kill();
  if (t->loadingSlider)
    t->sliderTween_ = engine::DOValue(t->loadingSlider.get(), process, durationTime);
}

void AdsToast::SetMessage(const std::string& text) {
  if (message) message->SetText(isToUpperCase ? Upper(text) : text);
}

void AdsToast::DOShow(const std::string& text, float durationAutoHide, bool showLoadingImage) {
  if (showLoadingImage && !loadingSpriteInReoucesFolder.empty()) {
    const int n = static_cast<int>(loadingSpriteInReoucesFolder.size());
    // In C++ the remainder takes the sign of the left side, so adding n brings a negative index
    // into range: with n = 3, -1 becomes 2 and 7 becomes 1.
    const int at = ((loadingSpriteIndex % n) + n) % n;
    if (loadingImage) {
      // A name that is not in the resources leaves the picture empty.
      engine::SpriteRef sprite;
      engine::Guarded("AdsToast loading picture", [&] {
        sprite = engine::Resources::Load<engine::Sprite>(loadingSpriteInReoucesFolder[at]);
      });
      loadingImage->SetSprite(sprite);
    }
    // Storing at + 1 keeps the index between 1 and n, so it can't grow without limit; the next
    // show wraps n back to 0.
    loadingSpriteIndex = at + 1;
  }
  SetShown(loadingObject, showLoadingImage);
  if (loadingImage && loadingImage->sprite() && aspectRatioFitter) {
    const engine::vec2 size = loadingImage->sprite()->size;
    // The height test avoids a division by zero; a sprite of 200 by 100 gives a ratio of 2.
    if (size.y > 0) aspectRatioFitter->aspectRatio = size.x / size.y;
  }
  // The caller's text comes first, then the next entry of messages, then the default. The index
  // moves on just when an entry is used.
  std::string shown = text;
  if (shown.empty() && !messages.empty()) {
    const int n = static_cast<int>(messages.size());
    const int at = ((messageIndex % n) + n) % n;
    shown = messages[at];
    messageIndex = at + 1;
  }
  // Also covers an entry of messages that is itself empty.
  if (shown.empty()) shown = messageDefault;
  SetMessage(shown);
  SetShown(content, true);

  sliderTween_.Kill();
  // The bar is the timer: without a slider nothing counts down, and the overlay waits for a later
  // call to hide it.
  if (!loadingSlider) return;
  engine::Ref<AdsToast> self(this);
  // The fill starts from the bar's current value, so a show over an open overlay goes on from
  // where the bar stands but still takes durationAutoHide seconds.
  sliderTween_ = engine::DOValue(loadingSlider.get(), 1, durationAutoHide).OnComplete([self] {
    if (self) self->Hide(0.25f);
  });
}

void AdsToast::ResetHidden() {
  if (loadingSlider) loadingSlider->SetValue(0);
  SetShown(loadingObject, false);
  SetShown(content, false);
}

void AdsToast::Hide(float durationTime) {
  sliderTween_.Kill();
  // A bar already at 1, as after a finished countdown, needs no closing fill, and without a slider
  // there is nothing to animate, so the overlay goes at once.
  if (!loadingSlider || loadingSlider->value() == 1) {
    ResetHidden();
    return;
  }
  // Unscaled: the bar also fills while a full-screen ad holds the game at time scale 0.
  engine::Ref<AdsToast> self(this);
  sliderTween_ =
      engine::DOValue(loadingSlider.get(), 1, durationTime).SetUpdate(true).OnComplete([self] {
        if (self) self->ResetHidden();
      });
}

ENGINE_COMPONENT(AdsToast, loadingImage, aspectRatioFitter, loadingSpriteInReoucesFolder,
                 loadingSpriteIndex, message, isToUpperCase, messages, messageIndex, content,
                 loadingObject, loadingSlider);
