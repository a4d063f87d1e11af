// DateTimeConverter: dates from text and count-down labels, on the device's local clock.
#pragma once
#include <ctime>
#include <string>

class DateTimeConverter {
 public:
  // "2024-05-01 13:45:00" (or with a T, without seconds, or a date alone) and the invariant
  // "05/01/2024 13:45:00" (optionally with AM/PM), read as local time; anything else gives
  // 1 January 1999, midnight.
  static std::time_t ToDateTime(const std::string& time);
  // From now to pointTime as "mm:ss", or "hh:mm:ss" when there are hours; whole days are not
  // shown; "" once the point is reached.
  static std::string ToCountDown(std::time_t pointTime);
};
