/*
 * Converts between Unix time and the stored tick count, keeps an item's trial end in the
 * preferences, and works out the price of an upgrade.
 */
#include "foundation/item_catalogue.h"

#include <cmath>

#include "engine/core/prefs.h"

namespace {
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochSeconds = 62135596800LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
}  // namespace

int64_t TicksFromTime(std::time_t t) {
  return (static_cast<int64_t>(t) + kUnixEpochSeconds) * kTicksPerSecond;
}
std::time_t TimeFromTicks(int64_t ticks) {
  return static_cast<std::time_t>(ticks / kTicksPerSecond - kUnixEpochSeconds);
}

std::time_t ItemData::timeTrial() {
  if (_timeTrial == 0) {
    std::string s = engine::Prefs::GetString(id, "0");
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Missing or malformed text gives 0, a date in year 1, so isTrial is false.
    _timeTrial = (end && *end == 0 && v > 0) ? v : 0;
  }
  return TimeFromTicks(_timeTrial);
}

void ItemData::SetTimeTrial(std::time_t t) {
  _timeTrial = TicksFromTime(t);
  engine::Prefs::SetString(id, std::to_string(_timeTrial));
  engine::Prefs::Save();
}

bool ItemData::isTrial() { return timeTrial() > engine::Clock::LocalNow(); }

int UpgradeItem::price() {
  // With the default fields, level 3 costs 1000 + 300 = 1300.
  int product = _currentLevel * priceStep;
  _price = static_cast<int>(std::floor(priceScale * product + priceBase));
  return _price;
}
