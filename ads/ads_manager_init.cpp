// The facade's start of the networks listed in the settings, in list order.
#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/adverty_helper.h"
#include "ads/iron_helper.h"
#include "ads/max_helper.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"

namespace {
// AdMob's start: as the default network it loads its interstitial and rewarded ad at once (the
// formats themselves refuse while consent does not allow requests); otherwise it waits until
// a backup or a show asks for a format.
void OnAdmobInitDone(bool ok) {
  if (AdsManager::DefaultMediation() == AdMediation::ADMOB) {
    engine::Log::Info(std::string("AdmobHelper Init ") + ads_text::TRUEFALSE(ok) +
                      " --> AUTO LOAD");
    if (AdmobHelper* a = AdsManager::ADMOB()) {
      a->InterInit();
      a->RewardInit();
    }
  } else {
    engine::Log::Info(std::string("AdmobHelper Init ") + ads_text::TRUEFALSE(ok) +
                      " --> DON'T LOAD");
  }
}
}  // namespace

engine::Routine AdsManager::DOInit(bool initBanner) {
  CheckInstance();
  if (IsInit) co_return;
  const std::vector<AdMediation> networks = AdsNetwork();
  for (AdMediation network : networks) {
    AdsManager* facade = instance.get();
    if (!facade) co_return;
    switch (network) {
      case AdMediation::IRON:
        Log("[AdsManager] Init IRON");
        if (facade->iron) facade->iron->Init(IsDebug());
        break;
      case AdMediation::MAX:
        Log("[AdsManager] Init MAX");
        if (facade->max) facade->max->Init(IsDebug());
        break;
      case AdMediation::ADMOB:
        Log("[AdsManager] Init ADMOB");
        if (facade->admob) co_await facade->admob->DOInit(&OnAdmobInitDone);
        break;
      default:
        LogError("[AdsManager] Init " + engine::EnumName(network) + " NOT SUPPORT");
        break;
    }
  }
  co_await AdvertyHelper::DOInit();
  co_await UpdateBannerArea();
  if (initBanner) InitBanner();
  IsInit = true;
}

void AdsManager::Init(bool initBanner) {
  CheckInstance();
  instance->StartRoutine(DOInit(initBanner));
}
