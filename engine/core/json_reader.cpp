#include "engine/core/json_reader.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {
namespace {
using json = nlohmann::json;

// Deep enough for any layout; a hostile file can't exhaust the stack.
constexpr int kMaxDepth = 256;

class Reader {
 public:
  explicit Reader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  json Document() {
    json v = Value();
    SkipSpace();
    if (p_ != end_) Fail("unexpected text after the end of the document");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what, const char* at = nullptr) const {
    if (!at) at = p_;
    int line = 1, column = 1;
    for (const char* c = begin_; c < at && c < end_; ++c) {
      if (*c == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
        ++column;  // columns count characters, not bytes
      }
    }
    throw JsonSyntaxError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                          ": " + what);
  }

  void SkipSpace() {
    while (p_ < end_) {
      char c = *p_;
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        ++p_;
      } else if (c == '/' && p_ + 1 < end_ && p_[1] == '/') {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else if (c == '/' && p_ + 1 < end_ && p_[1] == '*') {
        const char* start = p_;
        p_ += 2;
        while (p_ + 1 < end_ && !(p_[0] == '*' && p_[1] == '/')) ++p_;
        if (p_ + 1 >= end_) Fail("unterminated comment", start);
        p_ += 2;
      } else {
        return;
      }
    }
  }

  json Value() {
    SkipSpace();
    if (p_ == end_) Fail("unexpected end of the document");
    switch (*p_) {
      case '{':
        return Object();
      case '[':
        return Array();
      case '"':
        return json(String());
      case 't':
        return Literal("true", json(true));
      case 'f':
        return Literal("false", json(false));
      case 'n':
        return Literal("null", json(nullptr));
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return Number();
        Fail("unexpected character" + Shown(*p_));
    }
  }

  static std::string Shown(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(" '") + c + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, " 0x%02X", u);
    return buf;
  }

  json Literal(const char* word, json v) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
      Fail("unexpected character" + Shown(*p_));
    p_ += n;
    return v;
  }

  void Enter() {
    if (++depth_ > kMaxDepth) Fail("the document nests too deep");
  }

  json Object() {
    Enter();
    ++p_;
    json o = json::object();
    auto& m = o.get_ref<json::object_t&>();
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      --depth_;
      return o;
    }
    for (;;) {
      SkipSpace();
      if (p_ == end_ || *p_ != '"')
        Fail(p_ == end_ ? "unexpected end of the document" : "expected a key in double quotes");
      const char* keyAt = p_;
      std::string key = String();
      SkipSpace();
      if (p_ == end_ || *p_ != ':') Fail("expected ':' after the key");
      ++p_;
      json v = Value();
      auto placed = m.try_emplace(std::move(key), std::move(v));  // key kept when it is there
      if (!placed.second) Fail("the key \"" + key + "\" appears twice in one object", keyAt);
      SkipSpace();
      if (p_ == end_) Fail("unexpected end of the document");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        break;
      }
      Fail("expected ',' or '}'");
    }
    --depth_;
    return o;
  }

  json Array() {
    Enter();
    ++p_;
    json a = json::array();
    auto& v = a.get_ref<json::array_t&>();
    SkipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      --depth_;
      return a;
    }
    for (;;) {
      v.push_back(Value());
      SkipSpace();
      if (p_ == end_) Fail("unexpected end of the document");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        break;
      }
      Fail("expected ',' or ']'");
    }
    --depth_;
    return a;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  unsigned Hex4() {
    if (end_ - p_ < 4) Fail("a \\u escape needs four hex digits");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = Hex(p_[i]);
      if (h < 0) Fail("a \\u escape needs four hex digits");
      v = v * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return v;
  }

  static void AppendUtf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Length of the valid UTF-8 sequence at p (a lead byte >= 0x80), or 0.
  size_t Utf8Length(const char* p) const {
    auto at = [&](size_t i) -> unsigned {
      return p + i < end_ ? static_cast<unsigned char>(p[i]) : 0u;
    };
    unsigned c = at(0);
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
      unsigned b = at(i);
      return b >= lo && b <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }

  std::string String() {
    const char* start = p_;
    ++p_;  // the opening quote
    std::string s;
    for (;;) {
      const char* run = p_;
      while (p_ < end_) {
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      s.append(run, p_ - run);
      if (p_ == end_) Fail("unterminated string", start);
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return s;
      }
      if (c < 0x20) Fail("a control character inside a string (write it as an escape)");
      if (c >= 0x80) {
        size_t n = Utf8Length(p_);
        if (!n) Fail("a string that is not valid UTF-8");
        s.append(p_, n);
        p_ += n;
        continue;
      }
      ++p_;  // the backslash
      if (p_ == end_) Fail("unterminated string", start);
      char e = *p_++;
      switch (e) {
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case '/':
          s += '/';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("a lone low surrogate in a \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
              Fail("a high surrogate without its low half");
            p_ += 2;
            unsigned lo = Hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) Fail("a high surrogate without its low half");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          AppendUtf8(s, cp);
          break;
        }
        default:
          Fail(std::string("unknown escape \\") + e);
      }
    }
  }

  bool Digit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }

  json Number() {
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    if (!Digit()) Fail("a number needs digits");
    if (*p_ == '0') {
      ++p_;
      if (Digit()) Fail("a number can't start with 0", start);
    } else {
      while (Digit()) ++p_;
    }
    bool integer = true;
    if (p_ < end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (!Digit()) Fail("digits must follow the decimal point");
      while (Digit()) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!Digit()) Fail("digits must follow the exponent");
      while (Digit()) ++p_;
    }
    if (integer) {
      // Like the general parser: non-negative integers are unsigned, negative ones signed;
      // integers too big for 64 bits become floating point.
      if (negative) {
        int64_t v = 0;
        auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) return json(v);
      } else {
        uint64_t v = 0;
        auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) return json(v);
      }
    }
    double d = 0;
    auto r = std::from_chars(start, p_, d);
    if (r.ec != std::errc() || r.ptr != p_) Fail("the number is out of range", start);
    return json(d);
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
};
}  // namespace

nlohmann::json JsonReader::Parse(std::string_view text) { return Reader(text).Document(); }

}  // namespace engine
