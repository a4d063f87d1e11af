// BannerView: a banner or medium rectangle at the top, the bottom or a custom point.
// A loaded view is visible unless it was hidden. Events arrive as the full-screen ones do.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/math.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/sdk/sdk_event.h"

namespace engine::sdk::admob {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size,
                                            AdPosition position);
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, int x,
                                            int y);  // top-left corner, in units

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();  // no event arrives after this
  void SetPosition(AdPosition position);
  void SetPosition(int x, int y);  // top-left corner, in units from the screen's top-left
  float GetWidthInPixels() const;
  float GetHeightInPixels() const;
  const std::string& GetAdUnitID() const { return adUnitId_; }

  Event<> OnBannerAdLoaded;
  Event<const LoadAdError&> OnBannerAdLoadFailed;
  Event<> OnAdClicked;
  Event<> OnAdImpressionRecorded;
  Event<const AdValue&> OnAdPaid;

  // Stand-in state, for tests and the drawn test ads.
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return loaded_ && !hidden_ && !destroyed_; }
  bool IsDestroyed() const { return destroyed_; }
  AdSize size() const;  // resolved: a full-width adaptive size has its width
  AdPosition position() const;
  glm::ivec2 customPosition() const;  // meaningful when position() is Custom
  // The drawn test banner was tapped (local mode): OnAdClicked, on the usual thread.
  void ReportClick();

  struct Passkey {};
  BannerView(Passkey, std::string adUnitId, AdSize size, AdPosition position, glm::ivec2 custom);

 private:
  std::string adUnitId_;
  AdSize size_;
  mutable std::mutex mutex_;
  AdPosition position_;
  glm::ivec2 custom_;
  int loads_ = 0;  // a newer load replaces what an older one would still deliver
  std::atomic<bool> loaded_{false}, hidden_{false}, destroyed_{false};
};

}  // namespace engine::sdk::admob
