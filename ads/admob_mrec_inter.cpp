/*
 * Plays the inherited medium rectangle as a timed full-screen ad. CheckToShow stores the request
 * and starts IECheckToShow, which loads a view if needed, pauses the app, counts down and reveals
 * the close button. Both a failed load and the button end in Close, which undoes the pause and
 * reports the result according to countdownDone_.
 */
#include "ads/admob_mrec_inter.h"

#include "ads/ads_base.h"
#include "ads/ads_manager.h"
#include "ads/placement_links.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/tween_ui.h"

void AdmobMrecInter::Start() {
  if (content) content->gameObject()->SetActive(false);
  if (closeButton) {
    closeButton->gameObject()->SetActive(false);
    engine::Ref<AdmobMrecInter> self(this);
    closeButton->onClick.AddListener([self] {
      if (AdmobMrecInter* m = self.get()) m->Close();
    });
  }
}

void AdmobMrecInter::CheckToShow(AdResultCallback onSuccess, std::string placement,
                                 std::string item, float timeClose) {
  onShowSuccess = std::move(onSuccess);
  placementName = std::move(placement);
  itemName = std::move(item);
  timeEnableClose = timeClose;
  countdownDone_ = false;
  SetText("AD is loading...");
  if (content) {
    content->gameObject()->SetActive(true);
    content->alpha = 0;
    // Stops a closing fade that may still run; it would pull alpha back down and switch the panel
    // off again.
    fade_.Kill();
    fade_ = engine::DOFade(content.get(), 1, 0.25f).SetUpdate(true).SetTarget(this);
  }
  // One routine at a time, or two countdowns would write to the same text.
  StopRoutine("IECheckToShow");
  StartRoutine("IECheckToShow", IECheckToShow());
}

engine::Routine AdmobMrecInter::IECheckToShow() {
  co_await engine::RealSeconds{0.25f};
  // No callback is needed, since the check below reads the outcome from isCanShowAd().
  if (!isCanShowAd()) co_await IELoadAd(nullptr, "", "default", "default", 5);
  if (!isCanShowAd() || !placement::AdsAllowed()) {
    Close();
    co_return;
  }
  ShowAd();
  SetStatus(AdEvent::Show);
  if (!pauseOwner_) pauseOwner_ = AdsManager::NewPauseOwner();
  AdsManager::PauseApp(true, pauseOwner_);
  // The game is paused: the countdown runs on unscaled time.
  for (int left = static_cast<int>(timeEnableClose); left > 0; --left) {
    SetText(left == 1 ? "Thanks for watching" : std::to_string(left) + " seconds remaining");
    co_await engine::RealSeconds{1};
  }
  SetText("Thanks for watching");
  countdownDone_ = true;
  SetStatus(AdEvent::ShowSuccess);
  if (closeButton) closeButton->gameObject()->SetActive(true);
}

void AdmobMrecInter::Close() {
  StopRoutine("IECheckToShow");
  if (ad) ad->Hide();
  // A nonzero owner means this object holds a pause. Clearing it keeps a second Close from
  // releasing again.
  if (pauseOwner_) {
    AdsManager::PauseApp(false, pauseOwner_);
    pauseOwner_ = 0;
  }
  if (closeButton) closeButton->gameObject()->SetActive(false);
  if (content) {
    fade_.Kill();
    // The callback holds the panel, not this component, and checks that it still exists when the
    // fade ends.
    engine::Ref<engine::CanvasGroup> group = content;
    fade_ = engine::DOFade(content.get(), 0, 0.125f)
                .SetUpdate(true)
                .SetTarget(this)
                .OnComplete([group] {
                  if (group) group->gameObject()->SetActive(false);
                });
  }
  CallResult(placement::Take(onShowSuccess), countdownDone_ ? AdEvent::ShowSuccess : AdEvent::Close,
             adType);
}

void AdmobMrecInter::SetText(const std::string& text) {
  if (timeEnableCloseStatus) timeEnableCloseStatus->SetText(text);
}

ENGINE_DERIVED_COMPONENT(AdmobMrecInter, AdmobMrec, content, timeEnableClose, timeEnableCloseStatus,
                         closeButton);
