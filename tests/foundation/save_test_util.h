// Helpers shared by the save-file tests: fixture bytes, the fixtures' listing format, graph
// surgery on a decoded stream.
#pragma once
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/save/nrbf.h"
#include "foundation/save/save_codec.h"

namespace save_test {

inline std::string FixtureDir() { return TIDY_SOURCE_DIR "/tests/fixtures/savefile/"; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fixture's bytes; one that cannot be read (or is empty) fails the calling test with the path
// it tried and gives nothing, so callers check `empty()` before they decode.
inline std::vector<uint8_t> FixtureBytes(const std::string& file) {
  const std::string path = FixtureDir() + file;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) bytes.clear();
  if (bytes.empty()) ADD_FAILURE() << "cannot read the fixture " << path;
  return bytes;
}
inline std::string FixtureText(const std::string& file) {
  auto bytes = FixtureBytes(file);
  return {bytes.begin(), bytes.end()};
}

// "record.member=value" lines in file order, as the fixtures' .txt files list them.
class Listing : public SaveMemberVisitor {
 public:
  std::string text;

  void BeginRecord(std::string_view member, std::string_view) override {
    prefix_.push_back(prefix_.empty() ? std::string(member) + "."
                                      : prefix_.back() + std::string(member) + ".");
  }
  void EndRecord() override { prefix_.pop_back(); }
  void Boolean(std::string_view m, bool v) override { Line(m, v ? "True" : "False"); }
  void Int32(std::string_view m, int32_t v) override { Line(m, std::to_string(v)); }
  void Int64(std::string_view m, int64_t v) override { Line(m, std::to_string(v)); }
  void Single(std::string_view m, float v) override {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    Line(m, std::string(buf, r.ptr));
  }
  void String(std::string_view m, const std::optional<std::string>& v) override {
    Line(m, v ? "\"" + *v + "\"" : "null");
  }
  void Enum(std::string_view m, std::string_view, int32_t v) override {
    Line(m, std::to_string(v));
  }

 protected:
  void Line(std::string_view m, const std::string& v) {
    text += (prefix_.empty() ? "" : prefix_.back()) + std::string(m) + "=" + v + "\n";
  }

 private:
  std::vector<std::string> prefix_;
};

inline std::string List(const GameData& d) {
  Listing l;
  VisitGameData(d, l);
  return l.text;
}

inline const nrbf::Object* ObjectOfClass(const nrbf::Graph& g, std::string_view cls, int nth = 0) {
  for (const auto& o : g.objects)
    if (o.kind == nrbf::Object::Kind::Class && g.ClassOf(o).name == cls && nth-- == 0) return &o;
  return nullptr;
}

inline int MemberIndex(const nrbf::Graph& g, const nrbf::Object& o, std::string_view member) {
  const auto& ms = g.ClassOf(o).members;
  for (size_t i = 0; i < ms.size(); ++i)
    if (ms[i].name == member) return static_cast<int>(i);
  return -1;
}

// The object a member value names (written in place or referred to).
inline const nrbf::Object* Target(const nrbf::Graph& g, const nrbf::Value& v) {
  if (v.kind == nrbf::Value::Kind::Inline) return &g.objects[static_cast<size_t>(v.id)];
  if (v.kind == nrbf::Value::Kind::Ref)
    if (auto i = g.Find(v.id)) return &g.objects[*i];
  return nullptr;
}

}  // namespace save_test
