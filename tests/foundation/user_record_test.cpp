// The user record: setters with their rules and the user properties they send, in order.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "data_test_util.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "foundation/user_data.h"

using namespace data_test;

namespace {

// Each setter compares the new total with the old one and books the difference: 0 to 100 adds 100
// to the earnings, 100 to 40 adds 60 to the spending. The earn or spend property goes out before
// the new balance.
TEST(UserRecord, CurrencySettersTrackSpendAndEarn) {
  engine::testing::World w;
  PropRecorder props;
  UserData u;
  std::vector<std::pair<int, int>> changes;
  // The event gives the size of the change and the new total. Spending 60 arrives as 60, not -60,
  // so a listener cannot read the direction from the sign.
  UserDataBase::OnSoftCurrencyChanged.Add([&](int d, int t) { changes.emplace_back(d, t); });

  u.SetTotalSoftCurrency(100);
  u.SetTotalSoftCurrency(40);
  u.SetTotalSoftCurrency(40);  // equal: nothing
  EXPECT_EQ(u._totalSoftEarn, 100);
  EXPECT_EQ(u._totalSoftSpend, 60);
  EXPECT_EQ(props.Take(), (Props{{"soft_currency_earn", "100"},
                                 {"soft_currency", "100"},
                                 {"soft_currency_spend", "60"},
                                 {"soft_currency", "40"}}));
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{100, 100}, {60, 40}}));

  u.SetTotalHardCurrency(25);
  EXPECT_EQ(u._totalHardEarn, 25);
  EXPECT_EQ(props.Take(), (Props{{"hard_currency_earn", "25"}, {"hard_currency", "25"}}));
  EXPECT_EQ(changes.size(), 2u) << "the hard currency has its own event";
}

TEST(UserRecord, CountersIgnoreZeroAndTheCurrentValue) {
  engine::testing::World w;
  PropRecorder props;
  UserData u;
  u.SetAdInterstitial(4);
  u.SetAdRewarded(2);
  // Take returns what was recorded and empties the recorder, so the set-up values do not appear in
  // the comparisons below.
  props.Take();
  // Zero, negative and unchanged values are all turned away, and a refused value sends no
  // property.
  u.SetAdInterstitial(0);
  u.SetAdInterstitial(-1);
  u.SetAdInterstitial(4);
  u.SetSession(0);
  u.SetTotalPlay(0);
  u.SetAdBanner(-3);
  EXPECT_EQ(props.Take(), Props{});
  EXPECT_EQ(u.adInterstitial(), 4);

  // Each of these two setters also sends the new sum: 5 + 2 = 7 after the first, 5 + 3 = 8 after
  // the second.
  u.SetAdInterstitial(5);
  u.SetAdRewarded(3);
  u.SetSession(2);
  u.SetTotalPlay(7);
  // 2^33 does not fit in 32 bits, so a narrowing anywhere on the way to the text would show.
  u.SetTotalTimePlay(int64_t{1} << 33);
  u.SetAdBanner(1);
  u.SetVersionInstall(12);
  u.SetVersionCurrent(0);  // only equality stops these two: 0 equals the default
  u.SetVersionCurrent(-1);
  // False is already the value of a new record, so it sends nothing; the single is_new entry comes
  // from the next call.
  u.SetIsNew(false);
  u.SetIsNew(true);
  EXPECT_EQ(props.Take(), (Props{{"ad_interstitial", "5"},
                                 {"ad_total", "7"},
                                 {"ad_rewarded", "3"},
                                 {"ad_total", "8"},
                                 {"session", "2"},
                                 {"total_play", "7"},
                                 {"total_timeplay", "8589934592"},
                                 {"ad_banner", "1"},
                                 {"version_install", "12"},
                                 {"version_current", "-1"},
                                 {"is_new", "True"}}));
  EXPECT_EQ(u.adTotal(), 8);
}

TEST(UserRecord, AbTestingGroupIsDrawnOnceAndKept) {
  engine::testing::World w;
  PropRecorder props;
  UserData u;
  // Reading the group draws it when none is set yet, stores it and sends the property. Later reads
  // return the stored letter without sending again.
  const std::string group = u.abTesting();
  EXPECT_TRUE(group == "A" || group == "B" || group == "C") << group;
  EXPECT_EQ(u.abTesting(), group);
  EXPECT_EQ(props.Take(), (Props{{"ab_testing", group}}));
  // Picks a letter that differs from the drawn one, so an overwrite could not go unnoticed.
  u.SetAbTesting(group == "A" ? "B" : "A");
  EXPECT_EQ(u.abTesting(), group) << "the first group stays";

  UserData fresh;
  // Empty and absent values are ignored and do not use up the one assignment: "C" is still
  // accepted afterwards.
  fresh.SetAbTesting("");
  fresh.SetAbTesting(std::nullopt);
  EXPECT_EQ(props.Take(), Props{});
  fresh.SetAbTesting("C");
  EXPECT_EQ(fresh.abTesting(), "C");
  EXPECT_EQ(props.Take(), (Props{{"ab_testing", "C"}}));

  // Every group turns up: the draw is even over A, B and C.
  std::set<std::string> seen;
  // With an even draw the chance that 60 records miss one of the three groups is about 3 x
  // (2/3)^60, below one in a billion, so this does not fail by luck in practice.
  for (int i = 0; i < 60; ++i) seen.insert(UserData{}.abTesting());
  EXPECT_EQ(seen.size(), 3u);
}

TEST(UserRecord, PropertyTitlesAreLowerCasedAndFailuresSwallowed) {
  engine::testing::World w;
  PropRecorder props;
  UserDataBase::SetUserProperty("Level_Name", true);
  // The explicit int64_t selects the integer form; the bool above is written as "True".
  UserDataBase::SetUserProperty("X", int64_t{-5});
  EXPECT_EQ(props.Take(), (Props{{"level_name", "True"}, {"x", "-5"}}));

  AnalyticsSink::InstallSetUser(
      [](const std::string&, const std::string&) { throw std::runtime_error("sdk down"); });
  UserData u;
  // The sink throws inside this setter. The value is stored all the same, and the exception ends
  // as one log entry instead of reaching the caller.
  u.SetSession(3);
  EXPECT_EQ(u.session(), 3);
  EXPECT_TRUE(engine::Log::Contains("sdk down"));
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 1);
}

TEST(UserRecord, PointsStreaksAndLevelProgress) {
  engine::testing::World w;
  UserData u;
  // The streaks exclude each other: setting one above 0 clears the other, while setting 0 leaves
  // the other alone.
  u.SetWinStreak(3);
  u.SetLoseStreak(2);
  EXPECT_EQ(u.winStreak(), 0) << "a lose streak ends the win streak";
  u.SetWinStreak(2);
  EXPECT_EQ(u.loseStreak(), 0);
  u.SetLoseStreak(0);
  EXPECT_EQ(u.winStreak(), 2) << "0 ends nothing";

  // Written straight to the fields to get values the getters do not accept. winPoint() gives 0.1
  // in place of 0, and losePoint() gives -1 in place of a positive number and also stores it.
  u._winPoint = 0;
  u._losePoint = 0.5f;
  EXPECT_FLOAT_EQ(u.winPoint(), 0.1f);
  EXPECT_FLOAT_EQ(u.losePoint(), -1);
  EXPECT_FLOAT_EQ(u._losePoint, -1);
  u.SetLevelPoint();  // 0.5 + 0.1 x 2
  EXPECT_FLOAT_EQ(u.levelPoint(), 0.7f);
  EXPECT_TRUE(engine::Log::Contains("Set Level Point: winStreak: 2 loseStreak: 0 levelPoint: 0.7"));
  u.SetWinStreak(0);
  // With losePoint now at -1, five losses pull the sum far below zero, and the result is held at
  // 0.
  u.SetLoseStreak(5);
  u.SetLevelPoint();
  EXPECT_EQ(u.levelPoint(), 0) << "never below 0";

  u.totalWin = 5;
  u._totalPlay = 10;
  EXPECT_EQ(u.winRate(), 0);
  u.totalWin = 0;
  u._totalPlay = 0;
  EXPECT_EQ(u.winRate(), 1);

  LevelData& l = u.levelData;
  EXPECT_FLOAT_EQ(l.processComplete(), 1000);
  l.processStep = 100;
  EXPECT_FLOAT_EQ(l.processComplete(), 1200) << "1000 + 2 x (100 x 1)";
  l.processStep = 0;
  // The step is back at 0, so level 1 needs 1000. LevelUp takes that off 1500 and carries the
  // remaining 500 into level 2, where it is not enough for the next call.
  l.SetProcess(1500);
  EXPECT_TRUE(l.isLevelUp());
  l.LevelUp();
  EXPECT_FLOAT_EQ(l.process(), 500);
  EXPECT_EQ(l.level(), 2);
  l.LevelUp();
  EXPECT_EQ(l.level(), 2) << "not enough for another";
  // Set past the limit behind the setters' back; the getter limits what it returns.
  l._level = 30;
  EXPECT_EQ(l.level(), 10) << "held at levelMax";
}

}  // namespace
