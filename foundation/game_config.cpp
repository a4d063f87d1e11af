/*
 * Guards the tunable settings against values outside their range. Getters pass the stored field
 * through Repaired, which overwrites a bad value and returns the result, so a read can change the
 * record. The reward setters refuse bad values instead and keep the previous one.
 */
#include "foundation/game_config.h"

namespace {
// Writes the replacement back when the stored value is out of range.
template <class T, class Bad>
T Repaired(T& field, Bad bad, T replacement) {
  // For example, a stored _reviceCountDown of -1 becomes 5 on the first read, and later reads find
  // 5.
  if (bad(field)) field = replacement;
  return field;
}
constexpr auto kNegative = [](auto v) { return v < 0; };
constexpr auto kNotPositive = [](auto v) { return v <= 0; };
}  // namespace

int32_t GameConfigBase::adShowFromLevel() { return Repaired(_adShowFromLevel, kNegative, 0); }
float GameConfigBase::adUseNativeTimeReLoad() {
  return Repaired(_adUseNativeTimeReLoad, kNotPositive, 15.0f);
}
// The replacement is not the field's initial value: a new record gives 50, a stored 0 gives 10.
int32_t GameConfigBase::rewardLevel() { return Repaired(_rewardLevel, kNotPositive, 10); }
void GameConfigBase::SetRewardLevel(int32_t v) {
  if (v > 0) _rewardLevel = v;
}
int32_t GameConfigBase::rewardByAd() { return Repaired(_rewardByAd, kNotPositive, 100); }
void GameConfigBase::SetRewardByAd(int32_t v) {
  if (v > 0) _rewardByAd = v;
}
float GameConfigBase::rewardLevelScale() {
  return Repaired(_rewardLevelScale, kNotPositive, 0.05f);
}
void GameConfigBase::SetRewardLevelScale(float v) {
  // NaN fails this comparison too, so it leaves the old scale in place.
  if (v > 0) _rewardLevelScale = v;
}
int32_t GameConfigBase::reviceCountDown() { return Repaired(_reviceCountDown, kNegative, 5); }
int32_t GameConfigBase::reviceCountMax() { return Repaired(_reviceCountMax, kNegative, 0); }
int32_t GameConfigBase::reviceNoThankCountDown() {
  return Repaired(_reviceNoThankCountDown, kNegative, 2);
}

int32_t GameConfig::adUseNativeBannerHeight() {
  return Repaired(_adUseNativeBannerHeight, kNegative, 54);
}
int32_t GameConfig::adUseNativeBannerSwitch() {
  return Repaired(_adUseNativeBannerSwitch, kNegative, 3);
}
int32_t GameConfig::adUseBannerTimeReLoad() {
  return Repaired(_adUseBannerTimeReLoad, kNegative, 30);
}
int32_t GameConfig::adUseBannerSwitch() { return Repaired(_adUseBannerSwitch, kNotPositive, 3); }
