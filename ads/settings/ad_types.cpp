/*
 * Sorts ad formats by two separate questions, whether one is full-screen and which counter it
 * raises; a format named in neither switch, such as MrecOpen, falls to the defaults and is neither
 * full-screen nor counted.
 */
#include "ads/settings/ad_types.h"

bool IsFullScreen(AdType type) {
  switch (type) {
    case AdType::Inter:
    case AdType::Reward:
    case AdType::AppOpen:
    case AdType::RewardInter:
    case AdType::InterOpen:
    case AdType::MrecInter:
    case AdType::NativeInter:
      return true;
    default:
      return false;
  }
}

AdCounter CountsAs(AdType type) {
  switch (type) {
    case AdType::Inter:
    case AdType::AppOpen:
    case AdType::InterOpen:
    case AdType::MrecInter:
    case AdType::NativeInter:
      return AdCounter::Interstitial;
    case AdType::Reward:
    case AdType::RewardInter:
      return AdCounter::Rewarded;
    default:
      return AdCounter::None;
  }
}
