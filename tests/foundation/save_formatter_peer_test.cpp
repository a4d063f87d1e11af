// The save file against the phone platform's own formatter (Mono's BinaryFormatter, driving C#
// classes with the save file's member lists): random records written by it are rewritten by us
// byte for byte, and random records written by us are read by it to the same values and written
// back unchanged. Strings are what the numbering of the file depends on, so every string member
// is drawn from null, empty, the text of another member, or a text of its own.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "../run_program.h"
#include "engine/core/log.h"
#include "foundation/save/save_codec.h"
#include "foundation/save/save_schema.h"
#include "save_test_util.h"

namespace fs = std::filesystem;
using namespace save_test;

namespace {

// The listing the peer writes: floats as their bits, so no value hides behind its text.
class BitsListing : public Listing {
 public:
  void Single(std::string_view m, float v) override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", std::bit_cast<uint32_t>(v));
    Line(m, buf);
  }
};
std::string Bits(const GameData& d) {
  BitsListing l;
  VisitGameData(d, l);
  return l.text;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Draws every member of a record; both copies of a protected field name one field.
class RandomRecords {
 public:
  explicit RandomRecords(uint32_t seed) : rng_(seed) {}

  GameData Next() {
    GameData d;
    texts_.clear();
    Fill(save_schema::kGameData, &d);
    return d;
  }

 private:
  void Fill(const save_schema::ClassSchema& s, void* record) {
    for (const auto& m : s.members) {
      void* f = m.at ? m.at(record) : record;
      switch (m.kind) {
        case save_schema::Kind::Boolean:
          *static_cast<bool*>(f) = rng_() & 1;
          break;
        case save_schema::Kind::Int32:
          *static_cast<int32_t*>(f) = static_cast<int32_t>(rng_());
          break;
        case save_schema::Kind::Int64:
          *static_cast<int64_t*>(f) = static_cast<int64_t>(uint64_t(rng_()) << 32 | rng_());
          break;
        case save_schema::Kind::Single: {
          float v;
          do v = std::bit_cast<float>(static_cast<uint32_t>(rng_()));
          while (!std::isfinite(v));
          *static_cast<float*>(f) = v;
          break;
        }
        case save_schema::Kind::String:
          *static_cast<std::optional<std::string>*>(f) = String();
          break;
        case save_schema::Kind::Currency:
          *static_cast<CurrencyType*>(f) = static_cast<CurrencyType>(rng_() % 3 ? 0 : rng_());
          break;
        case save_schema::Kind::Record:
          Fill(*m.type, f);
          break;
      }
    }
  }

  std::optional<std::string> String() {
    switch (rng_() % 4) {
      case 0:
        return std::nullopt;
      case 1:
        return "";
      case 2:
        if (!texts_.empty()) return texts_[rng_() % texts_.size()];
        [[fallthrough]];
      default: {
        static const char* const pieces[] = {"a", "Z", "7", "_", ".", " ", "é", "房", "🧹"};
        std::string s = std::to_string(texts_.size());  // its own text, never another's
        size_t n = rng_() % 8 == 0 ? 100 + rng_() % 200 : 1 + rng_() % 20;
        for (size_t i = 0; i < n; ++i) s += pieces[rng_() % std::size(pieces)];
        texts_.push_back(s);
        return s;
      }
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> texts_;
};

class SaveFormatterPeer : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TIDY_FORMATTER_PEER
    GTEST_SKIP() << "Mono is not installed (tools/deps.sh installs mono-mcs and mono-runtime): "
                    "the save file is not checked against the platform's formatter";
#else
    if (!fs::exists(TIDY_FORMATTER_PEER) || !fs::exists(TIDY_MONO))
      GTEST_SKIP() << "the formatter peer " TIDY_FORMATTER_PEER " or " TIDY_MONO " is missing";
    std::string tmpl = (fs::temp_directory_path() / "tidy_peer_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data())) << tmpl;
    dir = tmpl;
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
#endif
  }
  void TearDown() override {
    engine::Log::SetCapture(false);
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Runs the peer with `args`; false (and the peer's words in the failure) when it fails.
  bool Peer(const std::string& args) {
#ifdef TIDY_FORMATTER_PEER
    test_run::Outcome r = test_run::Run(TIDY_MONO, Quoted(TIDY_FORMATTER_PEER) + " " + args);
    if (r.status == 0) return true;
    ADD_FAILURE() << "the peer failed: " << args << "\n" << r.output;
#endif
    return false;
  }

  std::string File(const std::string& name) const { return (fs::path(dir) / name).string(); }

  std::string dir;
};

// Where two files first differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(i);
}

constexpr int kRecords = 300;

TEST_F(SaveFormatterPeer, ItsRecordsLoadToItsValuesAndRewriteByteForByte) {
  ASSERT_TRUE(Peer("write 20260611 " + std::to_string(kRecords) + " " + Quoted(dir)));
  for (int i = 0; i < kRecords; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    auto bytes = ReadBytes(File(std::to_string(i) + ".gd"));
    ASSERT_FALSE(bytes.empty()) << File(std::to_string(i) + ".gd");
    std::string error;
    auto data = DecodeGameData(bytes, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(Bits(*data), ReadText(File(std::to_string(i) + ".txt")));
    auto again = EncodeGameData(*data);
    EXPECT_TRUE(again == bytes) << FirstDifference(again, bytes);
  }
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(SaveFormatterPeer, OurRecordsAreReadByItToTheSameValues) {
  RandomRecords random(4242);
  std::vector<GameData> records;
  for (int i = 0; i < kRecords; ++i) {
    records.push_back(i == 0 ? GameData{} : random.Next());
    auto bytes = EncodeGameData(records.back());
    std::FILE* f = std::fopen(File(std::to_string(i) + ".gd").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ASSERT_TRUE(Peer("read " + Quoted(dir)));
  for (int i = 0; i < kRecords; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    const std::string stem = File(std::to_string(i));
    ASSERT_FALSE(fs::exists(stem + ".peer.err")) << ReadText(stem + ".peer.err");
    EXPECT_EQ(ReadText(stem + ".peer.txt"), Bits(records[size_t(i)]));
    // What it writes back from what it read is our file again.
    auto ours = ReadBytes(stem + ".gd"), theirs = ReadBytes(stem + ".peer.gd");
    EXPECT_TRUE(ours == theirs) << FirstDifference(ours, theirs);
  }
}

}  // namespace
