// The ad network's small types: requests, errors, paid values, rewards, sizes, positions and
// the network's published sample unit ids.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/application.h"

namespace engine::sdk::admob {

// A fresh request for each load, with optional extra text pairs ("collapsible" = "bottom").
struct AdRequest {
  std::map<std::string, std::string> extras;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapterClassName;  // the adapter that served the ad
  std::string ToString() const;
};

class AdError {
 public:
  AdError(int code, std::string message, std::string domain = "com.google.android.gms.ads")
      : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}
  virtual ~AdError() = default;
  int GetCode() const { return code_; }
  const std::string& GetMessage() const { return message_; }
  const std::string& GetDomain() const { return domain_; }
  virtual std::string ToString() const;

 private:
  int code_;
  std::string message_, domain_;
};

// The error of a failed load; callers tell it from a show error by its type.
class LoadAdError : public AdError {
 public:
  using AdError::AdError;
  std::shared_ptr<const ResponseInfo> GetResponseInfo() const { return responseInfo_; }
  void SetResponseInfo(std::shared_ptr<const ResponseInfo> r) { responseInfo_ = std::move(r); }
  std::string ToString() const override;

 private:
  std::shared_ptr<const ResponseInfo> responseInfo_;
};

enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
std::string ToString(PrecisionType p);

// A paid impression: the value in micros of the currency.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode = "USD";
  PrecisionType precision = PrecisionType::Unknown;
};

struct Reward {
  std::string type;
  double amount = 0;
  std::string ToString() const;  // "10 coins"
};

// Sizes in density-independent units.
struct AdSize {
  enum class Type { Standard, AnchoredAdaptive };
  int width = 0;
  int height = 0;
  Type type = Type::Standard;

  static constexpr int FullWidth = -1;
  static const AdSize Banner;           // 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
  // The anchored adaptive banner for the current orientation; FullWidth: the safe width.
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
  bool operator==(const AdSize&) const = default;
};
inline const AdSize AdSize::Banner{320, 50, AdSize::Type::Standard};
inline const AdSize AdSize::MediumRectangle{300, 250, AdSize::Type::Standard};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };
std::string ToString(AdPosition p);

// The network's published sample unit ids, one per format and platform.
struct SampleAdUnitIds {
  static std::string AppOpen(RuntimePlatform p);
  static std::string Banner(RuntimePlatform p);
  static std::string Interstitial(RuntimePlatform p);
  static std::string Rewarded(RuntimePlatform p);
  static std::string RewardedInterstitial(RuntimePlatform p);
  static std::string Native(RuntimePlatform p);
  static bool IsSample(const std::string& adUnitId);  // any format, either platform
};

}  // namespace engine::sdk::admob
