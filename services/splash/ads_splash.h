// AdsSplash: the first scene's controller. It brings the game up in a fixed order (save data,
// attribution, analytics and remote values, the update check, consent, the ad networks), loads
// the opening medium rectangle and interstitial when ads run at this start, loads character
// selection with the game scene on top, shows the age gate over the medium rectangle, tries the
// opening interstitial, sets up the banner and removes itself. Every step moves the progress
// toast on.
//
// No step can stop the start: a step that raises is logged with its name, ads are off for the
// rest of this start, and the sequence still loads the scenes, raises the volume again and hides
// the toast. The object lives across the scene loads until it destroys itself; a later load of
// scene 0 (the house return button, a game scene without user data) runs the whole start again
// with a new splash.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/admob_mrec.h"
#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/tween.h"

class AdmobInterstitial;
class InAppUpdate;
class GameConfig;
class UserData;
namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

class AdsSplash : public engine::Behaviour {
 public:
  static bool IsShowing;  // true while a splash runs: scene code waits for it to turn false

  int loadSceneMainIndex = 1;
  engine::LoadSceneMode loadSceneMainMode = engine::LoadSceneMode::Single;
  int loadSceneGameIndex = 3;
  engine::LoadSceneMode loadSceneGameMode = engine::LoadSceneMode::Additive;
  engine::Ref<InAppUpdate> inAppUpdate;
  engine::Ref<AdmobInterstitial> interAd;  // taken from this object when unset
  engine::Ref<AdmobMrec> mrecAd;           // taken from this object when unset
  float timeOutLoadAd = 8.6f;
  engine::Ref<engine::GameObject> actionScreen;  // the age gate
  float autoCloseTime = 10;
  engine::Ref<engine::Button> yearPrevButton;
  engine::Ref<engine::Text> yearPrevButtonContent;
  engine::Ref<engine::Button> yearNextButton;
  engine::Ref<engine::Text> yearNextButtonContent;
  engine::Ref<engine::Text> yearSelectContent;
  engine::Ref<engine::Button> yearConfirmButton;
  static constexpr float waitForSeconds = 0.125f;  // the one short wait of every step
  int tempAge = 0;  // age of the last year an arrow asked for; 0 before any
  engine::Ref<engine::GameObject> consentNotice;
  engine::Ref<engine::Toggle> igreeToogle;
  engine::Ref<engine::Button> privacyPolicyButton;

  // The year the arrows step from; a write validates the age it gives (9 to 59 accepted).
  int yearSelected() const { return yearSelected_; }
  void SetYearSelected(int value);
  // The stored "consentIsOn"; a write stores it, saves and moves the toggle.
  bool consentIsOn() const;
  void SetConsentIsOn(bool on);
  // Pacing of the opening ads, over stored counts. A write adds one, whatever is written.
  bool isShowBanner() const;
  void SetIsShowBanner(bool);
  bool isShowInterstitial() const;
  void SetIsShowInterstitial(bool);
  int showInterstitial() const;

  engine::Routine DOLoad();
  engine::Routine IELoadMrecOpen();
  engine::Routine IELoadInterOpen();
  engine::Routine IELoadGameScene();
  engine::Routine IEAutoClose(float autoCloseTime);
  engine::Routine IECheckToShowInterOpen();

  // The age gate's buttons.
  void OnYearPrev();
  void OnYearNext();
  void OnYearConfirm();
  void OnToggleChanged(bool on);
  void OnPrivacyPolicy();

  bool adsOffThisStart() const { return adsOff_; }
  static int CurrentYear();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Runs body on owner as a routine of its own and waits for it; a raise ends only the step.
  engine::Routine Step(std::string name, engine::Behaviour* owner, engine::Routine body);
  // The log line, then the toast, then the step.
  engine::Routine Announced(std::string line, std::string toast, float value, engine::Routine body);
  engine::Routine TierMrec(MrecResultCallback onLoad, int tier);
  bool Try(const std::string& name, const std::function<void()>& fn);
  void StepFailed(const std::string& name, const std::string& why);
  void Progress(const std::string& text, float value, float duration = 0.5f, bool loading = true);
  void SetArrowTexts();
  void ShowConfirm(bool on);
  void DestroyMrec();
  void HideGate();
  void StartFinish();
  void ShowConfirmLater();
  InAppUpdate* UpdateDialog() const;

  int yearSelected_ = CurrentYear() - 16;
  bool adsOff_ = false;
  bool forceUpdate_ = false;
  bool updateAvailable_ = false;
  GameConfig* gameConfig_ = nullptr;
  UserData* userData_ = nullptr;
  std::string privacyLink_;
  AdEvent mrecStatus_ = AdEvent::None;
  AdEvent interStatus_ = AdEvent::None;
  AdEvent lastShowResult_ = AdEvent::None;
  std::vector<engine::Tween> confirmCalls_;  // the gate's delayed confirm-button calls
};
