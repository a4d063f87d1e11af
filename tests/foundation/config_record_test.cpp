// The configuration record: getters that repair (and keep the repair), setters that refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/game_config.h"
#include "foundation/save/save_codec.h"

namespace {

// A row reaches one field three ways: store skips the setter, read goes through the getter and may
// repair, and field looks at the raw value afterwards. Values travel as double so that members of
// different numeric types fit one table.
struct Repair {
  const char* name;
  std::function<void(GameConfig&, double)> store;  // straight into the field
  std::function<double(GameConfig&)> read;         // through the property
  std::function<double(const GameConfig&)> field;
  double stored, reads;
};

// The lambdas capture nothing and take the config as an argument, so one row works on whichever
// record it is handed. The cast to the field's own type matters for fractions: the scale row
// expects 0.05f, because a float widened to double does not equal the double 0.05.
#define REPAIR(prop, field_, stored, reads)                                              \
  Repair {                                                                               \
#prop, [](GameConfig& c, double v) { c.field_ = static_cast<decltype(c.field_)>(v); }, \
         [](GameConfig& c) { return static_cast<double>(c.prop()); },                   \
         [](const GameConfig& c) { return static_cast<double>(c.field_); }, stored, reads \
  }

TEST(ConfigRecord, GettersRepairOutOfRangeValuesAndKeepTheRepair) {
  // Zero is the case to watch, since it is valid for some fields and not for others:
  // reviceCountDown keeps 0 and turns -1 into 5, while rewardLevel turns 0 into 10. A repaired
  // value need not be the default either: rewardLevel starts at 50 and rewardByAd at 500, but they
  // repair to 10 and 100.
  const Repair cases[] = {
      REPAIR(adShowFromLevel, _adShowFromLevel, -4, 0),
      REPAIR(adShowFromLevel, _adShowFromLevel, 0, 0),
      REPAIR(adShowFromLevel, _adShowFromLevel, 3, 3),
      REPAIR(adUseNativeTimeReLoad, _adUseNativeTimeReLoad, -1, 15),
      REPAIR(adUseNativeTimeReLoad, _adUseNativeTimeReLoad, 0, 15),
      REPAIR(adUseNativeTimeReLoad, _adUseNativeTimeReLoad, 0.5, 0.5),
      REPAIR(rewardLevel, _rewardLevel, 0, 10),
      REPAIR(rewardLevel, _rewardLevel, 1, 1),
      REPAIR(rewardByAd, _rewardByAd, -7, 100),
      REPAIR(rewardByAd, _rewardByAd, 650, 650),
      REPAIR(rewardLevelScale, _rewardLevelScale, 0, 0.05f),
      REPAIR(reviceCountDown, _reviceCountDown, -1, 5),
      REPAIR(reviceCountDown, _reviceCountDown, 0, 0),
      REPAIR(reviceCountMax, _reviceCountMax, -1, 0),
      REPAIR(reviceNoThankCountDown, _reviceNoThankCountDown, -3, 2),
      REPAIR(adUseNativeBannerHeight, _adUseNativeBannerHeight, -1, 54),
      REPAIR(adUseNativeBannerHeight, _adUseNativeBannerHeight, 0, 0),
      REPAIR(adUseNativeBannerSwitch, _adUseNativeBannerSwitch, -1, 3),
      REPAIR(adUseBannerTimeReLoad, _adUseBannerTimeReLoad, -1, 30),
      REPAIR(adUseBannerTimeReLoad, _adUseBannerTimeReLoad, 0, 0),
      REPAIR(adUseBannerSwitch, _adUseBannerSwitch, 0, 3),
      REPAIR(adUseBannerSwitch, _adUseBannerSwitch, -2, 3),
      REPAIR(adUseBannerSwitch, _adUseBannerSwitch, 1, 1),
  };
  for (const Repair& r : cases) {
    // A new record for each row, so a repair kept by one row cannot reach the next.
    GameConfig c;
    r.store(c, r.stored);
    // The getter has to run before the field is checked, because the read is what writes the
    // repair.
    EXPECT_DOUBLE_EQ(r.read(c), r.reads) << r.name << " stored " << r.stored;
    EXPECT_DOUBLE_EQ(r.field(c), r.reads) << r.name << ": the repair is kept";
  }
}

TEST(ConfigRecord, ARepairIsSavedWithTheRecord) {
  GameData d;
  d.gameConfig._adUseBannerSwitch = 0;
  EXPECT_EQ(d.gameConfig.adUseBannerSwitch(), 3);
  auto back = DecodeGameData(EncodeGameData(d));
  ASSERT_TRUE(back);
  // Checked on the raw field: the getter would turn a saved 0 into 3 and hide a lost repair.
  EXPECT_EQ(back->gameConfig._adUseBannerSwitch, 3);
}

TEST(ConfigRecord, RewardSettersRefuseZeroAndBelow) {
  GameConfig c;
  c.SetRewardByAd(0);
  c.SetRewardByAd(-5);
  c.SetRewardLevel(0);
  c.SetRewardLevelScale(0);
  c.SetRewardLevelScale(-0.5f);
  // The untouched defaults are read from the fields, since a getter would repair a wrongly stored
  // 0 and blur what the setter did.
  EXPECT_EQ(c._rewardByAd, 500);
  EXPECT_EQ(c._rewardLevel, 50);
  EXPECT_FLOAT_EQ(c._rewardLevelScale, 0.05f);
  c.SetRewardByAd(700);
  EXPECT_EQ(c.rewardByAd(), 700);
  EXPECT_EQ(c.rewardLevel(), 50) << "each setter writes its own field";
  c.SetRewardLevelScale(0.2f);
  EXPECT_FLOAT_EQ(c.rewardLevelScale(), 0.2f);
  c.SetRewardLevel(3);
  EXPECT_EQ(c._rewardLevel, 3);

  // The others store whatever they are given; only reading repairs.
  c.SetAdUseBannerSwitch(-9);
  // Stored as -4 here, although the getter would answer 0 and write that back.
  c.SetAdShowFromLevel(-4);
  EXPECT_EQ(c._adUseBannerSwitch, -9);
  EXPECT_EQ(c._adShowFromLevel, -4);
}

// Out of line: g++ 12 takes a reset optional string for an uninitialised one when it sees both.
[[gnu::noinline]] void NullLevel(GameConfig& c) { c._FTUE_Level.reset(); }

TEST(ConfigRecord, DefaultsAndStrings) {
  GameConfig c;
  EXPECT_EQ(c.bundleVersion, 999999999);
  EXPECT_EQ(c.forceVersion, "0.0.0");
  EXPECT_FLOAT_EQ(c.timeToWaitOpenAd(), 8.6f);
  EXPECT_EQ(c.adShowInterFTUE, 1);
  EXPECT_NE(c.FTUE_Character(), "");
  for (const char* animal : {"Bear", "Bunny", "Kitten", "Panda", "Shiba", "Rabbit"})
    EXPECT_NE(c.FTUE_Character(), animal) << "the default names no character";
  c.SetFTUE_Level("stairs");
  EXPECT_EQ(c.FTUE_Level(), "stairs");
  GameConfig fromFile;
  NullLevel(fromFile);  // a null from the file reads as empty
  EXPECT_EQ(fromFile.FTUE_Level(), "");
}

}  // namespace
