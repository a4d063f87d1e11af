/*
 * Keeps the player's counters, currencies, streaks and levels, and sends many of them to analytics
 * as user properties. The counter and currency setters drop a value that changes nothing, store a
 * new one and send it as text; a currency change is also booked as earned or spent and raised as
 * an event. Win and lose streaks clear each other and together move the level points.
 */
#include "foundation/user_data.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/analytics_sink.h"

engine::SceneEvent<int, int> UserDataBase::OnSoftCurrencyChanged;
engine::SceneEvent<int, int> UserDataBase::OnHardCurrencyChanged;

ENGINE_STATIC_RESET(UserDataBase, {
  UserDataBase::OnSoftCurrencyChanged.Clear();
  UserDataBase::OnHardCurrencyChanged.Clear();
});

namespace {
// Gives the shortest text that reads back as the same float, whatever the locale. to_chars adds no
// terminator, so the length comes from r.ptr.
std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Changes ASCII letters only, independent of the locale; other bytes pass unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The currency setters differ only in their fields, names and event.
void SetCurrency(int32_t& total, int32_t& earn, int32_t& spend, int32_t value, const char* name,
                 const engine::SceneEvent<int, int>& changed) {
  if (value == total) return;
  const std::string n = name;
  // The totals are 32-bit and wrap, as they did on the phones, rather than overflow.
  int32_t diff;
  if (value < total) {
    diff = static_cast<int32_t>(int64_t{total} - value);
    spend = static_cast<int32_t>(int64_t{spend} + diff);
    UserDataBase::SetUserProperty(n + "_spend", spend);
  } else {
    // Subtracted in 64 bits and then narrowed: from -2000000000 to 2000000000 the difference
    // 4000000000 becomes -294967296.
    diff = static_cast<int32_t>(int64_t{value} - total);
    earn = static_cast<int32_t>(int64_t{earn} + diff);
    UserDataBase::SetUserProperty(n + "_earn", earn);
  }
  total = value;
  UserDataBase::SetUserProperty(n, value);
  // The amount does not tell the direction: 100 to 70 raises (30, 70), and 70 to 100 raises (30,
  // 100). The total is already stored, so a listener reads the new one.
  if (changed.count() > 0) changed.Raise(diff, value);
}

// The counters ignore 0 and below as well as the value they hold.
template <class T>
bool Counter(T& field, T value) {
  // A smaller positive value still passes, so 5 can become 3.
  if (value <= 0 || value == field) return false;
  field = value;
  return true;
}
}  // namespace

void UserDataBase::SetUserProperty(const std::string& title, const std::string& value) {
  try {
    AnalyticsSink::SetUser(Lower(title), value);
  } catch (const std::exception& e) {
    // A failure in analytics is logged and goes no further, so the setter that reported the value
    // carries on.
    engine::Log::Exception("SetUserProperty " + title + ": " + e.what());
  }
}
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and ranks above the conversion to std::string.
void UserDataBase::SetUserProperty(const std::string& title, const char* value) {
  SetUserProperty(title, std::string(value));
}
void UserDataBase::SetUserProperty(const std::string& title, bool value) {
  SetUserProperty(title, std::string(value ? "True" : "False"));
}
void UserDataBase::SetUserProperty(const std::string& title, int32_t value) {
  SetUserProperty(title, std::to_string(value));
}
void UserDataBase::SetUserProperty(const std::string& title, int64_t value) {
  SetUserProperty(title, std::to_string(value));
}

void UserDataBase::SetIsNew(bool v) {
  if (v == _isNew) return;
  _isNew = v;
  SetUserProperty("is_new", v);
}

void UserDataBase::SetTotalSoftCurrency(int32_t v) {
  SetCurrency(_totalSoftCurrency, _totalSoftEarn, _totalSoftSpend, v, "soft_currency",
              OnSoftCurrencyChanged);
}
void UserDataBase::SetTotalHardCurrency(int32_t v) {
  SetCurrency(_totalHardCurrency, _totalHardEarn, _totalHardSpend, v, "hard_currency",
              OnHardCurrencyChanged);
}

void UserDataBase::SetVersionInstall(int32_t v) {
  if (v == _versionInstall) return;
  _versionInstall = v;
  SetUserProperty("version_install", v);
}
void UserDataBase::SetVersionCurrent(int32_t v) {
  if (v == _versionCurrent) return;
  _versionCurrent = v;
  SetUserProperty("version_current", v);
}

void UserDataBase::SetSession(int32_t v) {
  if (Counter(_session, v)) SetUserProperty("session", v);
}
void UserDataBase::SetTotalPlay(int64_t v) {
  if (Counter(_totalPlay, v)) SetUserProperty("total_play", v);
}
void UserDataBase::SetTotalTimePlay(int64_t v) {
  // The title is lower-cased on the way, so it is sent as total_timeplay.
  if (Counter(_totalTimePlay, v)) SetUserProperty("total_timePlay", v);
}
void UserDataBase::SetAdInterstitial(int64_t v) {
  if (!Counter(_adInterstitial, v)) return;
  SetUserProperty("ad_interstitial", v);
  // Must follow Counter, which stores the new count before adTotal() is called.
  SetUserProperty("ad_total", adTotal());
}
void UserDataBase::SetAdRewarded(int64_t v) {
  if (!Counter(_adRewarded, v)) return;
  SetUserProperty("ad_rewarded", v);
  SetUserProperty("ad_total", adTotal());
}
void UserDataBase::SetAdBanner(int64_t v) {
  if (Counter(_adBanner, v)) SetUserProperty("ad_banner", v);
}

// Reading has a side effect: the first call without a group draws one, stores it and reports it,
// and later calls return the same group.
std::string UserDataBase::abTesting() {
  if (!_abTesting || _abTesting->empty()) {
    static const char* const kGroups[] = {"A", "B", "C"};
    // Index 3 would lie past the array, so this relies on Range leaving out its upper bound.
    _abTesting = kGroups[engine::Random::Range(0, 3)];
    SetUserProperty("ab_testing", *_abTesting);
  }
  return *_abTesting;
}

void UserDataBase::SetAbTesting(const std::optional<std::string>& v) {
  // Missing or empty input is ignored and does not clear a group.
  if (!v || v->empty()) return;
  if (_abTesting && !_abTesting->empty()) return;  // the first group stays
  if (v != _abTesting) SetUserProperty("ab_testing", *v);
  _abTesting = v;
}

float UserData::winPoint() {
  // The win weight has to be positive; the replacement is stored, not just returned.
  if (_winPoint <= 0) _winPoint = 0.1f;
  return _winPoint;
}
float UserData::losePoint() {
  // The lose weight has to be negative, so zero and above become -1.
  if (_losePoint >= 0) _losePoint = -1;
  return _losePoint;
}

void UserData::SetWinStreak(int32_t v) {
  _winStreak = v;
  // The two setters call each other, but the 0 passed on fails the other's test, so the chain ends
  // after one step.
  if (v > 0) SetLoseStreak(0);
}
void UserData::SetLoseStreak(int32_t v) {
  _loseStreak = v;
  if (v > 0) SetWinStreak(0);
}

float UserData::winRate() const {
  // Whole numbers: the quotient is truncated before it becomes a float. A damaged file's
  // totalPlay of -1 would divide by zero.
  int64_t plays = _totalPlay + 1;
  if (plays == 0) return 0;
  // With 3 wins in 7 plays this is 4 / 8, which gives 0; 7 wins in 7 plays give 8 / 8 = 1.
  return static_cast<float>((static_cast<int64_t>(totalWin) + 1) / plays);
}

void UserData::SetLevelPoint() {
  float win = winPoint();
  float lose = losePoint();
  // With a win weight of 0.1, a win streak of 3 adds 0.3; with a lose weight of -1, a lose streak
  // of 2 takes away 2.
  SetLevelPoint(_levelPoint + win * static_cast<float>(_winStreak) +
                lose * static_cast<float>(_loseStreak));
  engine::Log::Info("Set Level Point: winStreak: " + std::to_string(_winStreak) + " loseStreak: " +
                    std::to_string(_loseStreak) + " levelPoint: " + FloatText(_levelPoint));
}

float LevelData::processComplete() const {
  // The product is formed in integers first (and wraps as the base library's did).
  auto steps = static_cast<int32_t>(static_cast<int64_t>(processStep) * level());
  // With base 100, scale 0.5, step 15 and level 3, steps is 45, 22.5 is floored to 22 and the
  // result is 122.
  return static_cast<float>(processBase) + std::floor(processScale * static_cast<float>(steps));
}

void LevelData::LevelUp() {
  if (!isLevelUp()) return;
  // Subtract before raising the level, because processComplete() depends on level() and would
  // otherwise charge the next level's price. The surplus is kept: 130 against a price of 122
  // leaves 8. Each call climbs one level at most.
  _process -= processComplete();
  _level = level() + 1;
}
