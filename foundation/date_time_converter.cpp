/*
 * Turns text into a time by trying fixed patterns from the most to the least specific, then
 * checking ranges before converting. A pattern counts only if it consumes the entire text, so
 * trailing characters make the parse fail and the caller gets the fallback date. The count-down
 * goes the other way, from a time to a label measured against the engine's clock.
 */
#include "foundation/date_time_converter.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/time.h"

namespace {

std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Checked beforehand because mktime would silently normalise bad values, turning 30 February into
// a day in March.
bool Valid(int y, int mo, int d, int h, int mi, int s) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return false;
  return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

// The whole text must be one of the forms; n is where sscanf stopped.
bool Parse(const std::string& text, std::time_t& out) {
  const char* t = text.c_str();
  size_t len = text.size();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;
  char sep = 0;
  auto done = [&](int used) {
    // Comparing the consumed length rejects leftovers: "2024-05-01 13:45:00.5" stops at 19 of 21
    // characters.
    if (static_cast<size_t>(used) != len || !Valid(y, mo, d, h, mi, s)) return false;
    out = Local(y, mo, d, h, mi, s);
    return true;
  };
  // A failed sscanf may already have filled some fields, which would otherwise leak into the next
  // attempt.
  auto reset = [&] { y = mo = d = h = mi = s = n = 0; };
  if (std::sscanf(t, "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &n) == 7 &&
      (sep == ' ' || sep == 'T'))
    return done(n);
  reset();
  if (std::sscanf(t, "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &n) == 6 &&
      (sep == ' ' || sep == 'T'))
    return done(n);
  reset();
  if (std::sscanf(t, "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3) return done(n);
  reset();
  // Slash dates put the month first: 05/01/2024 is 1 May.
  int fields = std::sscanf(t, "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &n);
  if (fields < 6) {
    reset();
    fields = std::sscanf(t, "%2d/%2d/%4d %2d:%2d%n", &mo, &d, &y, &h, &mi, &n);
    if (fields < 5) {
      reset();
      if (std::sscanf(t, "%2d/%2d/%4d%n", &mo, &d, &y, &n) != 3) return false;
      return done(n);
    }
  }
  // An optional " AM" / " PM" after the time, 12-hour clock.
  const char* rest = t + n;
  if (*rest == 0) return done(n);
  if (std::strlen(rest) == 3 && rest[0] == ' ' && std::toupper(rest[2]) == 'M' &&
      (std::toupper(rest[1]) == 'A' || std::toupper(rest[1]) == 'P') && h >= 1 && h <= 12) {
    bool pm = std::toupper(rest[1]) == 'P';
    // The modulo handles twelve: 12 AM becomes 0, 12 PM becomes 12, and 1 PM becomes 13.
    h = h % 12 + (pm ? 12 : 0);
    // The suffix was checked by hand, so the full length is passed as consumed.
    return done(static_cast<int>(len));
  }
  return false;
}

std::string Two(long v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}

}  // namespace

std::time_t DateTimeConverter::ToDateTime(const std::string& time) {
  std::time_t out = 0;
  if (Parse(time, out)) return out;
  return Local(1999, 1, 1, 0, 0, 0);
}

std::string DateTimeConverter::ToCountDown(std::time_t pointTime) {
  long span = static_cast<long>(std::difftime(pointTime, engine::Clock::LocalNow()));
  if (span <= 0) return "";
  // Each unit is reduced by the next larger one, which drops whole days: 86700 seconds, a day and
  // five minutes, shows as "05:00".
  long hours = span / 3600 % 24, minutes = span / 60 % 60, seconds = span % 60;
  if (hours == 0) return Two(minutes) + ":" + Two(seconds);
  return Two(hours) + ":" + Two(minutes) + ":" + Two(seconds);
}
