// JsonReader: strict JSON with // and /* */ comments, for layouts, scenes and data assets.
// A few times faster than the general parser on big layouts (they must load in a few
// milliseconds), and stricter: a key twice in one object is an error, strings must be UTF-8.
#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

// What is wrong and where: "line 3, column 7: expected ',' or '}'".
class JsonSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  static nlohmann::json Parse(std::string_view text);  // throws JsonSyntaxError
};

}  // namespace engine
