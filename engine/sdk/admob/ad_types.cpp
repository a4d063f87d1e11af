/*
 * Gives the ad network's small values their text form, sizes adaptive banners, and builds and
 * recognises sample unit ids. Nothing here keeps state; only a full-width banner looks beyond its
 * inputs, asking the device for its safe width. The load error's text is made by editing the base
 * error's text, so the two formats must change together. The check for a sample id rebuilds the
 * ids with the same functions that hand them out.
 */
#include "engine/sdk/admob/ad_types.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/admob/mobile_ads.h"

namespace engine::sdk::admob {

std::string ResponseInfo::ToString() const {
  return "{ \"ResponseId\": \"" + responseId + "\", \"MediationAdapterClassName\": \"" +
         adapterClassName + "\" }";
}

std::string AdError::ToString() const {
  return "{ \"Code\": " + std::to_string(code_) + ", \"Message\": \"" + message_ +
         "\", \"Domain\": \"" + domain_ + "\" }";
}

std::string LoadAdError::ToString() const {
  std::string s = AdError::ToString();
  // The base text ends in a space and a brace, so inserting two characters before the end keeps
  // the new field inside the braces. Another ending there needs another offset here.
  if (responseInfo_) s.insert(s.size() - 2, ", \"ResponseInfo\": " + responseInfo_->ToString());
  return s;
}

std::string ToString(PrecisionType p) {
  switch (p) {
    case PrecisionType::Unknown:
      return "Unknown";
    case PrecisionType::Estimated:
      return "Estimated";
    case PrecisionType::PublisherProvided:
      return "PublisherProvided";
    case PrecisionType::Precise:
      return "Precise";
  }
  return "?";
}

std::string Reward::ToString() const {
  std::ostringstream s;
  // A stream drops trailing zeros, so 10.0 reads "10"; std::to_string would give "10.000000".
  s << amount << " " << type;
  return s.str();
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  // FullWidth is -1 and must be replaced before the division. A width of 400 gives 62.5, rounded
  // to 63; 200 gives 31, raised to 50; 800 gives 125, cut to 90.
  if (width == FullWidth) width = MobileAds::Utils::GetDeviceSafeWidth();
  // The stand-in's rule: the width / 6.4, held between 50 and 90 units.
  int height = std::clamp(int(std::lround(width / 6.4)), 50, 90);
  return {width, height, Type::AnchoredAdaptive};
}

std::string ToString(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
    case AdPosition::Custom:
      return "Custom";
  }
  return "?";
}

namespace {
bool Ios(RuntimePlatform p) { return p == RuntimePlatform::IPhonePlayer; }
const char* kPrefix = "ca-app-pub-3940256099942544/";
std::string Id(const char* suffix) { return std::string(kPrefix) + suffix; }
}  // namespace

std::string SampleAdUnitIds::AppOpen(RuntimePlatform p) {
  return Id(Ios(p) ? "5575463023" : "9257395921");
}
std::string SampleAdUnitIds::Banner(RuntimePlatform p) {
  return Id(Ios(p) ? "2934735716" : "6300978111");
}
std::string SampleAdUnitIds::Interstitial(RuntimePlatform p) {
  return Id(Ios(p) ? "4411468910" : "1033173712");
}
std::string SampleAdUnitIds::Rewarded(RuntimePlatform p) {
  return Id(Ios(p) ? "1712485313" : "5224354917");
}
std::string SampleAdUnitIds::RewardedInterstitial(RuntimePlatform p) {
  return Id(Ios(p) ? "6978759866" : "5354046379");
}
std::string SampleAdUnitIds::Native(RuntimePlatform p) {
  return Id(Ios(p) ? "3986624511" : "2247696110");
}

// Compares whole ids, so the shared prefix alone does not match. A format missing from this list
// is not recognised.
bool SampleAdUnitIds::IsSample(const std::string& id) {
  for (RuntimePlatform p : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer})
    for (auto f : {&AppOpen, &Banner, &Interstitial, &Rewarded, &RewardedInterstitial, &Native})
      if (f(p) == id) return true;
  return false;
}

}  // namespace engine::sdk::admob
