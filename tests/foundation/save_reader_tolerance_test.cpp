// The save-file reader against damaged and foreign files: each is refused with one logged
// error (the defaults stay in force) or read with the damaged part at its default; nothing
// crashes and what the reader allocates stays small whatever the file claims.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <random>

#include "engine/core/log.h"
#include "foundation/save/nrbf_reader.h"
#include "foundation/save/nrbf_writer.h"
#include "foundation/save/save_codec.h"
#include "save_test_util.h"

// Counts the bytes requested from the heap on this thread while `g_counting` is set. The
// replacements pair malloc with free, which g++ cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// True only while Decode calls the reader, so what the tests and gtest allocate around that call
// stays out of the sum. Being thread-local, it leaves allocations of other threads uncounted.
thread_local bool g_counting = false;
// Sum of the bytes asked for, not the bytes held: the delete forms below subtract nothing. A
// buffer that grows from 1000 to 2000 bytes therefore adds 3000.
thread_local size_t g_allocated = 0;
}  // namespace

// The size is added before the allocation is tried, so a huge request shows in the sum even if it
// fails. A size of 0 asks malloc for 1 byte, since malloc(0) may return null and that would be
// thrown as bad_alloc.
void* operator new(size_t n) {
  if (g_counting) g_allocated += n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The array forms forward to the single-object forms, which do the counting, so a request is
// counted once.
void* operator new[](size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
// Every other form too, so no allocation of this program pairs a sanitizer's new with our free.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  if (g_counting) g_allocated += n;
  // This form reports failure by returning null, where the plain one throws.
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Adds the size asked for, not the rounded size that is passed on to the allocator.
void* operator new(size_t n, std::align_val_t a) {
  if (g_counting) g_allocated += n;
  size_t al = static_cast<size_t>(a);
  // aligned_alloc wants a size that is a multiple of the alignment, so n is rounded up: 100 bytes
  // at alignment 64 become (100 + 63) / 64 * 64 = 128. Its memory goes back through free like that
  // of malloc, so the aligned deletes below need no special case.
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return ::operator new(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

using namespace save_test;

namespace {

// Read from disk once, on the first call, then shared by reference; callers copy it before
// changing bytes. An unreadable file gives an empty vector, which SetUp turns into a failure
// before a test body runs.
const std::vector<uint8_t>& Played() {
  static const std::vector<uint8_t> bytes = ReadBytes(FixtureDir() + "played.gd");
  return bytes;
}

// The played fixture as a graph, changed by `edit`, written back.
std::vector<uint8_t> Edited(const std::function<void(nrbf::Graph&)>& edit) {
  auto g = nrbf::Read(Played(), {}, nrbf::Limits{}, nullptr);
  // An empty result marks a failed edit. Table asserts that its cases have bytes, so this cannot
  // pass for a file the reader refused.
  if (!g) return {};
  edit(*g);
  return nrbf::Write(*g);
}

// Returns a reference into the graph, so changes made through it end up in the written file. A
// name that is not there aborts the run, because going on would test a file without the intended
// damage.
nrbf::ClassInfo& ClassNamed(nrbf::Graph& g, std::string_view name) {
  for (auto& c : g.classes)
    if (c.name == name) return c;
  std::abort();
}
// Gives the first object of the class. The kind is checked before ClassOf is asked, as strings are
// objects of the graph too and have no class.
nrbf::Object& ObjectNamed(nrbf::Graph& g, std::string_view cls) {
  for (auto& o : g.objects)
    if (o.kind == nrbf::Object::Kind::Class && g.ClassOf(o).name == cls) return o;
  std::abort();
}
// An object's values stand in the order of its class's members, so the member's index finds its
// value. The member has to exist in that class.
nrbf::Value& ValueOf(nrbf::Graph& g, std::string_view cls, std::string_view member) {
  nrbf::Object& o = ObjectNamed(g, cls);
  return o.values[size_t(MemberIndex(g, o, member))];
}
// Changes only the name in the class metadata. The value keeps its position, so to the reader the
// old name is missing and the new one unknown.
void RenameMember(nrbf::Graph& g, std::string_view cls, std::string_view member,
                  std::string_view to) {
  for (auto& m : ClassNamed(g, cls).members)
    if (m.name == member) m.name = to;
}
// Takes the value and the member entry out at the same index; with only one of them gone, the
// later values would line up with the wrong names. Only the first object of the class loses its
// value, so this suits a class with a single object.
void DropMember(nrbf::Graph& g, std::string_view cls, std::string_view member) {
  nrbf::Object& o = ObjectNamed(g, cls);
  auto i = size_t(MemberIndex(g, o, member));
  o.values.erase(o.values.begin() + std::ptrdiff_t(i));
  auto& ms = ClassNamed(g, cls).members;
  ms.erase(ms.begin() + std::ptrdiff_t(i));
}

// The played fixture with `from` (found once) replaced by `to`.
std::vector<uint8_t> Patched(std::string_view from, std::string_view to, size_t nth = 0) {
  std::string s(Played().begin(), Played().end());
  size_t at = s.find(from);
  while (nth-- > 0 && at != std::string::npos) at = s.find(from, at + 1);
  // Pattern not found: the empty result trips the size check in Table, so a case cannot silently
  // run on unpatched bytes.
  if (at == std::string::npos) return {};
  // `to` may be longer than `from`, as where a 1-byte string length becomes a 5-byte one, and the
  // rest of the file then moves along.
  s.replace(at, from.size(), to);
  return {s.begin(), s.end()};
}
// The length is passed explicitly because the patterns contain zero bytes, at which a plain C
// string would end.
std::string_view Bytes(const char* s, size_t n) { return {s, n}; }

// All that the tests check about one decode, copied out of the log and the counter so that the
// next decode cannot change it.
struct Outcome {
  std::optional<GameData> data;
  std::string error;
  int errorsLogged = 0, warningsLogged = 0;
  std::string differences;
  size_t allocated = 0;
};

// Runs the reader once and gathers its result, log counts and heap use. The log is cleared first
// so the counts belong to this call alone, and counting stops before anything else is allocated.
Outcome Decode(const std::vector<uint8_t>& bytes) {
  engine::Log::ClearCaptured();
  Outcome out;
  g_allocated = 0;
  g_counting = true;
  auto data = DecodeGameData(bytes, &out.error, &out.differences);
  g_counting = false;
  out.allocated = g_allocated;
  out.data = std::move(data);
  out.errorsLogged = engine::Log::Count(engine::LogLevel::Error);
  out.warningsLogged = engine::Log::Count(engine::LogLevel::Warning);
  return out;
}

class SaveReaderTolerance : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests may rely on a non-empty
  // fixture that loads. TearDown still runs and restores the log settings.
  void SetUp() override {
    engine::Log::SetCapture(true);
    engine::Log::SetEcho(false);
    // Every case is cut from this file: without it there is nothing to test.
    ASSERT_FALSE(Played().empty()) << "cannot read the fixture " << FixtureDir() << "played.gd";
    auto data = DecodeGameData(Played());
    ASSERT_TRUE(data) << "the fixture " << FixtureDir() << "played.gd does not load";
    // The undamaged values, against which Table compares what it reads from damaged files.
    played = *data;
  }
  void TearDown() override {
    engine::Log::SetCapture(false);
    engine::Log::SetEcho(true);
  }
  GameData played;
};

// A refused file: nothing read, one error, a reason, little memory.
void ExpectRefused(const Outcome& o, const std::string& fragment = "") {
  EXPECT_FALSE(o.data);
  EXPECT_EQ(o.errorsLogged, 1);
  EXPECT_FALSE(o.error.empty());
  if (!fragment.empty()) {
    EXPECT_NE(o.error.find(fragment), std::string::npos) << o.error;
  }
  // The limit holds for files that claim about two billion members or nulls as well, so the reader
  // has to reject such a count before it reserves memory for it.
  EXPECT_LT(o.allocated, 64u * 1024) << o.error;
}

// Each row either names a refusal or says how the loaded values differ from the played ones. Rows
// build their bytes through Edited, which writes a well-formed stream with other content, or
// through Patched, which damages the raw encoding.
TEST_F(SaveReaderTolerance, Table) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* refusal;  // a fragment of the reason, or null when the file loads
    std::function<void(GameData& expected)> expect;  // played's values, changed as expected
    const char* differs = nullptr;  // a member list unlike this game's: what the warning says
  };
  // Source of the defaults: a member that the file lacks, or misnames, is expected to have the
  // value of a new GameData.
  const GameData fresh;
  const Case cases[] = {
      {"empty file", {}, "truncated", nullptr},
      {"not a stream", {'G', 'D', 0, 1}, "no stream header", nullptr},
      {"other format version",
       Patched(Bytes("\xff\xff\xff\xff\x01\0\0\0", 8), Bytes("\xff\xff\xff\xff\x02\0\0\0", 8)),
       "version", nullptr},
      {"foreign root: a record of the file", Edited([](nrbf::Graph& g) { g.rootId = 14; }),
       "LevelData, not GameData", nullptr},
      {"foreign root: a string", Edited([](nrbf::Graph& g) { g.rootId = 6; }),
       "a string, not GameData", nullptr},
      {"unknown class",
       Edited([](nrbf::Graph& g) { ClassNamed(g, "GameConfig").name = "GameConfigV2"; }),
       "unknown class 'GameConfigV2'", nullptr},
      {"unknown class as member type",
       Edited([](nrbf::Graph& g) { ClassNamed(g, "UserData").members[8].className = "Trophy"; }),
       "unknown class 'Trophy'", nullptr},
      {"record of another type in a record member",
       Edited([](nrbf::Graph& g) { ValueOf(g, "UserData", "levelData").id = 3; }),
       "LevelData expected, found GameConfig", nullptr},
      {"member of another type", Edited([](nrbf::Graph& g) {
         // The type is changed in the metadata and in the value alike, so the stream agrees with
         // itself and only differs from what the game declares. The index 32 has to be the place
         // of _rewardByAd in the fixture's member list.
         ClassNamed(g, "GameConfig").members[32].primitive = nrbf::PrimitiveType::Int64;
         ValueOf(g, "GameConfig", "_rewardByAd").primitive = nrbf::PrimitiveType::Int64;
       }),
       "'_rewardByAd' has another type", nullptr},
      {"string member holding a record", Edited([](nrbf::Graph& g) {
         // Object 14 is the LevelData record that the foreign root case above also points at, so a
         // string member now refers to a record.
         ValueOf(g, "UserData", "name") = {nrbf::Value::Kind::Ref, {}, 0, {}, 14};
       }),
       "'name' has another type", nullptr},
      {"cycle", Edited([](nrbf::Graph& g) { ValueOf(g, "UserData", "levelData").id = 4; }),
       "refers back", nullptr},
      {"cycle through the root",
       Edited([](nrbf::Graph& g) { ValueOf(g, "UserData", "levelData").id = 1; }), "refers back",
       nullptr},
      {"dangling reference",
       Edited([](nrbf::Graph& g) { ValueOf(g, "UserData", "levelData").id = 99; }),
       "missing object 99", nullptr},
      {"array record", Patched(Bytes("\x06\x06\0\0\0\x07", 6), Bytes("\x0f\x06\0\0\0\x07", 6)),
       "record type 15", nullptr},
      {"class metadata never given",
       Patched(Bytes("\xf6\xff\xff\xff\0\0\0\0\x05", 9), Bytes("\x9d\xff\xff\xff\0\0\0\0\x05", 9)),
       "unknown class metadata", nullptr},
      {"huge member count",
       Patched(Bytes("\x0aGameConfig:\0\0\0", 15), Bytes("\x0aGameConfig\xff\xff\xff\x7f", 15)),
       "member count", nullptr},
      {"huge string length",
       Patched(std::string("\x05") + "0.0.0", std::string("\xff\xff\xff\xff\x07") + "0.0.0"),
       "beyond the end", nullptr},
      {"huge null count",
       Patched(Bytes("\x0a\x0a\x0a\x05", 4), Bytes("\x0e\xff\xff\xff\x7f\x0a\x0a\x05", 8)),
       "null count", nullptr},
      {"huge reference id", Patched(Bytes("\x09\x0e\0\0\0", 5), Bytes("\x09\xff\xff\xff\x7f", 5)),
       "missing object 2147483647", nullptr},
      {"references beyond the bytes left", Edited([](nrbf::Graph& g) { g.order.resize(2); }),
       "bytes left", nullptr},
      {"huge library name",
       Patched(Bytes("\x0c\x05\0\0\0\x3b", 6), Bytes("\x0c\x05\0\0\0\xff\xff\xff\xff\x07", 10)),
       "beyond the end", nullptr},
      {"trailing bytes",
       [] {
         auto b = Played();
         // Appends the start of the same file behind its end. The values are expected unchanged,
         // so what follows the end of the stream must not be read into them.
         b.insert(b.end(), Played().begin(), Played().begin() + 300);
         return b;
       }(),
       nullptr, [](GameData&) {}},
      {"unknown primitive member", Edited([](nrbf::Graph& g) {
         RenameMember(g, "GameConfig", "bundleVersion", "bundleVersionOld");
       }),
       nullptr, [&](GameData& e) { e.gameConfig.bundleVersion = fresh.gameConfig.bundleVersion; },
       "GameConfig: unknown 'bundleVersionOld', missing 'bundleVersion'"},
      {"unknown string member",
       Edited([](nrbf::Graph& g) { RenameMember(g, "GameConfig", "FTUE_Room", "FTUE_RoomOld"); }),
       nullptr, [&](GameData& e) { e.gameConfig.FTUE_Room = fresh.gameConfig.FTUE_Room; },
       "GameConfig: unknown 'FTUE_RoomOld', missing 'FTUE_Room'"},
      {"missing member (both copies)", Edited([](nrbf::Graph& g) {
         // The field is stored twice, under its plain name and with the base class prefix. Both
         // go, so that no stored copy is left to set it.
         DropMember(g, "GameConfig", "_rewardByAd");
         DropMember(g, "GameConfig", "GameConfigBase+_rewardByAd");
       }),
       nullptr, [&](GameData& e) { e.gameConfig._rewardByAd = fresh.gameConfig._rewardByAd; },
       "GameConfig: missing '_rewardByAd', missing 'GameConfigBase+_rewardByAd'"},
      {"missing record member",
       Edited([](nrbf::Graph& g) { DropMember(g, "UserData", "levelData"); }), nullptr,
       [&](GameData& e) { e.userData.levelData = fresh.userData.levelData; },
       "UserData: missing 'levelData'"},
      {"a flipped byte in a member name", Patched("bundleVersion", "bundleVersiom"), nullptr,
       [&](GameData& e) { e.gameConfig.bundleVersion = fresh.gameConfig.bundleVersion; },
       "GameConfig: unknown 'bundleVersiom', missing 'bundleVersion'"},
      {"members of two classes differ", Edited([](nrbf::Graph& g) {
         // Differences in two classes are expected in a single warning, joined by a semicolon.
         RenameMember(g, "UserData", "name", "nickname");
         RenameMember(g, "LevelData", "levelMax", "levelCap");
       }),
       nullptr,
       [&](GameData& e) {
         e.userData.name = fresh.userData.name;
         e.userData.levelData.levelMax = fresh.userData.levelData.levelMax;
       },
       "UserData: unknown 'nickname', missing 'name'; LevelData: unknown 'levelCap', missing "
       "'levelMax'"},
      {"copies of a protected field disagree: the later wins", Edited([](nrbf::Graph& g) {
         // Only the prefixed copy is changed. The expected 777 shows that it is applied after the
         // plain one, and with no member list difference no warning is due.
         ValueOf(g, "GameConfig", "GameConfigBase+_rewardByAd").bits = 777;
       }),
       nullptr, [&](GameData& e) { e.gameConfig._rewardByAd = 777; }},
      {"null gameConfig", Edited([](nrbf::Graph& g) { ValueOf(g, "GameData", "gameConfig") = {}; }),
       nullptr, [&](GameData& e) { e.gameConfig = fresh.gameConfig; }},
      {"null userData", Edited([](nrbf::Graph& g) { ValueOf(g, "GameData", "userData") = {}; }),
       nullptr,
       [&](GameData& e) { e.userData = fresh.userData; }},  // named "YOU", as a new GameData
      {"null levelData", Edited([](nrbf::Graph& g) { ValueOf(g, "UserData", "levelData") = {}; }),
       nullptr,
       [&](GameData& e) { e.userData.levelData = fresh.userData.levelData; }},  // processScale 2
      {"null string", Edited([](nrbf::Graph& g) { ValueOf(g, "GameConfig", "forceVersion") = {}; }),
       nullptr, [&](GameData& e) { e.gameConfig.forceVersion.reset(); }},
  };
  // Guards the null levelData row: the default is not 0, so a record that was merely zeroed would
  // not pass for a default one.
  EXPECT_EQ(fresh.userData.levelData.processScale, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.bytes.size() > 0 || std::string(c.name) == "empty file");
    Outcome o = Decode(c.bytes);
    if (c.refusal) {
      ExpectRefused(o, c.refusal);
      continue;
    }
    ASSERT_TRUE(o.data) << o.error;
    EXPECT_EQ(o.errorsLogged, 0);
    EXPECT_EQ(o.differences, c.differs ? c.differs : "");
    EXPECT_EQ(o.warningsLogged, c.differs ? 1 : 0);
    // Starts from the undamaged values, so a row states only what it changes and the comparison
    // also proves that the other members survived.
    GameData expected = played;
    c.expect(expected);
    // Compared as text, one member per line, so a failure shows which member is off.
    EXPECT_EQ(List(*o.data), List(expected));
    EXPECT_LT(o.allocated, 64u * 1024);
  }
}

TEST_F(SaveReaderTolerance, EveryTruncationIsRefused) {
  const auto& full = Played();
  // Runs over all proper prefixes, from no bytes to all but the last one. The full length is left
  // out because that file loads.
  for (size_t n = 0; n < full.size(); ++n) {
    Outcome o = Decode(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(n)));
    ASSERT_FALSE(o.data) << n;
    ASSERT_EQ(o.errorsLogged, 1) << n;
    ASSERT_LT(o.allocated, 64u * 1024) << n;
  }
}

TEST_F(SaveReaderTolerance, RandomBytesAreRefused) {
  // The seed is fixed and the standard defines mt19937's output, so the index printed by a failure
  // leads back to the same bytes.
  std::mt19937 rng(20240611);
  const auto& full = Played();
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> b(rng() % 4096);
    for (auto& x : b) x = uint8_t(rng());
    // Odd rounds start with the fixture's first 0x52 = 82 bytes. The min keeps the copy inside a
    // shorter buffer: one of 10 bytes takes just 10 of them.
    if (i % 2) {
      // Past the header and the first library, so the records after it are what is random.
      std::copy(full.begin(),
                full.begin() + std::min<std::ptrdiff_t>(0x52, std::ptrdiff_t(b.size())), b.begin());
    }
    Outcome o = Decode(b);
    ASSERT_FALSE(o.data) << i;
    ASSERT_EQ(o.errorsLogged, 1) << i;
    ASSERT_LT(o.allocated, 64u * 1024) << i;
  }
}

// Flipped bytes throughout the fixture: loaded or refused, never more than one error, and
// whatever loads writes back to a file that loads to the same values.
TEST_F(SaveReaderTolerance, DamagedBytesLoadConsistentlyOrAreRefused) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> b = Played();
    // Writes one, two or three bytes per round. A write may hit the same place twice or put back
    // the value already there, so a round can leave the file intact, which is why both outcomes
    // are accepted.
    for (int k = 0; k < 1 + i % 3; ++k) b[rng() % b.size()] = uint8_t(rng());
    Outcome o = Decode(b);
    // Checked before the outcome is looked at, as the limit applies to loaded and refused files
    // alike.
    ASSERT_LT(o.allocated, 64u * 1024) << i;
    if (!o.data) {
      ASSERT_EQ(o.errorsLogged, 1) << i;
      continue;
    }
    // Warnings are left unchecked, since a damaged member name loads with one.
    ASSERT_EQ(o.errorsLogged, 0) << i;
    auto again = DecodeGameData(EncodeGameData(*o.data));
    ASSERT_TRUE(again) << i;
    // Comparing the listings also copes with a float that the damage turned into NaN: it prints as
    // the same text, while NaN never equals itself as a number.
    ASSERT_EQ(List(*again), List(*o.data)) << i;
  }
}

}  // namespace
