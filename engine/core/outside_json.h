// JSON that comes from outside the game (files a player or tester edits, stored state, SDK
// answers): every fault, a number too large for a double included, is one OutsideJsonError
// that says where it is, so each reader turns it into its usual one error and goes on.
#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class OutsideJsonError : public std::runtime_error {
 public:
  OutsideJsonError(std::string entry, std::string message);
  // The entry the fault is in ("admob.rewarded[2].delay"), empty when it is the text as a whole.
  const std::string& entry() const { return entry_; }
  const std::string& message() const { return message_; }

 private:
  std::string entry_, message_;
};

// Parses `text`; // and /* */ comments are allowed when `comments` is set.
nlohmann::json ParseOutsideJson(std::string_view text, bool comments = true);

}  // namespace engine
