// JsonDoc: strict JSON with // and /* */ comments, for layouts, scenes and data assets.
// A parsed document keeps its nodes in a few blocks and its strings in the text itself, so a
// big layout is read and dropped in a fraction of what a general JSON tree costs (layouts must
// load in a few milliseconds); only field values become nlohmann::json, one at a time.
// Stricter than the general parser: a key twice in one object is an error, strings must be
// UTF-8, nesting is bounded.
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// What is wrong and where: "line 3, column 7: expected ',' or '}'".
class JsonSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 32 bytes: documents hold many of them.
struct JsonNode {
  enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  uint32_t count = 0;  // elements of an array, members of an object, bytes of a string
  union {
    int64_t integer = 0;
    uint64_t unsignedInteger;
    double number;
    const char* chars;  // a string's bytes (UTF-8)
  };
  const JsonNode* items = nullptr;         // array elements, object values
  const std::string_view* keys = nullptr;  // object keys, in file order

  bool IsObject() const { return kind == Kind::Object; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsString() const { return kind == Kind::String; }
  std::string_view text() const {  // a string's value
    return kind == Kind::String ? std::string_view(chars, count) : std::string_view();
  }
  const JsonNode* Find(std::string_view key) const;  // an object's member, or null
  nlohmann::json ToJson() const;
};

class JsonDoc {
 public:
  static JsonDoc Parse(std::string text);  // throws JsonSyntaxError
  const JsonNode& root() const;
  // The whole document as JSON values, for asset loaders that read small files that way.
  operator nlohmann::json() const { return root().ToJson(); }  // NOLINT: reads as a json
  struct Data;  // the text, the node blocks, decoded strings

 private:
  std::shared_ptr<const Data> d_;
};

class JsonReader {
 public:
  static nlohmann::json Parse(std::string_view text);  // the whole document as nlohmann::json
};

}  // namespace engine
