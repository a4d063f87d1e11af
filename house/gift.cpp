/*
 * Runs the box from idle to opening to the gift dialog. The free route waits on a timer and the
 * tap route on a rewarded video; both end in ReceiveGift(bool), which starts the opening
 * animation, and OnAnimComplete then shows the dialog. The opening_ flag spans that stretch,
 * blocks a second opening and keeps Refresh from hiding the box midway.
 */
#include "house/gift.h"

#include <memory>

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "foundation/click_sound.h"
#include "foundation/in_game_data.h"
#include "foundation/ui_util.h"
#include "house/c_saund_mananger.h"
#include "house/dialog_manager.h"
#include "house/panel_manager.h"

void Gift::Awake() {
  if (!anim) anim = GetComponent<engine::SkeletonAnimation>();
  if (!anim) return;
  anim->Initialize();
  if (engine::AnimationState* s = anim->state()) {
    completeToken_ = s->Complete.Add([this](engine::TrackEntry* e) { OnAnimComplete(e); });
    s->SetAnimation(0, IDLE, true);
  }
}

void Gift::OnEnable() { Refresh(); }

void Gift::OnDestroy() {
  if (anim && anim->valid()) anim->state()->Complete.Remove(completeToken_);
}

void Gift::Refresh() {
  // A box with nothing inside would take a video and give nothing for it.
  if (!opening_ && !InGameData::instance.HasData()) gameObject()->SetActive(false);
}

void Gift::OnMouseDown() {
  if (UI_Util::IsPointerOverUIElement() || opening_) return;
  if (!InGameData::instance.HasData()) {
    Refresh();
    return;
  }
  C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::sx_gift));
  engine::Ref<Gift> self = this;
  auto granted = std::make_shared<bool>(false);
  AdsManager::ShowVideoReward(
      [self, granted](AdEvent e, AdType) {
        // Pays out once per video, and only while the box still exists.
        if (e != AdEvent::ShowSuccess || *granted || !self) return;
        *granted = true;
        self->ReceiveGift(true);
      },
      "gift", "gift");
}

void Gift::ReceiveGift() {
  // One gift per count: a second call while this one is on its way changes nothing.
  if (opening_ || IsInvoking("ReceiveGift")) return;
  Invoke("ReceiveGift", 0.5f, [this] { ReceiveGift(false); });
}

void Gift::ReceiveGift(bool ad) {
  if (opening_) return;
  // Tested again because the last locked item may have been handed out during the timer or the
  // video.
  if (!InGameData::instance.HasData()) {
    Refresh();
    return;
  }
  byAd = ad;
  opening_ = true;
  PanelManager::ShowHideInteract(true);
  if (anim && anim->state())
    anim->state()->SetAnimation(0, DISAPPEAR, false);
  else
    OnAnimComplete(nullptr);
}

void Gift::OnAnimComplete(engine::TrackEntry* entry) {
  // The looping idle animation raises Complete on every pass, so only the opening animation may go
  // on.
  if (entry && entry->animationName() != DISAPPEAR) return;
  if (!opening_) return;
  opening_ = false;
  PanelManager::ShowHideInteract(false);
  DialogManager::ShowGiftDialog(byAd);
  if (anim && anim->state()) anim->state()->SetAnimation(0, IDLE, true);
  // Works only because opening_ was cleared above; otherwise an emptied box would stay on show.
  Refresh();
}

ENGINE_COMPONENT(Gift, anim, byAd);
