// StringExtend: text helpers of the shared base layer.
#pragma once
#include <string>

class StringExtend {
 public:
  // A free text as an analytics id: lower case (the same on every device, whatever its
  // language), spaces and hyphens as underscores. "Game Over" -> "game_over".
  // Lower-cased letters: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals.
  static std::string RegexToId(const std::string& value);
};
