// AdmobNativeUI: an AdMob native ad drawn in the game's own UI, in the banner's place when the
// settings name no banner network. LoadAd loads through the native-ads add-on, reloads on a
// timer, retries failures with growing delays (15, 30, 45 s, then the next unit id), moves to
// the next unit id after a number of paid impressions or a click, and counts clicks and paid
// impressions per placement and item in the stored preferences. ShowAd renders the ad into
// the widgets over fifteen frame ends (admob_native_ui_render.cpp).
//
// The add-on answers on its own threads; every answer is handed to the main thread. Nothing is
// loaded or rendered while the SDK has not started or the consent service does not allow ad
// requests; the build under store review and a configuration without native ads refuse for
// good (the component's object goes).
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/settings/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/sdk/admob/native_ad.h"

namespace engine {
class AspectRatioFitter;
class BoxCollider;
class Image;
class Text;
class Texture2D;
}  // namespace engine

// Note the order: format first, then event.
using NativeResultCallback = std::function<void(AdType, AdEvent)>;

class AdmobNativeUI : public engine::Behaviour {
 public:
  static constexpr double kEarliest = -std::numeric_limits<double>::infinity();

  // Loading -----------------------------------------------------------------------------------
  std::string TAG = "ADMOB NATIVE ";
  std::vector<std::string> _adUnitIdAndroidList;
  std::vector<std::string> _adUnitIdIPhoneList;
  std::string _adUnitId;
  int showSuccessToSwitch = 3;  // refreshed from remote configuration at each load
  int adUnitIdIndex = 0;
  std::string placementName = "default";
  std::string itemName = "default";  // follows the game state's name
  AdType adType = AdType::Native;
  bool autoLoadOnStart = false;
  bool isAutoReload = false;
  float timeAutoReload = 15;
  float timeAutoReloadDelay = 0;
  bool isShowOnLoaded = true;
  bool onClickReload = true;
  std::function<void()> onClick;
  bool isTest = false;
  float countShowSuccessToSwitch = 0;  // paid impressions since the last switch; 9999 forces one
  std::shared_ptr<engine::sdk::admob::NativeAd> nativeAd;
  std::shared_ptr<engine::sdk::admob::AdLoader> adLoader;
  int reloadMax = 3;
  int reloadCount = 0;
  // Times are steady-clock seconds; kEarliest stands for "never".
  double timeStartLoad = kEarliest;
  double lastTimeLoaded = kEarliest;
  double timeToReload = 30;  // age from which a loaded ad is due for reloading
  NativeResultCallback onResult;

  // Widgets (each may be unset; an unset widget skips its steps) ------------------------------
  engine::Ref<engine::GameObject> containter;
  engine::Ref<engine::Text> adHeadLine;
  int adHeadLineMaxLenght = 24;
  engine::Ref<engine::Text> advertiser;
  engine::Ref<engine::Text> adBody;
  int adBodyMaxLenght = 256;
  engine::Ref<engine::Image> adIcon;
  engine::SpriteRef adIconSprite;
  engine::Ref<engine::AspectRatioFitter> adIconAspectRatioFitter;
  glm::ivec2 iconMaxSize{50, 50};
  engine::Ref<engine::Image> adChoice;
  engine::Ref<engine::Image> adImage;
  engine::SpriteRef adImageSprite;
  engine::Ref<engine::AspectRatioFitter> adImageAspectRatioFitter;
  glm::ivec2 adImageMaxSize{200, 200};
  engine::Ref<engine::BoxCollider> adImageCollider;
  engine::Ref<engine::GameObject> callToAction;
  engine::Ref<engine::Text> callToActionText;
  engine::Ref<engine::GameObject> installGroup;
  engine::Ref<engine::Image> starRatingFill;
  engine::Ref<engine::Text> store;
  engine::Ref<engine::Text> price;

  // Properties --------------------------------------------------------------------------------
  const std::vector<std::string>& adUnitIdList() const;  // the running platform's list
  // The sample id with isTest; otherwise _adUnitId, first filled from the list when empty.
  std::string adUnitId();
  void SetAdUnitId(const std::string& id) { _adUnitId = id; }
  AdEvent status() const { return status_; }
  void SetStatus(AdEvent value);  // a change is reported to the facade
  float totalClick() const;       // stored per placement and item
  void SetTotalClick(float v);    // written and saved at once
  float totalShowSuccess() const;
  void SetTotalShowSuccess(float v);
  float clickRate() const { return totalClick() / totalShowSuccess(); }

  // Loading -----------------------------------------------------------------------------------
  void LoadAd();
  engine::Routine DOLoadAd(NativeResultCallback result, std::string id, std::string placement,
                           std::string item, float timeOut, bool showOnLoaded, bool autoReload);
  engine::Routine ShowAd();  // the render routine; start it through RestartShowAd
  void RestartShowAd();      // stops a render still running, starts a new one
  void DestroyAd();
  void DelayReloadAd(float seconds);  // LoadAd by name after that much game time
  void CancelReloadAd();

  // A texture scaled on the graphics device to the new size; the same object is returned.
  static std::shared_ptr<engine::Texture2D> Resize(std::shared_ptr<engine::Texture2D> texture,
                                                   int newWidth, int newHeight);
  // The size a picture of w x h is shown at under its limit: unchanged within it, scaled to the
  // limit's height beyond it (the width held within kOverLimit times the limit's). None: a
  // picture without area, which is skipped.
  static constexpr int kOverLimit = 4;
  static std::optional<glm::ivec2> FitSize(int w, int h, glm::ivec2 limit);

  // Logging: message and warning lines only in debug mode, errors always.
  void Log(const std::string& message);
  void LogWarning(const std::string& message);
  void LogError(const std::string& message);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNativeAdLoaded(const std::shared_ptr<engine::sdk::admob::AdLoader>& loader,
                        std::shared_ptr<engine::sdk::admob::NativeAd> ad);
  void OnNativeAdFailedToLoad(const std::shared_ptr<engine::sdk::admob::AdLoader>& loader,
                              std::shared_ptr<engine::sdk::admob::LoadAdError> error);
  void OnNativeAdClicked(const std::shared_ptr<engine::sdk::admob::AdLoader>& loader);
  void OnPaid(const std::shared_ptr<engine::sdk::admob::NativeAd>& ad,
              const engine::sdk::admob::AdValue& value);
  void AttachPaid();
  void Refuse(const std::string& warning, bool destroyObject);
  std::string Line(const std::string& message);
  engine::SpriteRef SpriteOf(const std::shared_ptr<engine::Texture2D>& texture) const;

  AdEvent status_ = AdEvent::None;
  int stateToken_ = 0;
  int paidToken_ = 0;
  int loadedToken_ = 0, failedToken_ = 0, clickedToken_ = 0;
};
