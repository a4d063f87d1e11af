// The facade's banner and medium-rectangle routing: the game's last wish is kept in the request
// flags (the helpers read IsShowBannerRequest when a banner finishes loading), and each call
// goes to the network the settings name for the format.
#include "ads/admob_helper.h"
#include "ads/ads_banner_area.h"
#include "ads/ads_banner_obj.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/ads_toast.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "foundation/game_config.h"
#include "foundation/ui_anim_manager.h"

namespace {
// Without a facade the call only creates it (or raises) and is lost.
AdsManager* Facade() {
  if (AdsManager* f = AdsManager::instance.get()) return f;
  AdsManager::CheckInstance();
  return nullptr;
}

// The banner network's helper; none for NONE or a network without a banner.
IAdsBase* BannerHelper(AdsManager& f) {
  switch (AdsManager::SettingsAds().useBanner) {
    case AdMediation::IRON:
      return f.iron.get();
    case AdMediation::MAX:
      return f.max.get();
    case AdMediation::ADMOB:
      return f.admob.get();
    default:
      return nullptr;
  }
}
}  // namespace

void AdsManager::InitBanner() {
  AdsManager* f = Facade();
  if (!f) return;
  // The wish is stored before the helper is asked, and even when BannerHelper finds none, so a
  // banner that finishes loading later finds the flag already set.
  IsShowBannerRequest = true;
  if (IAdsBase* h = BannerHelper(*f)) h->BannerInit();
}

void AdsManager::ShowBanner() {
  AdsManager* f = Facade();
  if (!f) return;
  IsShowBannerRequest = true;
  if (IAdsBase* h = BannerHelper(*f)) h->BannerShow();
}

void AdsManager::HideBanner() {
  AdsManager* f = Facade();
  if (!f) return;
  IsShowBannerRequest = false;
  if (IAdsBase* h = BannerHelper(*f)) h->BannerHide();
}

// Unlike HideBanner, this leaves IsShowBannerRequest as it was: the last wish outlives the
// destroyed banner.
void AdsManager::DestroyBanner() {
  AdsManager* f = Facade();
  if (!f) return;
  if (IAdsBase* h = BannerHelper(*f)) h->BannerDestroy();
}

void AdsManager::ShowMrec(BannerPos position, glm::ivec2 offsetPosition) {
  AdsManager* f = Facade();
  if (!f) return;
  IsShowMrecRequest = true;
  // Position and offset are kept for ShowAdOpen, which passes them back here to restore the
  // rectangle. They are stored for MAX too, although its MrecShow takes neither; any other useMRec
  // value goes to AdMob with both.
  lastMrecPos = position;
  lastOffsetPosition = offsetPosition;
  if (SettingsAds().useMRec == AdMediation::MAX) {
    if (f->max) f->max->MrecShow();
  } else if (f->admob) {
    f->admob->MrecShow(position, offsetPosition, "default", "default");
  }
}

void AdsManager::HideMrec() {
  AdsManager* f = Facade();
  if (!f) return;
  IsShowMrecRequest = false;
  if (SettingsAds().useMRec == AdMediation::MAX) {
    if (f->max) f->max->MrecHide();
  } else if (f->admob) {
    f->admob->MrecHide();
  }
}

// Takes the banner formats off the screen, waits for AdMob's app-open ad under a loading toast,
// then puts back what was wanted before. The toast and the ad both get twice the configured time,
// so a setting of 3 gives 6; a setting of 0 skips the ad block.
engine::Routine AdsManager::ShowAdOpen() {
  co_await engine::EndOfFrame{};
  ::GameConfig* config = GameConfig();
  if (!config || !IsTimeToShowAdOpen()) co_return;
  const float wait = 2 * config->timeToWaitOpenAd();
  Log("[AdsManager] ShowAdOpen timeToWaitOpenAd: " + std::to_string(wait));
  if (IsTimeToShowAdOpen() && config->timeToWaitOpenAd() > 0) {
    // Both wishes must be copied before the hides, because HideMrec and HideBanner clear these
    // flags. Read afterwards they would be false and nothing would come back.
    const bool banner = IsShowBannerRequest;
    const bool mrec = IsShowMrecRequest;
    HideMrec();
    HideBanner();
    AdsToast::ShowLoading(AdsToast::messageDefault, wait);
    AdsManager* f = instance.get();
    if (f && f->admob)
      co_await f->admob->DOShowAppOpen([](AdEvent, AdType) {}, "app_open", "default", wait);
    co_await engine::EndOfFrame{};
    if (banner) ShowBanner();
    if (mrec) ShowMrec(lastMrecPos, lastOffsetPosition);
    engine::Log::Info(std::string("[AdsManager] ShowAdOpen --> ShowBanner: ") +
                      ads_text::TrueFalse(banner) + " ShowMrec: " + ads_text::TrueFalse(mrec));
  }
  // Reached whether or not the ad block ran, so the loading toast is taken down on both paths.
  co_await engine::EndOfFrame{};
  AdsToast::HideLoading();
}

std::vector<engine::Ref<AdsBannerArea>> AdsManager::AdsBannerAreaList;
ENGINE_STATIC_RESET(AdsBannerAreaList, { AdsManager::AdsBannerAreaList.clear(); });

engine::Routine AdsManager::UpdateBannerArea() {
  constexpr float kStep = 0.125f;
  if (!instance || SettingsAds().useBanner == AdMediation::NONE) co_return;
  co_await engine::Seconds{kStep};
  for (AdsBannerObj* strip : engine::FindObjectsOfType<AdsBannerObj>(true))
    strip->gameObject()->SetActive(true);
  AdsManager* f = instance.get();
  if (!f) co_return;
  // The parent is looked up once and cached on the facade: the root RectTransform first, then the
  // one on RootTransform's object, then an object named UIManager. With none of them the areas
  // stay unsized.
  if (!f->parentTransform) {
    f->parentTransform = UIAnimManager::RootRectTransform;
    if (!f->parentTransform && UIAnimManager::RootTransform)
      f->parentTransform =
          UIAnimManager::RootTransform->gameObject()->GetComponent<engine::RectTransform>();
    if (!f->parentTransform)
      if (engine::GameObject* ui = engine::GameObject::Find("UIManager"))
        f->parentTransform = ui->GetComponent<engine::RectTransform>();
    if (!f->parentTransform) co_return;
  }
  const engine::Ref<engine::RectTransform> parent = f->parentTransform;
  // A minimised window or a headless run may never lay the UI out: give up after a while.
  float waited = 0;
  // The height is the divisor below, so nothing is sized until layout has made it non-zero. Each
  // pass adds 0.125 s, eight passes to a second, up to kBannerAreaWaitMax. The reference is tested
  // again after every wait because the parent can be destroyed while this routine is suspended.
  while (parent && parent->rect().height == 0) {
    if (waited >= kBannerAreaWaitMax) {
      LogWarning("[AdsManager] UpdateBannerArea: parent height 0 --> RETURN");
      co_return;
    }
    co_await engine::Seconds{kStep};
    waited += kStep;
  }
  if (!parent) co_return;
  co_await engine::Seconds{kStep};
  if (!parent) co_return;
  const AdsSettings& s = SettingsAds();
  // The loop walks a copy, so an area that joins or leaves the list during SetArea cannot
  // invalidate the iteration. Each area gets the safe height as a fraction of the parent's: 100
  // over a height of 2000 gives 0.05.
  const std::vector<engine::Ref<AdsBannerArea>> areas = AdsBannerAreaList;
  for (const engine::Ref<AdsBannerArea>& a : areas)
    if (a && parent->rect().height != 0)
      a->SetArea(static_cast<float>(s.customSafeBannerArea) / parent->rect().height,
                 s.bannerPosition);
}
