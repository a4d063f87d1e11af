/*
 * Turns flags, numbers and strings into text for log lines and fills numbered placeholders in
 * patterns. The functions share no state, so they can be called in any order.
 */
#include "ads/ads_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace ads_text {

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A string of blanks alone must leave here: substr with npos as its start would throw
  // out_of_range.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }
const char* TRUEFALSE(bool b) { return b ? "TRUE" : "FALSE"; }

std::string Upper(std::string s) {
  // The character is taken as unsigned char because toupper is undefined for negative values,
  // which a plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Number(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Number(float v) {
  if (std::isnan(v) || std::isinf(v)) return Number(static_cast<double>(v));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// An index past the arguments adds nothing, while braces without a plain number stay as they are:
// "{0}-{1}-{x}" with the one argument "a" gives "a--{x}".
std::string Fill(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const size_t close = pattern.find('}', i);
      if (close != std::string::npos) {
        const std::string index = pattern.substr(i + 1, close - i - 1);
        if (!index.empty() && std::all_of(index.begin(), index.end(), ::isdigit)) {
          const size_t n = std::stoul(index);
          if (n < args.size()) out += args[n];
          // Lands on the closing brace, which the loop's own ++i then steps over.
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace ads_text
