/*
 * Converts E_Level and RoomId values to text and back by way of name tables indexed by value.
 * Parsing trims the text, tries it as a decimal number first and only then compares it with the
 * names. ToString writes an unnamed value as a number, but the parsers refuse such a number, so
 * only defined values come back. Nothing here keeps state between calls.
 */
#include "foundation/level_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
// The position is the enum value, so order and count must follow E_Level: index 5 is tv.
const char* const kLevelNames[] = {
    "start",          "dishes",    "fridge",    "stove",       "tableKithen", "tv",
    "window",         "shoes",     "sofa",      "books",       "pictures",    "tableCabinet",
    "trash",          "bed",       "cupboard",  "mirror",      "floor",       "cleaning",
    "shelf",          "stairs",    "tableLoft", "basin",       "toilet",      "bathtub",
    "washingmachine", "donleu",    "xeptu",     "donsan",      "lapghep",     "haiqua",
    "chauhoa",        "xepdungcu", "thuhoach",  "TumBirdCage", "TumTableTea", "TumWashPillow",
    "TumTrash"};
// Offset by 252: index 1 is returnHause, 253.
const char* const kHouseNames[] = {"hause", "returnHause", "hauseStart", "hauseDone"};
const char* const kRoomNames[] = {"Kitchen",  "Room",     "Canbinet", "Bedroom", "Loft",
                                  "Bathroom", "GameRoom", "NhaKinh",  "Tum"};

// Invariant lower case: the same on every device, whatever its language.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}
// Both sides are lowered because the table names hold capitals too, such as tableKithen.
bool Same(const std::string& a, const char* b, bool ignoreCase) {
  return ignoreCase ? Lower(a) == Lower(b) : a == b;
}
std::optional<long> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  // Eleven characters hold a sign and ten digits. A lone sign is no number, and a value beyond
  // long is clamped by strtol, which the callers' range tests then refuse.
  if (i == s.size() || s.size() > 11) return std::nullopt;
  for (size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
  return std::strtol(s.c_str(), nullptr, 10);
}
}  // namespace

std::string ToString(E_Level level) {
  int v = static_cast<int>(level);
  if (v >= 0 && v <= 36) return kLevelNames[v];
  if (v >= 252 && v <= 255) return kHouseNames[v - 252];
  return std::to_string(v);
}

std::string ToString(RoomId room) {
  int v = static_cast<int>(room);
  if (v >= 0 && v < kRoomCount) return kRoomNames[v];
  return std::to_string(v);
}

std::optional<E_Level> ParseLevel(const std::string& text, bool ignoreCase) {
  std::string t = Trim(text);
  // Text that is a number is settled here: "253" gives returnHause, "37" gives nothing and is not
  // tried as a name.
  if (auto n = Number(t)) {
    if ((*n >= 0 && *n <= 36) || (*n >= 252 && *n <= 255)) return static_cast<E_Level>(*n);
    return std::nullopt;
  }
  for (int v = 0; v <= 36; ++v)
    if (Same(t, kLevelNames[v], ignoreCase)) return static_cast<E_Level>(v);
  for (int v = 0; v < 4; ++v)
    if (Same(t, kHouseNames[v], ignoreCase)) return static_cast<E_Level>(252 + v);
  return std::nullopt;
}

std::optional<RoomId> ParseRoom(const std::string& text, bool ignoreCase) {
  std::string t = Trim(text);
  if (auto n = Number(t)) {
    if (*n >= 0 && *n < kRoomCount) return static_cast<RoomId>(*n);
    return std::nullopt;
  }
  for (int v = 0; v < kRoomCount; ++v)
    if (Same(t, kRoomNames[v], ignoreCase)) return static_cast<RoomId>(v);
  return std::nullopt;
}
