// The native-ads add-on: an ad loader for native ads and the native ad with its assets.
//
//   auto loader = AdLoader::Builder(id).ForNativeAd().Build();
//   loader->OnNativeAdLoaded += [](const NativeAdEventArgs& e) { ... e.nativeAd ... };
//   loader->LoadAd(AdRequest{});
//
// The add-on's callbacks arrive on the network's worker thread, whatever the main-thread
// switch of MobileAds says: callers hand them to the main thread themselves.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture_2d.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/sdk/sdk_event.h"

namespace engine {
class GameObject;
}
namespace engine::sdk {
struct AdLoadAnswer;
}

namespace engine::sdk::admob {

class NativeAd;
class AdLoader;

struct NativeAdEventArgs {
  std::shared_ptr<NativeAd> nativeAd;
};
struct AdFailedToLoadEventArgs {
  std::shared_ptr<LoadAdError> loadAdError;
};
struct AdValueEventArgs {
  AdValue adValue;
};

class NativeAd : public std::enable_shared_from_this<NativeAd> {
 public:
  std::string GetHeadlineText() const;
  std::string GetBodyText() const;
  std::string GetAdvertiserText() const;
  std::string GetCallToActionText() const;
  std::string GetStore() const;
  std::string GetPrice() const;
  double GetStarRating() const;                                // NaN when the ad has none
  std::shared_ptr<Texture2D> GetIconTexture() const;           // null when none
  std::shared_ptr<Texture2D> GetAdChoicesLogoTexture() const;  // null when none
  std::vector<std::shared_ptr<Texture2D>> GetImageTextures() const;

  // Each answers whether the object was taken as that part of the ad (main thread).
  bool RegisterIconImageGameObject(GameObject* go);
  bool RegisterHeadlineTextGameObject(GameObject* go);
  bool RegisterBodyTextGameObject(GameObject* go);
  bool RegisterCallToActionGameObject(GameObject* go);
  bool RegisterAdChoicesLogoGameObject(GameObject* go);
  bool RegisterAdvertiserTextGameObject(GameObject* go);
  bool RegisterStoreGameObject(GameObject* go);
  bool RegisterPriceGameObject(GameObject* go);
  bool RegisterImageGameObjects(const std::vector<GameObject*>& gos);  // true when all were

  Event<const AdValueEventArgs&> OnPaidEvent;
  void Destroy();  // no event arrives after this
  const std::string& GetAdUnitID() const { return adUnitId_; }

  // Stand-in state, for tests and the drawn test ads: the objects registered per part.
  std::map<std::string, Ref<GameObject>> registered() const;
  bool IsDestroyed() const { return destroyed_; }

  struct Passkey {};
  NativeAd(Passkey, std::string adUnitId, std::shared_ptr<const AdLoadAnswer> answer,
           std::weak_ptr<AdLoader> loader);

 private:
  bool Register(const std::string& part, GameObject* go);
  void StartOutcomes();
  std::string adUnitId_;
  std::shared_ptr<const AdLoadAnswer> answer_;
  std::shared_ptr<Texture2D> icon_, adChoices_;
  std::vector<std::shared_ptr<Texture2D>> images_;
  std::weak_ptr<AdLoader> loader_;
  mutable std::mutex mutex_;
  std::map<std::string, Ref<GameObject>> registered_;
  bool outcomesStarted_ = false;
  std::atomic<bool> destroyed_{false};
};

class AdLoader : public std::enable_shared_from_this<AdLoader> {
 public:
  class Builder {
   public:
    explicit Builder(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    Builder& ForNativeAd() {
      native_ = true;
      return *this;
    }
    std::shared_ptr<AdLoader> Build() const;

   private:
    std::string adUnitId_;
    bool native_ = false;
  };

  void LoadAd(const AdRequest& request);
  const std::string& GetAdUnitID() const { return adUnitId_; }

  Event<const NativeAdEventArgs&> OnNativeAdLoaded;
  Event<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<> OnNativeAdClicked;
  Event<> OnNativeAdImpression;

  struct Passkey {};
  AdLoader(Passkey, std::string adUnitId, bool native);

 private:
  std::string adUnitId_;
  bool native_;
};

}  // namespace engine::sdk::admob
