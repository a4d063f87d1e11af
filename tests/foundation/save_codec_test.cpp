// The save file: the fixtures written by the phone platform's formatter, round trips of the
// game's own records, and the layout of what the game writes.
#include "foundation/save/save_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/log.h"
#include "foundation/save/nrbf_reader.h"
#include "save_test_util.h"

using namespace save_test;

namespace {

// Captures the log for the length of a test, so that a test can count the errors which decoding
// reported. WrittenLayout builds on it and has to call this SetUp from its own.
class SaveCodec : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    // Without this, errors captured by an earlier test would be included in the count.
    engine::Log::ClearCaptured();
  }
  void TearDown() override { engine::Log::SetCapture(false); }
};

// Every member moved off its default, strings of every shape, nulls where defaults have text.
GameData Unusual() {
  GameData d;
  GameConfig& c = d.gameConfig;
  c._adUseNativeBannerHeight = 150;
  c._adUseNativeBannerSwitch = -1;
  c._adUseBannerTimeReLoad = 0;
  c._adUseBannerSwitch = std::numeric_limits<int32_t>::min();
  c.restartOnOpenGame = false;
  // Null and empty text are different values in the file. This member and the user id are null,
  // while the user name is empty, so a codec that merged the two would fail the round trip.
  c.FTUE_Room = std::nullopt;
  c.bundleVersion = 41;
  c.forceVersion = "2.10.3";
  c.inAppUpdate = false;
  c.FTUE_Play = false;
  // String lengths in the file count UTF-8 bytes, not characters: these 7 characters take 11
  // bytes, 2 for the accented letter and 4 for the emoji.
  c._FTUE_Character = "Chloé 🧸";
  c._FTUE_CharacterSelect = true;
  // The prefix holds seven bits per byte, lowest first, with the top bit meaning that more
  // follows. 300 is 2 * 128 + 44, so it is stored as 0xAC 0x02.
  c._FTUE_Level = std::string(300, 'L');  // a length that needs two prefix bytes
  c._FTUE_LevelVariant = "2.10.3";        // equal to forceVersion: written once, referred to
  c._timePlayToShowAd = 25.5f;
  // A float comparison treats -0 and 0 as equal, so a sign lost in reading shows up in the
  // re-encoded bytes and not in such a comparison.
  c._timePlayToShowAdReduce = -0.0f;
  c._timeToWaitOpenAd = std::numeric_limits<float>::denorm_min();
  c._timePlayToShowOpenAd = std::numeric_limits<float>::infinity();
  c._adShowFromLevel = -4;
  c._adInterOnStart = false;
  c._adInterOnComplete = false;
  c.adShowInterFTUE = 0;
  c.adUseBackup = true;
  c.adUseBackupRewardInter = true;
  c.adUseBackupBannerInter = true;
  c.adUseOpenBackup = true;
  c.adUseNative = true;
  c._adUseNativeClickReLoad = false;
  c._adUseNativeTimeReLoad = -1;
  c.adUseInPlay = true;
  c.forceInterToReward = true;
  c._rewardLevel = 10;
  c._rewardByAd = 700;
  c._rewardLevelScale = 0.125f;
  c._reviceCountDown = -5;
  c._reviceCountMax = 0;
  c._reviceNoThankCountDown = 9;
  c._reviceFree = 0;
  // StringsOnceThenReferencesNullsAndBoxedEnumeration expects this 7 as the raw bits of the boxed
  // value, so the two have to change together.
  c._reviceType = static_cast<CurrencyType>(7);
  UserData& u = d.userData;
  u.id = std::nullopt;
  u.name = "";
  u.countryCode = "FR";
  u._isNew = true;
  u._totalSoftCurrency = 35;
  u._totalSoftEarn = 40;
  u._totalSoftSpend = 5;
  u._totalHardCurrency = 25;
  u._totalHardEarn = 26;
  u._totalHardSpend = 1;
  u._versionInstall = 118;
  u._versionCurrent = 120;
  u._session = 4;
  u._totalPlay = std::numeric_limits<int64_t>::max();
  // The low 32 bits of this value are zero, so cutting it to 32 bits anywhere on the way would
  // give 0.
  u._totalTimePlay = 1LL << 40;
  u._adInterstitial = 3;
  u._adRewarded = -1;
  u._adBanner = 12;
  u._abTesting = "C";
  u.user_id = "player-7";
  u.advertising_id = "";
  u.appsflyer_id = "FR";  // equal to countryCode
  u.ironSource_id = "iron";
  u.totalWin = 5;
  u.totalComplete = 6;
  u._isFirstTime = false;
  u._levelPoint = 0;
  u._winPoint = 0.2f;
  u._losePoint = -2;
  u._winStreak = 3;
  u._loseStreak = 2;
  u.levelData = {._process = 1500,
                 ._level = 12,
                 .levelMax = 11,
                 .processBase = 999,
                 .processStep = 4,
                 .processScale = 0.5f};
  u.shield = 1.25f;
  u.nitro = 8;
  return d;
}

TEST_F(SaveCodec, FixturesLoadToTheirListedValuesAndRewriteByteForByte) {
  for (const char* name : {"default", "played"}) {
    SCOPED_TRACE(name);
    auto bytes = FixtureBytes(std::string(name) + ".gd");
    // Only this fixture is passed over when it gives no bytes; the loop still checks the other
    // one.
    if (bytes.empty()) continue;
    std::string error;
    auto data = DecodeGameData(bytes, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(List(*data), FixtureText(std::string(name) + ".txt"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both byte vectors.
    EXPECT_TRUE(EncodeGameData(*data) == bytes);
  }
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(SaveCodec, NewRecordWritesTheDefaultFixture) {
  auto fixture = FixtureBytes("default.gd");
  // The emptiness check comes first, so a fixture that gives no bytes fails the test.
  EXPECT_TRUE(!fixture.empty() && EncodeGameData(GameData{}) == fixture);
}

TEST_F(SaveCodec, NonDefaultRecordSurvivesWriteAndRead) {
  const GameData d = Unusual();
  // Every member differs from the new record, so the round trip covers them all.
  std::string fresh = List(GameData{}), moved = List(d);
  size_t a = 0, b = 0;
  // Walks the two listings in step and requires a difference on each pair of lines. A member added
  // to the record but not set in Unusual() therefore fails here. Both listings must end their
  // lines with a newline: if find gave npos, adding 1 would wrap to 0 and the walk would start
  // over.
  while (a < fresh.size() && b < moved.size()) {
    size_t ea = fresh.find('\n', a), eb = moved.find('\n', b);
    EXPECT_NE(fresh.substr(a, ea - a), moved.substr(b, eb - b));
    a = ea + 1;
    b = eb + 1;
  }
  auto bytes = EncodeGameData(d);
  auto back = DecodeGameData(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(List(*back), moved);
  EXPECT_TRUE(*back == d);
  // Encoding the decoded record again catches what the listing and the equality may overlook, such
  // as the sign of a zero.
  EXPECT_TRUE(EncodeGameData(*back) == bytes);
}

// Reads two files into graphs: one written by the game from Unusual(), and the formatter's
// played.gd as the reference. The tests compare structure between them, since the values differ. A
// failed ASSERT in SetUp keeps the test body from running, so the bodies can use both graphs
// without checking them.
class WrittenLayout : public SaveCodec {
 protected:
  void SetUp() override {
    SaveCodec::SetUp();
    bytes = EncodeGameData(Unusual());
    fixture = FixtureBytes("played.gd");
    ASSERT_FALSE(fixture.empty());
    std::string error;
    auto g = nrbf::Read(bytes, {}, nrbf::Limits{}, &error);
    ASSERT_TRUE(g) << error;
    graph = std::move(*g);
    auto f = nrbf::Read(fixture, {}, nrbf::Limits{}, &error);
    ASSERT_TRUE(f) << error;
    reference = std::move(*f);
  }
  // Declared before the graphs that are read from them, so the bytes are destroyed after the
  // graphs.
  std::vector<uint8_t> bytes, fixture;
  nrbf::Graph graph, reference;
};

TEST_F(WrittenLayout, RecordsLibrariesAndMemberListsMatchTheFormatter) {
  // Top-level records in the formatter's order. The root and its two records are numbered as in
  // the fixtures; LevelData's number depends on how many non-null members come before it.
  std::vector<std::string> order;
  // The order list mixes two kinds of entry, and the kind decides whether index points into
  // libraries or into objects.
  for (const auto& item : graph.order) {
    if (item.kind == nrbf::Item::Kind::Library) {
      order.push_back("library " + std::string(graph.libraries[item.index].name));
    } else {
      const auto& o = graph.objects[item.index];
      order.push_back(std::string(graph.ClassOf(o).name) +
                      (graph.ClassOf(o).name == "LevelData" ? "" : " " + std::to_string(o.id)));
    }
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "library Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", "GameData 1",
                "library Base, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
                "GameConfig 3", "UserData 4", "LevelData"}));

  // Member names, member types and libraries exactly as in the formatter's own file.
  std::map<std::string, size_t> counts;
  for (const auto& cls : graph.classes) {
    SCOPED_TRACE(std::string(cls.name));
    counts[std::string(cls.name)] = cls.members.size();
    const nrbf::ClassInfo* ref = nullptr;
    // Classes are paired by name, because their positions and numbers belong to one file only.
    for (const auto& c : reference.classes)
      if (c.name == cls.name) ref = &c;
    ASSERT_TRUE(ref);
    // Library ids are likewise local to a file, so the names they stand for are compared.
    EXPECT_EQ(graph.LibraryName(cls.libraryId), reference.LibraryName(ref->libraryId));
    ASSERT_EQ(cls.members.size(), ref->members.size());
    for (size_t i = 0; i < cls.members.size(); ++i) {
      const auto &m = cls.members[i], &r = ref->members[i];
      EXPECT_EQ(m.name, r.name);
      EXPECT_EQ(m.type, r.type) << m.name;
      EXPECT_EQ(m.primitive, r.primitive) << m.name;
      EXPECT_EQ(m.className, r.className) << m.name;
      // Only a member of class type has its library compared; for the other types the checks above
      // are the whole comparison.
      if (m.type == nrbf::BinaryType::Class) {
        EXPECT_EQ(graph.LibraryName(m.libraryId), reference.LibraryName(r.libraryId));
      }
    }
  }
  // The loop checks only classes that were written, so a class left out would go unnoticed there.
  // The counts catch that, and a change in the number of members too.
  EXPECT_EQ(counts, (std::map<std::string, size_t>{{"GameData", 2},
                                                   {"GameConfig", 58},
                                                   {"UserData", 35},
                                                   {"LevelData", 6},
                                                   {"CurrencyType", 1}}));
}

TEST_F(WrittenLayout, ProtectedFieldsAreWrittenTwiceWithTheSameValue) {
  int pairs = 0;
  for (const char* cls : {"GameConfig", "UserData"}) {
    const nrbf::Object* o = ObjectOfClass(graph, cls);
    ASSERT_TRUE(o);
    const auto& ms = graph.ClassOf(*o).members;
    for (size_t i = 0; i < ms.size(); ++i) {
      // A plus sign marks the base class's copy of a field. "GameConfigBase+_reviceType" is cut to
      // "_reviceType" and looked up among the class's own members. For
      // "UserDataBase+<appsflyer_id>k__BackingField" the lookup finds nothing, so that field is
      // skipped.
      auto plus = ms[i].name.find('+');
      if (plus == std::string_view::npos) continue;
      int j = MemberIndex(graph, *o, ms[i].name.substr(plus + 1));
      if (j < 0) continue;  // private to the base: written once
      ++pairs;
      const auto &a = o->values[size_t(j)], &b = o->values[i];
      const nrbf::Object *ta = Target(graph, a), *tb = Target(graph, b);
      // The two copies of an enumeration are separate boxed objects, so their contents are
      // compared and not their identity.
      if (ta && tb && ta->kind == nrbf::Object::Kind::Class) {
        EXPECT_EQ(ta->values[0].bits, tb->values[0].bits) << ms[i].name;  // boxed enumeration
      } else if (ta && tb) {
        // The second copy of a string may be a reference to the first, and Target resolves both
        // forms to the text.
        EXPECT_EQ(ta->text, tb->text) << ms[i].name;
      } else {
        // Reached by primitives and nulls, and also when just one side has a target, in which case
        // the differing kinds fail the check.
        EXPECT_EQ(a.kind, b.kind) << ms[i].name;
        EXPECT_EQ(a.bits, b.bits) << ms[i].name;
      }
    }
  }
  // The exact count keeps the test from passing when the lookup matches too few fields.
  EXPECT_EQ(pairs, 19 + 1);  // GameConfigBase's 19; UserDataBase's _totalSoftCurrency
}

TEST_F(WrittenLayout, StringsOnceThenReferencesNullsAndBoxedEnumeration) {
  std::set<std::string_view> seen;
  for (const auto& o : graph.objects) {
    if (o.kind == nrbf::Object::Kind::String) {
      // insert reports false for a text already seen, so a string stored as two objects fails
      // here.
      EXPECT_TRUE(seen.insert(o.text).second) << o.text;
    }
  }
  const nrbf::Object* config = ObjectOfClass(graph, "GameConfig");
  const nrbf::Object* user = ObjectOfClass(graph, "UserData");
  ASSERT_TRUE(config && user);
  auto value = [&](const nrbf::Object* o, const char* m) {
    // The member must exist: a negative index cast to size_t would run far past the end of values.
    return o->values[size_t(MemberIndex(graph, *o, m))];
  };
  // Whichever member comes first in the file carries the text. forceVersion precedes
  // _FTUE_LevelVariant, so it is written in place and the other refers back to it.
  EXPECT_EQ(value(config, "forceVersion").kind, nrbf::Value::Kind::Inline);
  EXPECT_EQ(value(config, "_FTUE_LevelVariant").kind, nrbf::Value::Kind::Ref);
  // These are pointers, so equality means one shared object and not merely equal text.
  EXPECT_EQ(Target(graph, value(config, "_FTUE_LevelVariant")),
            Target(graph, value(config, "forceVersion")));
  // "FR" was already written for countryCode, so this member only refers to it.
  EXPECT_EQ(value(user, "UserDataBase+<appsflyer_id>k__BackingField").kind, nrbf::Value::Kind::Ref);
  EXPECT_EQ(value(config, "FTUE_Room").kind, nrbf::Value::Kind::Null);
  EXPECT_EQ(value(user, "id").kind, nrbf::Value::Kind::Null);
  // That each null is its own ObjectNull record (the formatter never folds them) is pinned by
  // the byte-for-byte rewrite of default.gd, which ends in five of them.

  // The enumeration: a class record in place, negative id, the second copy reusing its members.
  const nrbf::Object* first = Target(graph, value(config, "_reviceType"));
  const nrbf::Object* second = Target(graph, value(config, "GameConfigBase+_reviceType"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(value(config, "_reviceType").kind, nrbf::Value::Kind::Inline);
  EXPECT_EQ(graph.ClassOf(*first).name, "CurrencyType");
  EXPECT_EQ(graph.ClassOf(*first).members[0].name, "value__");
  EXPECT_EQ(graph.ClassOf(*first).members[0].primitive, nrbf::PrimitiveType::Int32);
  EXPECT_LT(first->id, 0);
  // The first box carries the class name and member list. The second leaves them out and names the
  // first by id, so a reader needs the first one to make sense of it.
  EXPECT_TRUE(first->withMetadata);
  EXPECT_LT(second->id, 0);
  EXPECT_FALSE(second->withMetadata);
  EXPECT_EQ(second->metadataId, first->id);
  EXPECT_EQ(first->values[0].bits, 7u);
}

}  // namespace
