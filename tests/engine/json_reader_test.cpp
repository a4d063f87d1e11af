// The layout files' JSON reader: the same values as the general parser, stricter errors with
// line and column, and no crash on hostile input.
#include "engine/core/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::JsonReader;
using engine::JsonSyntaxError;
using nlohmann::json;

namespace {

TEST(JsonReader, ReadsWhatTheGeneralParserReads) {
  const std::vector<std::string> docs = {
      R"({"a": [1, -2, 3.5, 1e3, -2.5E-3, 0, -0, 0.0, 18446744073709551615, -9223372036854775808]})",
      R"(18446744073709551616)",  // past 64 bits: a float, as the general parser does
      R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83e\udde6", "é🧦", ""])",
      "// a header comment\n{/* inline */ \"a\" : { \"b\" : [ [ ], { } ] } , \"c\": null}\n",
      R"([true, false, null, {"x": "y"}])",
      " \t\r\n 42 \n",
  };
  for (const std::string& d : docs) {
    SCOPED_TRACE(d);
    json mine = JsonReader::Parse(d);
    json theirs = json::parse(d, nullptr, true, true);
    EXPECT_EQ(mine, theirs);
    // The library's == calls 1 and 1.0 equal, so only the printed form shows a number that changed
    // from integer to float.
    EXPECT_EQ(mine.dump(), theirs.dump());  // number kinds match too
  }
  // dump() prints signed and unsigned integers alike, so these kinds are asked for directly.
  // is_number_integer() is also true for unsigned values, hence the second half of the check on
  // -1.
  json n = JsonReader::Parse("[1, -1, 1.0]");
  EXPECT_TRUE(n[0].is_number_unsigned());
  EXPECT_TRUE(n[1].is_number_integer() && !n[1].is_number_unsigned());
  EXPECT_TRUE(n[2].is_number_float());
}

TEST(JsonReader, ErrorsSayWhatAndWhere) {
  struct Case {
    std::string text;
    std::string says;
  };
  // Columns start at 1 and count characters, not bytes: in the "é" case the '?' is the eighth
  // character of its line but the ninth byte. An unterminated string is reported at its opening
  // quote, and a repeated key at the second one.
  const std::vector<Case> cases = {
      {"", "line 1, column 1: unexpected end of the document"},
      {"{", "unexpected end of the document"},
      {R"({"a" 1})", "line 1, column 6: expected ':' after the key"},
      {R"({"a": 1,})", "line 1, column 9: expected a key in double quotes"},
      {"[1 2]", "line 1, column 4: expected ',' or ']'"},
      {R"({"a": 1 "b": 2})", "expected ',' or '}'"},
      {"{\"a\": 1,\n \"a\": 2}", "line 2, column 2: the key \"a\" appears twice in one object"},
      {R"("abc)", "line 1, column 1: unterminated string"},
      {"\"a\x01\"", "control character inside a string"},
      {R"("\x")", "unknown escape \\x"},
      {R"("\u12")", "four hex digits"},
      {R"("\ud800")", "high surrogate without its low half"},
      {R"("\udc00")", "lone low surrogate"},
      {"\"\xff\"", "not valid UTF-8"},
      {"\"\xc0\xaf\"", "not valid UTF-8"},      // an overlong '/'
      {"\"\xed\xa0\x80\"", "not valid UTF-8"},  // a surrogate written as UTF-8
      {"\"\xf0\x9f\xa7\"", "not valid UTF-8"},  // cut short
      {"01", "can't start with 0"},
      {"1.", "digits must follow the decimal point"},
      {"1e+", "digits must follow the exponent"},
      {"-", "a number needs digits"},
      {"1e999", "out of range"},
      {"tru", "unexpected character 't'"},
      {"\x89PNG", "line 1, column 1: unexpected character 0x89"},
      {"/* never closed", "unterminated comment"},
      {"{} x", "unexpected text after the end of the document"},
      {"{\n  \"é\": ?\n}", "line 2, column 8: unexpected character '?'"},
      {std::string(300, '['), "nests too deep"},
  };
  // The expected text is matched as a part of the message, so a position is checked only in the
  // cases that spell one out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      JsonReader::Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const JsonSyntaxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
