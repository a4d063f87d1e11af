/*
 * Hides the medium rectangle whenever the panel's animation reports that it is showing or shown.
 * The listener lives from OnEnable to OnDisable.
 */
#include "ads/ads_manager_mrec_helper.h"

#include "ads/placement_links.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "foundation/ui_anim.h"

void AdsManagerMrecHelper::HideMRec() { placement::HideMrec(); }

void AdsManagerMrecHelper::Awake() {
  if (UIAnim* a = GetComponent<UIAnim>()) uiAnim = a;
}

void AdsManagerMrecHelper::OnEnable() {
  if (!uiAnim) uiAnim = GetComponent<UIAnim>();
  if (!uiAnim) return;
  engine::Ref<AdsManagerMrecHelper> self(this);
  // The subscribed animation is remembered apart from uiAnim, so OnDisable removes the token from
  // the right object even if uiAnim has been reassigned meanwhile.
  subscribed_ = uiAnim;
  token_ = uiAnim->OnAnimStatusChanged.Add([self](UIAnimStatus s) {
    if (s != UIAnimStatus::IsShowing && s != UIAnimStatus::IsShow) return;
    if (AdsManagerMrecHelper* h = self.get()) h->HideMRec();
  });
}

void AdsManagerMrecHelper::OnDisable() {
  if (UIAnim* a = subscribed_.get(); a && token_) a->OnAnimStatusChanged.Remove(token_);
  subscribed_.Reset();
  token_ = 0;
}

ENGINE_COMPONENT(AdsManagerMrecHelper, uiAnim);
