/*
 * Runs the whole start-up behind a loading screen: data, remote configuration, update check,
 * consent, ads and scenes, one awaited step after another in DOLoad. Step and Try catch failures
 * and turn them into adsOff_, so a broken service costs the ads and not the start. If an opening
 * MREC is ready, the age gate is shown and its countdown or confirm button carries on; otherwise
 * DOLoad goes straight to the finish. All these paths meet in IECheckToShowInterOpen, which
 * restores the sound, tries the interstitial, clears IsShowing and destroys the object.
 */
#include "services/splash/ads_splash.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "ads/admob_interstitial.h"
#include "ads/admob_mrec.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/ads_toast.h"
#include "ads/ump.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/user_data.h"
#include "services/att_helper.h"
#include "services/firebase_manager.h"
#include "services/firebase_remote.h"
#include "services/in_app_update.h"

using engine::Log;

// Starts as true, so scene code that asks before Start has run already waits.
bool AdsSplash::IsShowing = true;

ENGINE_STATIC_RESET(AdsSplash, { AdsSplash::IsShowing = true; });

namespace {
const char* kShowBannerKey = "isShowBanner";
const char* kShowInterstitialKey = "isShowInterstitial";
const char* kConsentKey = "consentIsOn";
const char* kYearKey = "yearSelected";
const char* kSceneReminder =
    "AdsSplash is still showing: scene code waits while AdsSplash.IsShowing is true";

// One attempt at an opening ad: the item name passed to the loader, with the bar position and text
// for the MREC and for the interstitial.
struct Tier {
  const char* item;
  float mrecProgress;
  const char* mrecText;
  float interProgress;
  const char* interText;
};
// Tried from top to bottom. The MREC steps use 0.40 to 0.50, the scene loads 0.55 and 0.60, and
// the interstitial steps 0.65 to 0.80, so the bar keeps rising across the sequence.
const Tier kTiers[] = {
    {"ftue_open_high", 0.40f, "Checking... resource data...", 0.65f,
     "Checking... open world data..."},
    {"ftue_open_medium", 0.45f, "Checking... resource data again...", 0.75f,
     "Checking... open world data again..."},
    {"ftue_open_all", 0.50f, "Checking... resource data again and again...", 0.80f,
     "Checking... open world data again and again..."},
};

bool ApplePlatform() {
  return engine::Application::platform == engine::RuntimePlatform::IPhonePlayer;
}

// Platforms other than iPhone all get the Android ids.
const AdUnitId& PlatformIds() {
  AdsSettings& s = AdsManager::SettingsAds();
  return ApplePlatform() ? s.ADMOB_iOS : s.ADMOB_Android;
}

// Ends the step's routine with a mark, so the caller can tell a raise from an end.
engine::Routine Marked(engine::Routine body, std::shared_ptr<bool> ended) {
  co_await std::move(body);
  *ended = true;
}

// This helper and the two after it accept an unset reference, so a scene without one of these
// widgets still starts.
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

void Interactable(const engine::Ref<engine::Button>& b, bool on) {
  if (b) b->interactable = on;
}

// Both ends count: 6 and 49 pass, 5 and 50 do not. A tempAge of 0, which OnYearConfirm treats as
// no year chosen, does not pass either.
bool ShowAgeGateConfirm(int age) { return age >= 6 && age <= 49; }
}  // namespace

// tm_year counts from 1900, so 124 gives 2024.
int AdsSplash::CurrentYear() { return engine::Clock::LocalTm().tm_year + 1900; }

// Pacing -----------------------------------------------------------------------------------------

bool AdsSplash::isShowBanner() const { return engine::Prefs::GetInt(kShowBannerKey, 0) == 0; }

// The argument has no effect: each call adds one to a stored counter, and isShowBanner holds just
// while that counter is 0. One call is therefore enough to make later starts skip the opening
// MREC.
void AdsSplash::SetIsShowBanner(bool) {
  engine::Prefs::SetInt(kShowBannerKey, engine::Prefs::GetInt(kShowBannerKey, 0) + 1);
  engine::Prefs::Save();
}

// The number of successful showings allowed over all starts; 1 when there is no record.
int AdsSplash::showInterstitial() const {
  GameConfig* config = DataManager::GameConfig();
  return config ? config->adShowInterFTUE : 1;
}

// With a limit of 2, stored counts of 0 and 1 let the interstitial load and a count of 2 stops it.
bool AdsSplash::isShowInterstitial() const {
  return engine::Prefs::GetInt(kShowInterstitialKey, 0) < showInterstitial();
}

// Adds one whatever the argument. IECheckToShowInterOpen calls it on ShowSuccess, so failed
// attempts do not use up the limit.
void AdsSplash::SetIsShowInterstitial(bool) {
  engine::Prefs::SetInt(kShowInterstitialKey, engine::Prefs::GetInt(kShowInterstitialKey, 0) + 1);
  engine::Prefs::Save();
}

// Start ------------------------------------------------------------------------------------------

void AdsSplash::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void AdsSplash::Start() {
  IsShowing = true;
  if (!interAd) interAd = GetComponent<AdmobInterstitial>();
  if (!mrecAd) mrecAd = GetComponent<AdmobMrec>();
  Show(actionScreen, false);
  // Silent while loading; IECheckToShowInterOpen raises the volume again.
  engine::AudioListener::volume = 0;

  engine::Ref<AdsSplash> self = this;
  if (privacyPolicyButton) {
    Try("privacy policy", [&] {
      AdsSettings& s = AdsManager::SettingsAds();
      privacyLink_ = ApplePlatform() ? s.urlPrivacyPolicyIOS : s.urlPrivacyPolicyANDROID;
    });
    // Without a link the whole notice is hidden, so the button never opens an empty address.
    if (privacyLink_.empty())
      Show(consentNotice, false);
    else
      privacyPolicyButton->onClick.AddListener([self] {
        if (self) self->OnPrivacyPolicy();
      });
  }

  ShowConfirm(false);
  SetArrowTexts();
  // A placeholder until a year is accepted; the arrows already show the neighbours of the starting
  // year.
  SetText(yearSelectContent, "- - - -");
  if (yearPrevButton)
    yearPrevButton->onClick.AddListener([self] {
      if (self) self->OnYearPrev();
    });
  if (yearNextButton)
    yearNextButton->onClick.AddListener([self] {
      if (self) self->OnYearNext();
    });
  if (yearConfirmButton)
    yearConfirmButton->onClick.AddListener([self] {
      if (self) self->OnYearConfirm();
    });
  if (igreeToogle) {
    igreeToogle->SetIsOnWithoutNotify(false);
    igreeToogle->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnToggleChanged(on);
    });
  }

  StartRoutine("DOLoad", DOLoad());
}

void AdsSplash::OnDestroy() {
  // Also lowered here, so that scene code is released when the object goes away before the
  // sequence has finished.
  IsShowing = false;
  for (auto& t : confirmCalls_) t.Kill();
  confirmCalls_.clear();
  AdsToast::HideLoading();
  AdsManager::SetStatus(AdType::InterOpen, AdEvent::None, "default", "default", AdMediation::NONE,
                        "");
}

// Guards -----------------------------------------------------------------------------------------

engine::Routine AdsSplash::Step(std::string name, engine::Behaviour* owner, engine::Routine body) {
  // Shared with Marked, which sets it on the last line of the body's run. The await below returns
  // whether the body finished or broke off, and the flag is what tells the two apart.
  auto ended = std::make_shared<bool>(false);
  // The body belongs to owner when one is given, so stopping that component's routines also stops
  // the step, and that counts as a failure.
  engine::RoutineHandle h = (owner ? owner : this)->StartRoutine(Marked(std::move(body), ended));
  co_await h;
  if (!*ended) StepFailed(name, "it raised or was stopped");
}

// The counterpart of Step for code that does not wait. A false return lets the caller undo a
// half-done action, as DOLoad does with the age gate.
bool AdsSplash::Try(const std::string& name, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    StepFailed(name, e.what());
  } catch (...) {
    StepFailed(name, "unknown exception");
  }
  return false;
}

void AdsSplash::StepFailed(const std::string& name, const std::string& why) {
  // Nothing is stopped here. DOLoad reads the flag once, at the ads decision, so a failure after
  // that point is logged but does not call off the ad loading.
  adsOff_ = true;
  Log::Error("Start-up step \"" + name + "\" failed (" + why + "): ads are off for this start");
}

void AdsSplash::Progress(const std::string& text, float value, float duration, bool loading) {
  AdsToast::SetUpdate(text, value, duration, loading);
}

InAppUpdate* AdsSplash::UpdateDialog() const {
  if (inAppUpdate) return inAppUpdate.get();
  return InAppUpdate::instance.get();  // this scene's copy gave way to the one kept from before
}

// The sequence -----------------------------------------------------------------------------------

engine::Routine AdsSplash::Announced(std::string line, std::string toast, float value,
                                     engine::Routine body) {
  Log::Info(line);
  Progress(toast, value);
  co_await Step(line, nullptr, std::move(body));
}

engine::Routine AdsSplash::DOLoad() {
  // Data comes first because FirebaseRemote::Init reads the GameConfig record, and Init precedes
  // Get so that the defaults are in place before the fetch.
  co_await Announced("Data manager initialize....", "Data manager initialize...", 0.05f,
                     DataManager::DOLoad());
  co_await Announced("Checking ATT...", "Checking ATT...", 0.10f, ATTHelper::DOCheckATT());
  co_await Announced("Firebase Manager initialize...", "Firebase Manager initialize......", 0.15f,
                     FirebaseRemote::Init());
  co_await Announced("Firebase manager getting remote config...",
                     "Firebase manager getting remote config...", 0.20f, FirebaseRemote::Get());

  bool askUpdate = false;
  Try("Checking new version", [&] {
    // Both pointers are taken after the remote step, when the fetched values have had their chance
    // to reach the record.
    userData_ = DataManager::UserData();
    gameConfig_ = DataManager::GameConfig();
    // Try logs this and turns the ads off; askUpdate stays false, so the update check is skipped.
    if (!gameConfig_) throw std::runtime_error("DataManager GameConfig NULL");
    // Placed after the fetch so that a 54 copied back by then is replaced with 150 too; other
    // heights stay as they are.
    if (gameConfig_->adUseNativeBannerHeight() == 54) gameConfig_->SetAdUseNativeBannerHeight(150);
    Log::Info("gameConfig.adUseNativeBannerHeight:" +
              std::to_string(gameConfig_->adUseNativeBannerHeight()));
    forceUpdate_ = DataManager::IsForceUpdate();
    askUpdate = forceUpdate_ || gameConfig_->inAppUpdate;
  });
  if (askUpdate) {
    Progress("Checking new version...", 0.25f);
    // Cleared first because CheckForUpdate may end without calling back, as it does on Android,
    // and that has to count as no update.
    updateAvailable_ = false;
    if (InAppUpdate* dialog = UpdateDialog()) {
      engine::Ref<AdsSplash> self = this;
      co_await Step("Checking new version", dialog, dialog->CheckForUpdate([self](bool available) {
        if (self) self->updateAvailable_ = available;
      }));
      // Looked up again because the dialog may have been destroyed while the check was awaited.
      dialog = UpdateDialog();
      if (updateAvailable_ && dialog)
        co_await Step("Update dialog", dialog, dialog->DOShow(nullptr, forceUpdate_));
    } else {
      Log::Warning("InAppUpdate NULL: no update check at this start");
    }
  }

  Try("Checking UMP", [] { FirebaseManager::LogATTrackingStatus(); });
  Log::Info("Checking UMP...");
  Progress("\"We\" asks for your consent to improve the best experience!", 0.30f);
  co_await engine::Seconds{waitForSeconds};
  co_await Step("Checking UMP", nullptr, UMP::DOGatherConsent(false));

  Progress("Ads manager init...", 0.35f);
  Try("Ads manager init", [] { FirebaseManager::LogEvent("ad_manganger_init"); });
  co_await Step("Ads manager init", nullptr, AdsManager::DOInit(false));

  // Starts as false, so an exception inside the decision also means no ads.
  bool adsOn = false;
  Try("Ads decision", [&] {
    // A failed or timed-out consent gathering grants nothing: the service's stored answer holds.
    adsOn = !adsOff_ && UMP::CanRequestAds() && !DataManager::InReview();
  });
  // Without ads the scenes are still loaded, and the finish still runs to restore the sound and
  // close the splash.
  if (!adsOn) {
    co_await Step("Loading scenes", nullptr, IELoadGameScene());
    StartFinish();
    co_return;
  }

  if (gameConfig_ && gameConfig_->timeToWaitOpenAd() > 0)
    timeOutLoadAd = gameConfig_->timeToWaitOpenAd();
  // A zero adInterstitial count doubles the patience: a limit of 10 seconds becomes 20 for each
  // load attempt below.
  if (userData_ && userData_->adInterstitial() == 0) timeOutLoadAd *= 2;
  if (isShowBanner()) co_await Step("Loading the opening MREC", nullptr, IELoadMrecOpen());
  co_await Step("Loading scenes", nullptr, IELoadGameScene());
  if (isShowInterstitial())
    co_await Step("Loading the opening interstitial", nullptr, IELoadInterOpen());

  // The gate opens only together with a ready MREC; without one the start goes directly to the
  // finish.
  if (mrecAd && mrecAd->isCanShowAd()) {
    bool shown = Try("Age gate", [&] {
      Show(actionScreen, true);
      mrecAd->ShowAd(mrecAd->adPosition, mrecAd->adPositionOffset);
      FirebaseManager::LogEvent("year_confirm_show");
    });
    if (shown) {
      // DOLoad ends here. The countdown runs as a routine of its own, which SetYearSelected can
      // stop and restart and OnYearConfirm can stop for good.
      StartRoutine("IEAutoClose", IEAutoClose(autoCloseTime));
      co_return;
    }
    // The screen may already be on when the ad or the event raises, so it is closed before the
    // finish.
    HideGate();
  }
  StartFinish();
}

void AdsSplash::StartFinish() { StartRoutine("IECheckToShowInterOpen", IECheckToShowInterOpen()); }

// Opening ads and scenes -------------------------------------------------------------------------

engine::Routine AdsSplash::IELoadMrecOpen() {
  if (!mrecAd) co_return;
  mrecAd->InitAd(PlatformIds().mrecOpenIds);
  AdsManager::IsShowMrecRequest = false;
  // Cleared so that the checks below judge this run's answers; the callback fills it in.
  mrecStatus_ = AdEvent::None;
  engine::Ref<AdsSplash> self = this;
  auto onLoad = [self](std::shared_ptr<engine::sdk::admob::BannerView>, AdEvent e) {
    // The answer may arrive after the splash is gone, so the Ref is tested before anything is
    // stored.
    if (!self) return;
    self->mrecStatus_ = e;
    AdsManager::LogWarning("Mrec is " + ads_text::Upper(engine::EnumName(e)) + "...");
  };
  co_await TierMrec(onLoad, 0);
  co_await engine::Seconds{waitForSeconds};
  // Just LoadNotAvaiable leads to the next tier. A loaded ad, or a status still None because no
  // answer came, leaves the later tiers out.
  if (mrecStatus_ == AdEvent::LoadNotAvaiable) co_await TierMrec(onLoad, 1);
  co_await engine::Seconds{waitForSeconds};
  if (mrecStatus_ == AdEvent::LoadNotAvaiable) co_await TierMrec(onLoad, 2);
}

engine::Routine AdsSplash::TierMrec(MrecResultCallback onLoad, int tier) {
  // The bar takes half of the load limit to reach the tier's mark: 5 seconds for a limit of 10.
  Progress(kTiers[tier].mrecText, kTiers[tier].mrecProgress, timeOutLoadAd * 0.5f);
  if (mrecAd) co_await mrecAd->IELoadAd(onLoad, "", "ftue_open", kTiers[tier].item, timeOutLoadAd);
}

engine::Routine AdsSplash::IELoadInterOpen() {
  if (!interAd) co_return;
  // A copy, so the ids stay the same across the waits in the loop.
  const std::vector<std::string> ids = PlatformIds().interOpenIds;
  size_t index = 0;
  std::string unitId = ids.empty() ? std::string() : ids[0];
  interStatus_ = AdEvent::None;
  engine::Ref<AdsSplash> self = this;
  auto onLoad = [self](AdEvent e, AdType) {
    if (!self) return;
    self->interStatus_ = e;
    AdsManager::LogWarning("Interstitial is " + ads_text::Upper(engine::EnumName(e)) + "...");
  };
  for (int tier = 0; tier < 3; ++tier) {
    if (tier > 0) {
      // As with the MREC, a further tier runs only after LoadNotAvaiable; any other status ends
      // the loop after a short pause.
      if (interStatus_ != AdEvent::LoadNotAvaiable) {
        co_await engine::Seconds{waitForSeconds};
        break;
      }
      if (!ids.empty()) {
        // Wraps round when there are fewer ids than tiers: two ids are used as 0, 1, 0 and a
        // single id is used three times.
        index = (index + 1) % ids.size();
        unitId = ids[index];
      }
    }
    Progress(kTiers[tier].interText, kTiers[tier].interProgress, timeOutLoadAd * 0.5f);
    // Tested on each pass because the component may have gone during the waits.
    if (!interAd) co_return;
    co_await interAd->LoadAd(onLoad, unitId, "ftue_open", kTiers[tier].item, timeOutLoadAd, true);
    co_await engine::Seconds{waitForSeconds};
  }
}

engine::Routine AdsSplash::IELoadGameScene() {
  using engine::SceneManager;
  // A load that was refused (a scene missing from the build list, a damaged file) is done
  // without the scene: the start goes on instead of waiting for it for ever.
  auto load = [](int index, engine::LoadSceneMode mode) {
    return SceneManager::LoadSceneAsync(index, mode);
  };
  // A scene that is already loaded is not loaded a second time.
  if (!SceneManager::GetSceneByBuildIndex(loadSceneMainIndex)->isLoaded) {
    Log::Warning(kSceneReminder);
    Progress("Loading main scene...", 0.55f, 1);
    FirebaseManager::LogEvent("load_scene_main");
    engine::AsyncOperation op = load(loadSceneMainIndex, loadSceneMainMode);
    while (op.progress() < 0.9f && !op.isDone()) co_await engine::NextFrame{};
    co_await op;
  }
  // An index of 0 or 1, or one equal to the main scene, means there is no separate game scene to
  // load.
  if (loadSceneGameIndex > 1 && loadSceneGameIndex != loadSceneMainIndex &&
      !SceneManager::GetSceneByBuildIndex(loadSceneGameIndex)->isLoaded) {
    Log::Warning(kSceneReminder);
    Progress("Loading game scene...", 0.60f, 1);
    FirebaseManager::LogEvent("load_scene_game");
    engine::AsyncOperation op = load(loadSceneGameIndex, loadSceneGameMode);
    while (op.progress() < 0.9f && !op.isDone()) co_await engine::NextFrame{};
    co_await op;
  }
  FirebaseManager::LogEvent("active_scene_game");
  // The same limit as above: with index 2 or more the game scene becomes active, otherwise the
  // main one.
  const int active = loadSceneGameIndex >= 2 ? loadSceneGameIndex : loadSceneMainIndex;
  if (!SceneManager::GetSceneByBuildIndex(active)->isLoaded) {
    Log::Error("AdsSplash: scene " + std::to_string(active) + " did not load");
    // An ordinary return, so Step does not count it as a failure and the start-up goes on with the
    // active scene unchanged.
    co_return;
  }
  Log::Warning(kSceneReminder);
  SceneManager::SetActiveScene(SceneManager::GetSceneByBuildIndex(active));
  co_await engine::Seconds{waitForSeconds};
}

// Finish -----------------------------------------------------------------------------------------

engine::Routine AdsSplash::IECheckToShowInterOpen() {
  // For the log line; the decision below asks again, since the ad's state may change during the
  // fade.
  const bool canShow = interAd && interAd->isCanShowAd();
  Log::Info(std::string("interAd.isCanShowAd: ") + ads_text::TrueFalse(canShow));
  while (engine::AudioListener::volume < 1) {
    const float v = engine::AudioListener::volume + 0.05f;
    // From 0 the fade takes about 20 frames of 0.05. Rounding can leave the sum a hair below 1,
    // and without the snap one more pass would push the volume above 1.
    engine::AudioListener::volume = v > 0.999f ? 1.0f : v;
    co_await engine::NextFrame{};
  }
  if (!interAd || !interAd->isCanShowAd()) {
    DestroyMrec();
    co_await engine::Seconds{waitForSeconds};
  } else {
    Progress("Evething is OK...", 1.0f, 0.5f, false);
    co_await engine::Seconds{waitForSeconds};
    // Cleared so that the log after the attempt shows this attempt's result, or None if no answer
    // came.
    lastShowResult_ = AdEvent::None;
    engine::Ref<AdsSplash> self = this;
    auto onShow = [self](AdEvent e, AdType) {
      if (!self) return;
      self->lastShowResult_ = e;
      if (e == AdEvent::ShowSuccess) self->SetIsShowInterstitial(true);
    };
    // Tested once more, as the component may have gone during the pause above.
    if (interAd)
      co_await Step("Showing the opening interstitial", nullptr,
                    interAd->ShowAd(onShow, "ftue_open", "ftue_try_show", 0, false));
    AdsManager::LogWarning("Interstitial timeOut --> try show: " +
                           engine::EnumName(lastShowResult_));
    DestroyMrec();
    co_await engine::Seconds{waitForSeconds};
  }
  HideGate();
  AdsToast::HideLoading();
  // This releases the waiting scene code, so it comes after the gate and the loading display are
  // hidden.
  IsShowing = false;
  // Guarded so that a banner failure cannot prevent the Destroy below.
  Try("Banner set-up", [] { AdsManager::InitBanner(); });
  engine::Destroy(gameObject(), 1.0f);
}

void AdsSplash::DestroyMrec() {
  if (mrecAd) Try("Closing the opening MREC", [&] { mrecAd->DestroyAd(); });
}

void AdsSplash::HideGate() {
  Show(actionScreen, false);
  // A delayed call still pending would otherwise switch the confirm button on after the gate has
  // closed.
  for (auto& t : confirmCalls_) t.Kill();
  confirmCalls_.clear();
}

// Age gate ---------------------------------------------------------------------------------------

bool AdsSplash::consentIsOn() const { return engine::Prefs::GetInt(kConsentKey, 0) == 1; }

void AdsSplash::SetConsentIsOn(bool on) {
  // Without notify, because a change event would lead through OnToggleChanged back into this
  // method.
  if (igreeToogle) igreeToogle->SetIsOnWithoutNotify(on);
  engine::Prefs::SetInt(kConsentKey, on ? 1 : 0);
  engine::Prefs::Save();
}

// The arrows carry the years they lead to: with 2000 selected they read 1999 and 2001.
void AdsSplash::SetArrowTexts() {
  SetText(yearPrevButtonContent, std::to_string(yearSelected_ - 1));
  SetText(yearNextButtonContent, std::to_string(yearSelected_ + 1));
}

void AdsSplash::ShowConfirm(bool on) {
  if (yearConfirmButton) yearConfirmButton->gameObject()->SetActive(on);
}

// Accepts ages from 9 to 59. In 2024 that means 1965 to 2015; 2016 gives 8 and 1964 gives 60, and
// both are refused. A refused year leaves the selected year, its texts and the running countdown
// alone, and locks the arrow that leads further out of range.
void AdsSplash::SetYearSelected(int value) {
  const int age = CurrentYear() - value;
  tempAge = age;
  if (age < 9) {
    AdsManager::LogError("Age Select too small " + std::to_string(age));
    Interactable(yearPrevButton, true);
    Interactable(yearNextButton, false);
    ShowConfirm(false);
    return;
  }
  if (age >= 60) {
    AdsManager::LogError("Age Select too old " + std::to_string(age));
    Interactable(yearPrevButton, false);
    Interactable(yearNextButton, true);
    ShowConfirm(false);
    return;
  }
  Interactable(yearPrevButton, true);
  Interactable(yearNextButton, true);
  AdsManager::Log("Age Select " + std::to_string(age));
  yearSelected_ = value;
  SetArrowTexts();
  SetText(yearSelectContent, std::to_string(value));
  // The confirm calls belong to the countdown being replaced: an age that hides the button
  // must not see it come back from the one before.
  for (auto& t : confirmCalls_) t.Kill();
  confirmCalls_.clear();
  // The old countdown has to stop before the new one starts, or both would run on to the finish.
  // Each accepted year gives the player half of autoCloseTime again.
  StopAllRoutines();
  StartRoutine("IEAutoClose", IEAutoClose(autoCloseTime * 0.5f));
}

void AdsSplash::OnYearPrev() {
  SetYearSelected(yearSelected_ - 1);
  // Stepping through the years also ticks the agree box and stores the consent; the player can
  // still untick it.
  SetConsentIsOn(true);
}

void AdsSplash::OnYearNext() {
  SetYearSelected(yearSelected_ + 1);
  SetConsentIsOn(true);
}

void AdsSplash::OnToggleChanged(bool on) { SetConsentIsOn(on); }

void AdsSplash::OnPrivacyPolicy() {
  engine::Application::OpenURL(privacyLink_);
  FirebaseManager::LogEvent("year_confirm_click_none");
}

void AdsSplash::ShowConfirmLater() {
  engine::Ref<AdsSplash> self = this;
  // IEAutoClose comes here once per frame near its end, so finished calls are dropped to keep the
  // list short.
  std::erase_if(confirmCalls_, [](const engine::Tween& t) { return !t.IsActive(); });
  confirmCalls_.push_back(engine::DelayedCall(2, [self] {
    if (self) self->ShowConfirm(true);
  }));
}

engine::Routine AdsSplash::IEAutoClose(float closeTime) {
  Progress("When were you born!?", 0.85f, 0, false);
  AdsManager::Log("DOAutoCloseAndLoadGame");
  float elapsed = 0;
  while (elapsed < closeTime) {
    elapsed += engine::Time::deltaTime;
    const float remaining = closeTime - elapsed;
    // The last five seconds show a countdown, rounded to whole seconds: 3.6 left reads "4s". The
    // lower bound of 0 keeps the final frame, which may overshoot, from showing a negative number.
    if (remaining <= 5) {
      Progress("Auto close and show later in " +
                   std::to_string(std::lround(std::max(0.0f, remaining))) + "s",
               0.9f, 0, false);
      // From here on an age in the permitted range brings up the confirm button, two seconds after
      // the call.
      if (ShowAgeGateConfirm(tempAge)) ShowConfirmLater();
    }
    co_await engine::NextFrame{};
  }
  if (tempAge == 0) FirebaseManager::LogEvent("year_confirm_auto_close");
  DestroyMrec();
  HideGate();
  // Awaited inside this routine, so stopping the countdown also stops a finish that grew out of
  // it.
  co_await IECheckToShowInterOpen();
}

void AdsSplash::OnYearConfirm() {
  ShowConfirm(false);
  if (tempAge != 0) {
    FirebaseManager::LogEvent("year_confirm_click", AnalyticsParams{{"age", yearSelected_}});
    engine::Prefs::SetInt(kYearKey, yearSelected_);
    engine::Prefs::Save();
    // Counts the gate as answered, so that later starts leave the opening MREC out.
    SetIsShowBanner(true);
  } else {
    FirebaseManager::LogEvent("year_confirm_click_none");
  }
  DestroyMrec();
  HideGate();
  // Ends the countdown, which would otherwise reach the finish a second time. StartFinish has to
  // follow, because a routine started before this line would be stopped with the rest.
  StopAllRoutines();
  StartFinish();
}

ENGINE_COMPONENT(AdsSplash, loadSceneMainIndex, loadSceneMainMode, loadSceneGameIndex,
                 loadSceneGameMode, inAppUpdate, interAd, mrecAd, timeOutLoadAd, actionScreen,
                 autoCloseTime, yearPrevButton, yearPrevButtonContent, yearNextButton,
                 yearNextButtonContent, yearSelectContent, yearConfirmButton, tempAge,
                 consentNotice, igreeToogle, privacyPolicyButton);
ENGINE_METHODS(AdsSplash, OnYearPrev, OnYearNext, OnYearConfirm, OnPrivacyPolicy);
