#include "foundation/string_extend.h"

#include <cstdint>

namespace {

char32_t LowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1, without the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {                // Latin Extended-A: capital, small pairs
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == (oddCapitals ? 1u : 0u)) ? c + 1 : c;
  }
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Invariant lower case of UTF-8 text; anything unmapped (and malformed bytes) passes unchanged.
std::string ToLowerInvariant(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    auto b = static_cast<unsigned char>(value[i]);
    // Only two-byte sequences hold letters with a mapping here; the rest is copied as it is.
    if (b >= 0xC2 && b <= 0xDF && i + 1 < value.size() &&
        (static_cast<unsigned char>(value[i + 1]) & 0xC0) == 0x80) {
      char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(value[i + 1]) & 0x3F);
      Append(out, LowerCodePoint(c));
      i += 2;
    } else {
      out += b < 0x80 ? static_cast<char>(LowerCodePoint(b)) : value[i];
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string StringExtend::RegexToId(const std::string& value) {
  if (value.empty()) return "";
  std::string lower = ToLowerInvariant(value);
  std::string out;
  out.reserve(lower.size());
  for (size_t i = 0; i < lower.size(); ++i) {
    char c = lower[i];
    if (c == ' ' || c == '-') {
      out += '_';
    } else if (c == '\xC4' && i + 1 < lower.size() && lower[i + 1] == '\xB1') {
      out += 'i';  // dotless i, left over from a Turkish capital I
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}
