/*
 * Parses JSON and turns the library's exceptions into one error type. When the parse fails for a
 * reason other than syntax, the text is read a second time with a SAX handler that only tracks its
 * position, so the message can name the entry at fault.
 */
#include "engine/core/outside_json.h"

#include <vector>

namespace engine {
namespace {

// Walks the text without building anything, to name the entry where the parser gave up.
class EntryFinder {
 public:
  using json = nlohmann::json;
  std::string entry, token;

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(json::number_integer_t) { return Value(); }
  bool number_unsigned(json::number_unsigned_t) { return Value(); }
  bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
  bool string(json::string_t&) { return Value(); }
  bool binary(json::binary_t&) { return Value(); }
  bool start_object(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_array() { return Close(); }
  bool key(json::string_t& k) {
    path_.back().key = k;
    return true;
  }
  // For {"a":[1,2,{"b":1e999}]} the levels are key a, index 2 and key b, which join to "a[2].b";
  // returning false ends the walk.
  bool parse_error(std::size_t, const std::string& last, const nlohmann::detail::exception&) {
    token = last;
    for (const Level& l : path_)
      entry += l.object ? (entry.empty() ? "" : ".") + l.key : "[" + std::to_string(l.index) + "]";
    return false;
  }

 private:
  struct Level {
    bool object;
    std::string key;
    size_t index = 0;  // arrays: elements read so far, so the one being read
  };
  bool Value() {
    // Only arrays count their values; in an object the last key already names the entry.
    if (!path_.empty() && !path_.back().object) ++path_.back().index;
    return true;
  }
  bool Open(bool object) {
    path_.push_back({object, {}, 0});
    return true;
  }
  bool Close() {
    // The closed container is itself one value of its parent, so it must be popped before it is
    // counted.
    path_.pop_back();
    return Value();
  }
  std::vector<Level> path_;
};

}  // namespace

OutsideJsonError::OutsideJsonError(std::string entry, std::string message)
    : std::runtime_error(entry.empty() ? message : "entry \"" + entry + "\": " + message),
      entry_(std::move(entry)),
      message_(std::move(message)) {}

nlohmann::json ParseOutsideJson(std::string_view text, bool comments) {
  try {
    return nlohmann::json::parse(text, nullptr, true, comments);
  } catch (const nlohmann::json::parse_error& e) {
    // Syntax errors leave the entry empty: the library's own text already gives the position.
    throw OutsideJsonError("", std::string("not valid JSON: ") + e.what());
  } catch (const nlohmann::json::exception&) {
    // A number out of a double's range: well-formed, but nothing can hold it.
    EntryFinder finder;
    nlohmann::json::sax_parse(text, &finder, nlohmann::json::input_format_t::json, true, comments);
    throw OutsideJsonError(finder.entry, "the number " + finder.token + " is too large");
  }
}

}  // namespace engine
