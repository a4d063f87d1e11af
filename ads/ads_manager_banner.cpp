// The facade's banner and medium-rectangle routing: the game's last wish is kept in the request
// flags (the helpers read IsShowBannerRequest when a banner finishes loading), and each call
// goes to the network the settings name for the format.
#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"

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

void AdsManager::DestroyBanner() {
  AdsManager* f = Facade();
  if (!f) return;
  if (IAdsBase* h = BannerHelper(*f)) h->BannerDestroy();
}

void AdsManager::ShowMrec(BannerPos position, glm::ivec2 offsetPosition) {
  AdsManager* f = Facade();
  if (!f) return;
  IsShowMrecRequest = true;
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
