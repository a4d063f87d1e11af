/*
 * Parses JSON text into a tree of JsonNode in one pass by recursive descent. JsonDoc::Parse moves
 * the text into a Data, and Reader walks it with one cursor, p_, which the reading methods leave
 * just past what they read. Members and elements gather on two stacks shared by all nesting
 * levels, then move to Data's blocks, so nodes and strings point into Data and last as long as a
 * JsonDoc holds it. Errors leave through Fail as a JsonSyntaxError; ToJson makes independent
 * copies.
 */
#include "engine/core/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <vector>

namespace engine {
// With 8-byte pointers: kind 1, boolean 1, padding 2, count 4, union 8, items 8, keys 8. A field
// that outgrows the padding stops the build here.
static_assert(sizeof(JsonNode) == 32);

namespace {
// Character classes, one table lookup per byte on the hot paths.
constexpr uint8_t kSpace = 1;       // between tokens
constexpr uint8_t kStringStop = 2;  // ends a plain run in a string: quote, escape, control, UTF-8
// Filled at compile time. '\n' carries both bits: between tokens it is space, inside a string it
// stops the run.
struct CharTable {
  uint8_t c[256] = {};
  constexpr CharTable() {
    for (int i = 0; i < 256; ++i)
      if (i < 0x20 || i >= 0x80 || i == '"' || i == '\\') c[i] |= kStringStop;
    for (int i : {' ', '\n', '\r', '\t'}) c[i] |= kSpace;
  }
};
constexpr CharTable kChars;
// The cast matters: where char is signed, the byte 0xC3 would index the table at -61.
inline bool Is(char ch, uint8_t cls) { return kChars.c[static_cast<unsigned char>(ch)] & cls; }

// Deep enough for any layout; a hostile file can't exhaust the stack.
constexpr int kMaxDepth = 256;

// Blocks only ever appended: arrays and objects take contiguous runs.
template <class T>
struct Blocks {
  std::vector<std::unique_ptr<T[]>> blocks;
  T* next = nullptr;
  size_t left = 0;
  T* Take(size_t n) {
    // A run never spans two blocks, so the rest of the old block is given up: with 24 left, a
    // request for 100 opens a block of 1024 and leaves 924. A request above 1024 gets a block of
    // exactly its size. Earlier runs stay put when the vector grows, since it holds only pointers
    // to the blocks.
    if (n > left) {
      size_t size = std::max<size_t>(n, 1024);
      blocks.push_back(std::make_unique<T[]>(size));
      next = blocks.back().get();
      left = size;
    }
    T* out = next;
    next += n;
    left -= n;
    return out;
  }
};
}  // namespace

// Nodes and keys point into these members, so none may move once Reader has started. Even moving a
// short std::string would break the views, as it keeps its bytes inside the object.
struct JsonDoc::Data {
  std::string text;
  Blocks<JsonNode> nodes;
  Blocks<std::string_view> keys;
  std::deque<std::string> decoded;  // strings with escapes (a deque never moves them)
  JsonNode root;
};

namespace {
class Reader {
 public:
  // Takes its pointers from d.text, which must already hold the final text.
  explicit Reader(JsonDoc::Data& d)
      : d_(d), begin_(d.text.data()), p_(d.text.data()), end_(d.text.data() + d.text.size()) {}

  void Document() {
    Value(d_.root);
    SkipSpace();
    if (p_ != end_) Fail("unexpected text after the end of the document");
  }

 private:
  // The position is worked out only on an error, by scanning from the start. Callers pass at when
  // p_ has already moved past the place to report, such as the opening quote of an unterminated
  // string.
  [[noreturn]] void Fail(const std::string& what, const char* at = nullptr) const {
    if (!at) at = p_;
    int line = 1, column = 1;
    for (const char* c = begin_; c < at && c < end_; ++c) {
      if (*c == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
        // "é" is C3 A9: A9 & 0xC0 is 0x80, so only C3 counts.
        ++column;  // columns count characters, not bytes
      }
    }
    throw JsonSyntaxError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                          ": " + what);
  }

  // Comments may stand wherever space may. A // comment ends before its newline, which the next
  // round skips as space. A lone '/' is left at p_ for the caller to reject.
  void SkipSpace() {
    while (p_ < end_) {
      char c = *p_;
      if (Is(c, kSpace)) {
        ++p_;
        while (p_ < end_ && Is(*p_, kSpace)) ++p_;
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

  static std::string Shown(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(" '") + c + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, " 0x%02X", u);
    return buf;
  }

  // Compares only the word's own bytes: "truex" passes here and fails at the 'x' in whichever
  // method reads next.
  void Literal(const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
      Fail("unexpected character" + Shown(*p_));
    p_ += n;
  }

  // out must be a fresh node: null leaves it untouched and false sets only the kind. Object and
  // Array pass a local, not a slot of nodeStack_, because nested values push onto that vector and
  // may move its storage.
  void Value(JsonNode& out) {
    SkipSpace();
    if (p_ == end_) Fail("unexpected end of the document");
    switch (*p_) {
      case '{':
        return Object(out);
      case '[':
        return Array(out);
      case '"': {
        std::string_view t = String();
        if (t.size() > UINT32_MAX) Fail("a string longer than 4 GB");
        out.kind = JsonNode::Kind::String;
        out.chars = t.data();
        out.count = static_cast<uint32_t>(t.size());
        return;
      }
      case 't':
        Literal("true");
        out.kind = JsonNode::Kind::Bool;
        out.boolean = true;
        return;
      case 'f':
        Literal("false");
        out.kind = JsonNode::Kind::Bool;
        return;
      case 'n':
        Literal("null");
        return;
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return Number(out);
        Fail("unexpected character" + Shown(*p_));
    }
  }

  void Enter() {
    // Level 256 passes, level 257 fails. Object and Array give the level back when they finish.
    if (++depth_ > kMaxDepth) Fail("the document nests too deep");
  }

  // Members wait on shared stacks (nested values use the part above and give it back), then
  // move to the arena in one contiguous run.
  void Object(JsonNode& out) {
    Enter();
    ++p_;
    out.kind = JsonNode::Kind::Object;
    // What lies below base belongs to enclosing objects still being read.
    const size_t base = keyStack_.size();
    std::unordered_set<std::string_view> seen;  // only for big objects: stays linear
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        SkipSpace();
        if (p_ == end_) Fail("unexpected end of the document");
        if (*p_ != '"') Fail("expected a key in double quotes");
        const char* keyAt = p_;
        std::string_view key = String();
        size_t n = keyStack_.size() - base;
        bool repeated = false;
        // The first 16 keys are compared one by one. The 17th copies those 16 into seen, and from
        // then on each key costs one lookup, so a big object avoids quadratic time.
        if (n < 16) {
          for (size_t i = base; i < keyStack_.size() && !repeated; ++i)
            repeated = keyStack_[i] == key;
        } else {
          if (seen.empty()) seen.insert(keyStack_.begin() + base, keyStack_.end());
          repeated = seen.count(key) > 0;
          seen.insert(key);
        }
        if (repeated)
          Fail("the key \"" + std::string(key) + "\" appears twice in one object", keyAt);
        SkipSpace();
        if (p_ == end_ || *p_ != ':') Fail("expected ':' after the key");
        ++p_;
        JsonNode v;
        Value(v);
        // Pushed only after the value is read: nested objects have shrunk both stacks back by
        // then, so this object's keys and values line up.
        keyStack_.push_back(key);
        nodeStack_.push_back(v);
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
    }
    const size_t n = keyStack_.size() - base;
    // The stacks differ in height, since array elements push a node but no key. In [1, {"a": 2}]
    // the object ends with 1 key and 2 nodes, so its values start at 2 - 1 = 1.
    const size_t nodeBase = nodeStack_.size() - n;
    out.count = static_cast<uint32_t>(n);
    if (n) {
      JsonNode* items = d_.nodes.Take(n);
      std::string_view* keys = d_.keys.Take(n);
      std::copy(nodeStack_.begin() + nodeBase, nodeStack_.end(), items);
      std::copy(keyStack_.begin() + base, keyStack_.end(), keys);
      out.items = items;
      out.keys = keys;
    }
    // Shrinking keeps the capacity, so later siblings reuse the memory.
    nodeStack_.resize(nodeBase);
    keyStack_.resize(base);
    --depth_;
  }

  void Array(JsonNode& out) {
    Enter();
    ++p_;
    out.kind = JsonNode::Kind::Array;
    // Same scheme as Object, without keys. A value must follow each comma, so "[1,]" fails in
    // Value at the ']'.
    const size_t base = nodeStack_.size();
    SkipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
    } else {
      for (;;) {
        JsonNode v;
        Value(v);
        nodeStack_.push_back(v);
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
    }
    const size_t n = nodeStack_.size() - base;
    out.count = static_cast<uint32_t>(n);
    if (n) {
      JsonNode* items = d_.nodes.Take(n);
      std::copy(nodeStack_.begin() + base, nodeStack_.end(), items);
      out.items = items;
    }
    nodeStack_.resize(base);
    --depth_;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // p_ moves only after all four digits are good, so an error points at the first of them.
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

  // cp must be at most 0x10FFFF and no surrogate; String sees to both. 0x20AC takes three bytes:
  // 0xE0 | 0x02 = E2, 0x80 | 0x02 = 82, 0x80 | 0x2C = AC.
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
    // Past the end reads as 0, which no range accepts, so a sequence cut off by the end of the
    // text fails.
    auto at = [&](size_t i) -> unsigned {
      return p + i < end_ ? static_cast<unsigned char>(p[i]) : 0u;
    };
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
      unsigned b = at(i);
      return b >= lo && b <= hi;
    };
    unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // The narrower second-byte ranges refuse longer forms of smaller code points (after E0 and
    // F0), surrogates (after ED) and values above 0x10FFFF (after F4). Lead bytes below C2 or
    // above F4 reach the final 0.
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }

  // A string without escapes stays in the text; one with escapes is decoded into the document.
  std::string_view String() {
    const char* start = p_;
    ++p_;  // the opening quote
    const char* plain = p_;
    // Null until the first escape. In "a\tb" that escape copies "a" into a new string in decoded,
    // the tab is added, and the next round appends the run "b".
    std::string* s = nullptr;
    for (;;) {
      // A valid multi-byte sequence belongs to the run; only a quote, a backslash, a control
      // character or the end of the text leaves the inner loop.
      const char* run = p_;
      for (;;) {
        while (p_ < end_ && !Is(*p_, kStringStop)) ++p_;
        if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) break;
        size_t n = Utf8Length(p_);
        if (!n) Fail("a string that is not valid UTF-8");
        p_ += n;
      }
      if (s) s->append(run, p_ - run);
      if (p_ == end_) Fail("unterminated string", start);
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        if (!s) return std::string_view(plain, p_ - 1 - plain);
        return *s;
      }
      if (c < 0x20) Fail("a control character inside a string (write it as an escape)");
      if (!s) s = &d_.decoded.emplace_back(plain, p_ - plain);
      ++p_;  // the backslash
      if (p_ == end_) Fail("unterminated string", start);
      char e = *p_++;
      switch (e) {
        case '"':
          *s += '"';
          break;
        case '\\':
          *s += '\\';
          break;
        case '/':
          *s += '/';
          break;
        case 'b':
          *s += '\b';
          break;
        case 'f':
          *s += '\f';
          break;
        case 'n':
          *s += '\n';
          break;
        case 'r':
          *s += '\r';
          break;
        case 't':
          *s += '\t';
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
            // Each half carries 10 bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          AppendUtf8(*s, cp);
          break;
        }
        default:
          Fail(std::string("unknown escape \\") + e);
      }
    }
  }

  bool Digit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }

  // Checks the JSON grammar by hand, then has from_chars convert exactly the bytes from start to
  // p_. from_chars ignores the locale, so '.' is the decimal point everywhere.
  void Number(JsonNode& out) {
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    if (!Digit()) Fail("a number needs digits");
    // "0", "-0" and "0.5" pass; "012" fails.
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
      // As the general parser: non-negative integers are unsigned, negative ones signed;
      // integers too big for 64 bits become floating point.
      if (negative) {
        // On overflow from_chars leaves the value alone and control falls to the double below:
        // -9223372036854775809 becomes Float, as 18446744073709551616 does from the unsigned
        // branch.
        auto r = std::from_chars(start, p_, out.integer);
        if (r.ec == std::errc() && r.ptr == p_) {
          out.kind = JsonNode::Kind::Integer;
          return;
        }
      } else {
        auto r = std::from_chars(start, p_, out.unsignedInteger);
        if (r.ec == std::errc() && r.ptr == p_) {
          out.kind = JsonNode::Kind::Unsigned;
          return;
        }
      }
    }
    auto r = std::from_chars(start, p_, out.number);
    if (r.ec != std::errc() || r.ptr != p_) Fail("the number is out of range", start);
    out.kind = JsonNode::Kind::Float;
  }

  JsonDoc::Data& d_;
  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  std::vector<JsonNode> nodeStack_;
  std::vector<std::string_view> keyStack_;
};
}  // namespace

// Scans the members in file order, so each lookup costs up to count steps. Anything but an object
// gives null, which spares callers a kind check.
const JsonNode* JsonNode::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (uint32_t i = 0; i < count; ++i)
    if (keys[i] == key) return &items[i];
  return nullptr;
}

nlohmann::json JsonNode::ToJson() const {
  switch (kind) {
    case Kind::Null:
      return nullptr;
    case Kind::Bool:
      return boolean;
    case Kind::Integer:
      return integer;
    case Kind::Unsigned:
      return unsignedInteger;
    case Kind::Float:
      return number;
    case Kind::String:
      return std::string(text());
    case Kind::Array: {
      nlohmann::json a = nlohmann::json::array();
      auto& v = a.get_ref<nlohmann::json::array_t&>();
      v.reserve(count);
      for (uint32_t i = 0; i < count; ++i) v.push_back(items[i].ToJson());
      return a;
    }
    case Kind::Object: {
      nlohmann::json o = nlohmann::json::object();
      // With nlohmann's default map the members come out sorted by key, not in file order.
      auto& m = o.get_ref<nlohmann::json::object_t&>();
      for (uint32_t i = 0; i < count; ++i) m.emplace(std::string(keys[i]), items[i].ToJson());
      return o;
    }
  }
  return nullptr;
}

// doc takes the data only after Document returns, so a syntax error frees it all and no half-read
// document gets out. Copies of a JsonDoc share one Data.
JsonDoc JsonDoc::Parse(std::string text) {
  auto d = std::make_shared<Data>();
  d->text = std::move(text);
  Reader(*d).Document();
  JsonDoc doc;
  doc.d_ = std::move(d);
  return doc;
}

// A default-made JsonDoc has no data and reads as a Null node.
const JsonNode& JsonDoc::root() const {
  static const JsonNode empty;
  return d_ ? d_->root : empty;
}

// The temporary document lives until the full expression ends, and ToJson copies the strings, so
// the result depends on neither.
nlohmann::json JsonReader::Parse(std::string_view text) {
  return JsonDoc::Parse(std::string(text)).root().ToJson();
}

}  // namespace engine
