/*
 * Drives one banner view through loading, placing, showing and hiding. IELoadAd creates the view,
 * subscribes its handlers and then polls status() frame by frame; a handler ends that wait by
 * changing the status. The pending callback sits in loadResult_, and the first outcome to arrive
 * takes it out, whether that is the load, the failure or the timeout. The load and failure
 * handlers compare their view with ad, so a replaced view cannot change the state.
 */
#include "ads/admob_mrec.h"

#include <exception>

#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/placement_links.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace admob = engine::sdk::admob;
using ads_text::Fixed;
using ads_text::TrueFalse;

namespace {
// Empties the slot before the callback runs, so a second outcome finds nothing to call and a
// callback that starts another load does not get its new result wiped. The explicit nullptr
// matters because a moved-from std::function is not guaranteed to be empty.
MrecResultCallback TakeMrec(MrecResultCallback& slot) {
  MrecResultCallback cb = std::move(slot);
  slot = nullptr;
  return cb;
}

void Call(const MrecResultCallback& cb, const std::shared_ptr<admob::BannerView>& view, AdEvent e) {
  if (cb) engine::Guarded("mrec result callback", [&] { cb(view, e); });
}
}  // namespace

// A repeated value is dropped, so the facade hears changes alone. The field is written before the
// report, so code that reads status() during the report sees the new value.
void AdmobMrec::SetStatus(AdEvent value) {
  if (value == status_) return;
  status_ = value;
  AdsManager::SetStatus(adType, value, placementName, itemName, AdMediation::ADMOB, adUnitId);
}

void AdmobMrec::InitAd(const std::vector<std::string>& ids) {
  mrecAdUnitIdList = ids;
  if (adUnitId.empty() && !ids.empty()) adUnitId = ids.front();
}

// Reuses the stored position and offset. Strings are taken by value because the routine outlives
// the caller's statement and a reference could dangle across a suspension.
engine::Routine AdmobMrec::IELoadAd(MrecResultCallback result, std::string unitId,
                                    std::string placement, std::string item, float timeOut) {
  co_await IELoadAd(std::move(result), adPosition, adPositionOffset, std::move(unitId),
                    std::move(placement), std::move(item), timeOut);
}

engine::Routine AdmobMrec::IELoadAd(MrecResultCallback result, BannerPos position,
                                    glm::ivec2 offset, std::string unitId, std::string placement,
                                    std::string item, float timeOut) {
  co_await engine::NextFrame{};
  adPosition = position;
  adPositionOffset = offset;
  placementName = placement;
  itemName = item;
  // The second caller is answered at once and the running load keeps its own callback in
  // loadResult_. Placement and item are already overwritten here, so the running load reports
  // under the new names.
  if (status() == AdEvent::LoadRequest) {
    AdsManager::LogWarning(TAG + "is loading --> return");
    Call(result, ad, AdEvent::LoadRequest);
    co_return;
  }
  // Only a view that is really there counts as ready: a destroyed one keeps its old status.
  if (isCanShowAd()) {
    // Passes through LoadRequest on purpose: from LoadAvaiable, setting LoadAvaiable again would
    // be dropped by SetStatus and the facade would hear nothing of this request.
    SetStatus(AdEvent::LoadRequest);
    SetStatus(AdEvent::LoadAvaiable);
    AdsManager::LogWarning(TAG + "is ready --> return");
    Call(result, ad, AdEvent::LoadAvaiable);
    co_return;
  }
  if (!placement::AdsAllowed()) {
    AdsManager::LogWarning(TAG + "Load: " + placement::AdsAllowedText() + " --> return");
    Call(result, nullptr, AdEvent::LoadNotAvaiable);
    co_return;
  }
  DestroyAd();

  if (!mrecAdUnitIdList.empty()) {
    const int n = static_cast<int>(mrecAdUnitIdList.size());
    // Wraps the index into 0..n-1 even when it is negative, since % keeps the sign. With n = 3, an
    // index of 3 gives 0, and -1 gives (-1 + 3) % 3 = 2.
    adUnitIdIndex = ((adUnitIdIndex % n) + n) % n;
    adUnitId = mrecAdUnitIdList[adUnitIdIndex];
  }
  const bool test = AdsManager::SettingsAds().useAdmobTestAdUnitId;
  // Later assignments win: the list's id gives way to the sample id, and a unit id passed by the
  // caller replaces both.
  if (test) adUnitId = admob::SampleAdUnitIds::Banner(placement::SamplePlatform());
  if (!unitId.empty()) adUnitId = unitId;
  if (adUnitId.empty()) {
    AdsManager::LogError(TAG + "load FAILED: UnitId NULL or Empty --> RETURN!!!");
    Call(result, ad, AdEvent::LoadNotAvaiable);
    co_return;
  }

  _isReady = false;
  AdsManager::Log(TAG + "Load: " + adUnitId + " Settings.useAdmobTestAdUnitId: " + TrueFalse(test));
  loadStart_ = engine::Clock::SteadySeconds();
  loadTimeOut_ = timeOut;
  // Stored because the outcome arrives in a handler, outside this routine.
  loadResult_ = result;

  auto view = admob::BannerView::Create(ads_text::Trimmed(adUnitId), admob::AdSize::MediumRectangle,
                                        admob::AdPosition::Center);
  ad = view;
  placement::SetAdCustomPosition(view, adPosition, adPositionOffset);
  engine::Ref<AdmobMrec> self(this);
  // The view stores these handlers, so a shared_ptr in them would keep the view alive through
  // itself. A failed lock means the view is gone and its event is dropped.
  std::weak_ptr<admob::BannerView> weak = view;
  view->OnBannerAdLoaded += [self, weak] {
    placement::OnMain<AdmobMrec>(self, [weak](AdmobMrec& c) {
      if (auto v = weak.lock()) c.OnViewLoaded(v);
    });
  };
  view->OnBannerAdLoadFailed += [self, weak](const admob::LoadAdError& e) {
    // Copied into a string here, because the error is a reference that may not outlive the event
    // while the handler body can run later.
    const std::string message = e.GetMessage().empty() ? "Unknown Error" : e.GetMessage();
    placement::OnMain<AdmobMrec>(self, [weak, message](AdmobMrec& c) {
      if (auto v = weak.lock()) c.OnViewFailed(v, message);
    });
  };
  view->OnAdPaid += [self, weak](const admob::AdValue& value) {
    placement::OnMain<AdmobMrec>(self, [weak, value](AdmobMrec& c) {
      if (auto v = weak.lock()) c.OnViewPaid(v, value);
    });
  };
  // Set before LoadAd so that an early answer is not overwritten and the loop below has a status
  // to wait on.
  SetStatus(AdEvent::LoadRequest);
  view->LoadAd(admob::AdRequest{});

  float elapsed = 0;
  while (status() == AdEvent::LoadRequest) {
    // Checked before the first wait, so a timeOut of 0 gives up at once. The view is kept: with a
    // limit of 5 and an answer after 7 seconds, the callback hears LoadTimeOut, and the late load
    // still makes the view ready without a second call.
    if (elapsed >= timeOut) {
      SetStatus(AdEvent::LoadTimeOut);
      AdsManager::LogError(TAG + "AdRequest : TIME OUT in " + Fixed(elapsed, 2));
      Call(TakeMrec(loadResult_), ad, AdEvent::LoadTimeOut);
      co_return;
    }
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime;
  }
}

std::string AdmobMrec::Took() const {
  return Fixed(engine::Clock::SteadySeconds() - loadStart_, 2) + "/" + Fixed(loadTimeOut_, 2);
}

// The ready flag and status are set before the callback, so the callback can already show the view
// or ask isCanShowAd().
void AdmobMrec::OnViewLoaded(const std::shared_ptr<admob::BannerView>& view) {
  if (view != ad) return;  // a view replaced since
  _isReady = true;
  SetStatus(AdEvent::LoadAvaiable);
  AdsManager::Log(TAG + "AdRequest: " + engine::EnumName(status()) + " in " + Took());
  Call(TakeMrec(loadResult_), view, AdEvent::LoadAvaiable);
  if (view != ad) return;  // the callback may have replaced it
  // Placed again because the position fields may have changed while the view was loading or in the
  // callback.
  placement::SetAdCustomPosition(view, adPosition, adPositionOffset);
  if (AdsManager::IsShowMrecRequest && placement::AdsAllowed()) {
    SetStatus(AdEvent::ShowRequest);
    SetStatus(AdEvent::Show);
    view->Show();
  } else {
    // An AdMob banner appears by itself once loaded, so it has to be hidden when nobody asked for
    // it. The status stays LoadAvaiable.
    view->Hide();
  }
}

void AdmobMrec::OnViewFailed(const std::shared_ptr<admob::BannerView>& view,
                             const std::string& message) {
  if (view != ad) return;
  SetStatus(AdEvent::LoadNotAvaiable);
  AdsManager::LogError(TAG + "AdRequest loaded: " + message + " " + adUnitId + " in " + Took());
  engine::Guarded("AdmobMrec destroy view", [&] { view->Destroy(); });
  ad.reset();
  _isReady = false;
  // May run past the end of the list; the next IELoadAd wraps it. The view is already dropped by
  // the time the callback below runs, so a callback that retries starts clean.
  ++adUnitIdIndex;
  Call(TakeMrec(loadResult_), nullptr, AdEvent::LoadNotAvaiable);
}

void AdmobMrec::OnViewPaid(const std::shared_ptr<admob::BannerView>& view,
                           const admob::AdValue& value) {
  SetStatus(AdEvent::ShowSuccess);
  // The unit id comes from the view itself, as adUnitId may have been changed by a later load.
  AdsManager::LogImpressionData(AdMediation::ADMOB, placementName, value, view->GetAdUnitID());
  adUnitIdIndex = 0;
}

void AdmobMrec::ShowAd() { ShowAd(adPosition, adPositionOffset); }

void AdmobMrec::ShowAd(BannerPos position, glm::ivec2 offset) {
  if (!ad) return;
  if (!placement::AdsAllowed()) {
    AdsManager::LogWarning(TAG + "ShowAd: " + placement::AdsAllowedText() + " --> return");
    return;
  }
  adPosition = position;
  adPositionOffset = offset;
  placement::SetAdCustomPosition(ad, adPosition, adPositionOffset);
  SetStatus(AdEvent::Show);
  ad->Show();
}

// The view and its ready flag survive, so ShowAd can bring it back without a new load.
void AdmobMrec::HideAd() {
  if (!ad) return;
  SetStatus(AdEvent::Close);
  ad->Hide();
}

void AdmobMrec::DestroyAd() {
  try {
    if (ad) {
      // Moved out first, so ad is already empty if Destroy throws or leads back into this object.
      // The empty pointer is also what makes isCanShowAd() false, as _isReady and status_ are left
      // alone here.
      auto view = std::move(ad);
      ad.reset();
      view->Destroy();
    }
    AdsManager::SetStatus(adType, AdEvent::None, "default", "default", AdMediation::NONE, "");
  } catch (const std::exception& e) {
    engine::Log::Exception(TAG + "DestroyAd: " + e.what());
  }
}

void AdmobMrec::OnDestroy() { DestroyAd(); }

ENGINE_COMPONENT(AdmobMrec, TAG, adPosition, adPositionOffset, adType, adUnitId, adUnitIdIndex,
                 mrecAdUnitIdList, placementName, itemName);
