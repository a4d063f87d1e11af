// The data manager: the save file's life across runs, its atomic write and the damaged file kept
// aside, the refusals, and the start-up answers it derives from the configuration.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "data_test_util.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/testing/world.h"
#include "save_test_util.h"

using namespace data_test;
using engine::Log;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and a load that follows sees all the bytes.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// One run of the application: a data manager of that build, loaded by its own start.
void StartRun(engine::testing::World& w, int bundleVersion) {
  AddDataManager(bundleVersion);
  w.Frames(1);
  // A fatal assertion in a helper leaves only the helper, so after a failed load the calling test
  // still runs on.
  ASSERT_TRUE(DataManager::IsLoaded());
}

TEST(DataManager, SaveFileAcrossRuns) {
  engine::testing::World w;
  // Created before the first manager, so it also hears the properties sent during start-up.
  PropRecorder props;
  EXPECT_EQ(DataManager::UserData(), nullptr) << "nothing before the first load";

  // First start: no file, the scene's record with the first-run facts.
  StartRun(w, 42);
  EXPECT_EQ(DataManager::UserData()->name, "YOU");
  EXPECT_TRUE(DataManager::UserData()->isFirstTime());
  EXPECT_TRUE(DataManager::UserData()->isNew());
  EXPECT_EQ(DataManager::UserData()->versionCurrent(), 42);
  // Take also empties the recorder, so each later check sees only what was sent since the one
  // before.
  EXPECT_EQ(props.Take(), (Props{{"is_new", "True"}, {"version_current", "42"}}));
  EXPECT_FALSE(fs::exists(SavePath()));
  EXPECT_EQ(SavePath(), engine::Application::persistentDataPath() + "/com.tidyhouse.game.gd");
  // Loading alone writes nothing; this pause creates the first file, which the next run reads.
  w.Pause(true);
  EXPECT_TRUE(fs::exists(SavePath()));

  // Same build again: the file's record, no longer the first time, still new.
  w.Restart();
  StartRun(w, 42);
  EXPECT_FALSE(DataManager::UserData()->isFirstTime());
  EXPECT_TRUE(DataManager::UserData()->isNew());
  EXPECT_EQ(DataManager::UserData()->versionCurrent(), 42);
  // Neither the build number nor the new flag changed, so no property is sent again.
  EXPECT_EQ(props.Take(), Props{});

  // An update: not new any more, the new build number.
  w.Restart();
  StartRun(w, 43);
  EXPECT_FALSE(DataManager::UserData()->isNew());
  EXPECT_EQ(DataManager::UserData()->versionCurrent(), 43);
  EXPECT_EQ(props.Take(), (Props{{"is_new", "False"}, {"version_current", "43"}}));

  // A file saved with versionCurrent 0 is a first time again.
  DataManager::UserData()->_versionCurrent = 0;
  w.Restart();  // the quit saves
  StartRun(w, 43);
  EXPECT_TRUE(DataManager::UserData()->isFirstTime());
  EXPECT_TRUE(DataManager::UserData()->isNew());
  EXPECT_EQ(DataManager::UserData()->versionCurrent(), 43);
}

TEST(DataManager, ChangedRecordsSurviveSaveAndLoad) {
  engine::testing::World w;
  StartRun(w, 42);
  GameConfig& c = *DataManager::GameConfig();
  c.bundleVersion = 41;
  // Null and empty are different values here, so the file has to bring this back as null.
  c.forceVersion = std::nullopt;
  c.SetFTUE_Level("dishes");
  c.SetRewardByAd(700);
  c.SetRewardLevelScale(0.125f);
  // Kept as given, because this setter does not check. Reading it through the getter anywhere on
  // the way would turn it into 3, and the records would no longer match.
  c.SetAdUseBannerSwitch(-2);
  c.FTUE_Room = "Bedroom 🛏";
  UserData& u = *DataManager::UserData();
  u.SetTotalSoftCurrency(100);
  // A rise and then a fall, so whatever the setter records for either direction is part of the
  // comparison.
  u.SetTotalSoftCurrency(40);
  u.SetTotalHardCurrency(25);
  u.SetSession(3);
  u.SetAdInterstitial(5);
  u.SetAdRewarded(2);
  // 2 to the power 40 does not fit in 32 bits, so a narrowed counter would show up.
  u.SetTotalTimePlay(int64_t{1} << 40);
  u.SetAbTesting("B");
  u.countryCode = std::nullopt;
  u.appsflyer_id = "af-1";
  u.SetWinStreak(4);
  u.levelData._process = 1500;
  // The first run left this true and a run that finds the file makes it false; without this line
  // the two records would differ.
  u.SetIsFirstTime(false);  // what the next load makes of it
  // A copy of the values, because the restart ends the run whose records the pointer leads to.
  const GameData saved = *DataManager::GameData();
  DataManager::Save();

  w.Restart();
  // The same build as before: another number would change versionCurrent and break the comparison.
  StartRun(w, 42);
  EXPECT_EQ(*DataManager::GameData(), saved);
}

TEST(DataManager, SecondLoadRunOnlyNotifiesAgain) {
  engine::testing::World w;
  int loaded = 0;
  // This event belongs to the class, so it can be subscribed to before a manager exists;
  // onLoadCompleted below belongs to the one instance.
  DataManager::OnLoaded.Add([&] { ++loaded; });
  DataManager* dm = AddDataManager();
  int wired = 0;
  dm->onLoadCompleted.AddListener([&] { ++wired; });
  w.Frames(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(wired, 1);
  GameData* records = DataManager::GameData();
  // The 9 is only in memory, never saved, so a second read of the file or of the defaults would
  // lose it.
  DataManager::UserData()->SetSession(9);

  // The start-up sequence loads too, after the manager's own start.
  dm->StartRoutine(DataManager::DOLoad());
  // No frame runs in between: once the records are loaded, the routine notifies and finishes
  // within StartRoutine.
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(wired, 2);
  // The same address, so pointers to the records taken before the second load still hold.
  EXPECT_EQ(DataManager::GameData(), records);
  EXPECT_EQ(DataManager::UserData()->session(), 9) << "not read again";

  // A second manager goes and changes nothing.
  AddDataManager(7);
  // The newcomer carries build 7, yet the first manager stays the instance, its build 42 stays in
  // force and no further load is announced.
  w.Frames(2);
  EXPECT_EQ(DataManager::instance.get(), dm);
  EXPECT_EQ(DataManager::BundleVersion(), 42);
  EXPECT_EQ(loaded, 2);
}

TEST(DataManager, SaveRefusesBeforeLoadingAndWithoutAManager) {
  engine::testing::World w;
  DataManager::Save();
  EXPECT_TRUE(Log::Contains("DataManager NULL"));
  DataManager* dm = AddDataManager();
  // Has to be set before the first frame, in which the manager's start would otherwise load.
  dm->loadOnStart = false;
  w.Frames(2);
  EXPECT_FALSE(DataManager::IsLoaded());
  DataManager::Save();
  w.Pause(true);
  w.Quit();
  // One error for each refusal: the save without a manager, the save before loading, the pause and
  // the quit.
  EXPECT_EQ(Log::Count(LogLevel::Error), 4);
  EXPECT_TRUE(Log::Contains("DataManager IsLoaded: False"));
  EXPECT_FALSE(fs::exists(SavePath()));

  // The start-up sequence's wait ends once it loads.
  bool waited = false;
  struct Probe {
    // A static function with a pointer parameter, because a coroutine keeps its parameters in its
    // own frame, while the captures of a lambda die with the lambda. The flag itself must outlive
    // the routine.
    static engine::Routine Wait(bool* done) {
      co_await DataManager::WaitDataLoaded();
      *done = true;
    }
  };
  dm->StartRoutine(Probe::Wait(&waited));
  w.Frames(3);
  EXPECT_FALSE(waited);
  dm->StartRoutine(DataManager::DOLoad());
  // The waiting routine gets a frame in which to notice the load and go on to set the flag.
  w.Frames(1);
  EXPECT_TRUE(waited);
}

TEST(DataManager, PauseSavesOnlyWhenAskedQuitAlways) {
  engine::testing::World w;
  DataManager* dm = AddDataManager();
  // Set before any pause can happen. It governs the pause only: the quit below writes the file all
  // the same.
  dm->saveOnPause = false;
  w.Frames(1);
  w.Pause(true);
  EXPECT_FALSE(fs::exists(SavePath()));
  w.Pause(false);
  w.Quit();
  EXPECT_TRUE(fs::exists(SavePath()));
}

// The old save is replaced only once the new one is whole on disk: never written in place.
TEST(DataManager, SaveReplacesTheFileInsteadOfWritingIntoIt) {
  engine::testing::World w;
  StartRun(w, 42);
  // The session differs between the two saves, 1 and then 2, so their bytes must differ as well.
  DataManager::UserData()->SetSession(1);
  DataManager::Save();
  const std::string path = SavePath();
  const std::vector<uint8_t> first = save_test::ReadBytes(path);
  // A hard link is a second name for the same data. Writing in place would change what both names
  // show; renaming a new file over the path moves only that name and leaves the link with the old
  // bytes.
  fs::create_hard_link(path, path + ".old");  // the old file's own bytes, wherever they are

  DataManager::UserData()->SetSession(2);
  DataManager::Save();
  EXPECT_EQ(save_test::ReadBytes(path + ".old"), first) << "the old copy was written over";
  EXPECT_NE(save_test::ReadBytes(path), first);
  // The temporary file takes the save's name in the rename, so nothing may remain under its own.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  w.Restart();
  StartRun(w, 42);
  EXPECT_EQ(DataManager::UserData()->session(), 2);
}

TEST(DataManager, FailedWriteIsReportedAndKeepsTheRecords) {
  engine::testing::World w;
  StartRun(w, 42);
  // A file cannot be renamed over a directory, so the save fails at its last step, when the
  // temporary file is already there to be cleaned up.
  fs::create_directory(SavePath());  // nothing can be renamed over it
  int failures = 0;
  // Called below the manager to pass a handler: a failure reaches the handler once and is also
  // logged once as an exception.
  FileData::Save(DataManagerBase::SAVEFILE, *DataManager::GameData(),
                 [&](const std::exception&) { ++failures; });
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
  DataManager::UserData()->SetSession(5);
  DataManager::Save();  // logged, nothing else happens
  EXPECT_EQ(DataManager::UserData()->session(), 5);
  // The directory is empty, so a plain remove is enough. The save after it succeeds, which shows
  // that a failed write leaves nothing behind that blocks later ones.
  fs::remove(SavePath());
  DataManager::Save();
  EXPECT_TRUE(fs::exists(SavePath()));
}

TEST(DataManager, DamagedFileIsKeptAsideOnce) {
  engine::testing::World w;
  const std::string path = FileData::PathOf("com.tidyhouse.game");
  // The length serves as the mark: 6 bytes for this damaged file, 9 for the later one, so the size
  // of the .bad file tells which of them was kept.
  WriteBytes(path, {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF});
  StartRun(w, 42);
  EXPECT_TRUE(DataManager::UserData()->isFirstTime()) << "the defaults stay in force";
  EXPECT_EQ(Log::Count(LogLevel::Error), 1) << "the reader's own line, once";
  EXPECT_TRUE(Log::Contains("[SaveFile] rejected"));
  EXPECT_TRUE(Log::Contains("kept aside as " + path + ".bad"));
  EXPECT_EQ(save_test::ReadBytes(path + ".bad").size(), 6u);
  // Moved rather than copied, so the path is free for the next save.
  EXPECT_FALSE(fs::exists(path));
  w.Pause(true);  // a fresh save, the damaged one still aside
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(save_test::ReadBytes(path + ".bad").size(), 6u);

  // A later damaged file replaces the one kept before (no manager left to save at the quit).
  engine::DestroyImmediate(DataManager::instance->gameObject());
  WriteBytes(path, std::vector<uint8_t>(9, 0x42));
  w.Restart();
  StartRun(w, 42);
  // There is a single place for a damaged file, so the 9 bytes have replaced the 6.
  EXPECT_EQ(save_test::ReadBytes(path + ".bad").size(), 9u);
}

TEST(DataManager, LoadsThePhonesFilesAndIgnoresTrailingBytes) {
  engine::testing::World w;
  std::vector<uint8_t> bytes = save_test::FixtureBytes("played.gd");
  ASSERT_FALSE(bytes.empty());
  // The record ends before these bytes and the reader stops there, so the extra content counts
  // neither as damage nor as an error.
  bytes.insert(bytes.end(), 300, 0xCD);  // a longer old content left behind by an in-place write
  WriteBytes(FileData::PathOf("com.tidyhouse.game"), bytes);
  StartRun(w, 120);
  EXPECT_FALSE(DataManager::UserData()->isFirstTime());
  // The install version stays 118 as the file has it, although the running build is 120.
  EXPECT_EQ(DataManager::UserData()->versionInstall(), 118);
  EXPECT_EQ(DataManager::GameConfig()->FTUE_Room, "Bedroom");
  EXPECT_EQ(DataManager::GameConfig()->bundleVersion, 120);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST(DataManager, InReviewTable) {
  engine::testing::World w;
  // Without records the answer is the cautious one, and it is given without a warning.
  EXPECT_TRUE(DataManager::InReview()) << "nothing loaded yet";
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
  StartRun(w, 42);
  struct Case {
    int remote;
    bool inReview;
  };
  // The answer is yes only when the configured version is below the running build, 42: 41 and -1
  // are below it, 42 and 43 are not. The default of 999999999 therefore means not in review.
  for (Case c :
       {Case{41, true}, Case{42, false}, Case{43, false}, Case{999999999, false}, Case{-1, true}}) {
    DataManager::GameConfig()->bundleVersion = c.remote;
    EXPECT_EQ(DataManager::InReview(), c.inReview) << c.remote;
  }
  // The line gives the configured version first and the running build second.
  EXPECT_TRUE(Log::Contains("!!! -------- GameConfig.bundleVersion: 41 - 42 !!!"));
}

TEST(DataManager, IsForceUpdateTable) {
  engine::testing::World w;
  // The cases below are compared with this version, so they hold only while it is 1.0.0.
  ASSERT_EQ(engine::Application::version(), "1.0.0");
  StartRun(w, 42);
  struct Case {
    bool inAppUpdate;
    std::optional<std::string> forceVersion;
    bool force;
    bool parseError;
  };
  const Case cases[] = {
      {true, "0.0.0", false, false},       {true, "1.0.0", false, false},
      {true, "1.0", false, false},         {true, "1.0.0.1", true, false},
      {true, "1.0.1", true, false},        {true, "2.0", true, false},
      {false, "1.2.3", true, false},       {false, "12", false, false},
      {false, std::nullopt, false, false}, {true, "", false, true},
      {true, "1.x.0", false, true},        {true, "1", false, true},
      {true, "1.2.3.4.5", false, true},    {true, "1.-2", false, true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below is that case's own, 0 or 1.
    Log::ClearCaptured();
    DataManager::GameConfig()->inAppUpdate = c.inAppUpdate;
    DataManager::GameConfig()->forceVersion = c.forceVersion;
    const std::string what = c.forceVersion.value_or("null");
    EXPECT_EQ(DataManager::IsForceUpdate(), c.force) << what;
    EXPECT_EQ(Log::Count(LogLevel::Exception), c.parseError ? 1 : 0) << what;
  }
  DataManager::GameConfig()->inAppUpdate = true;
  DataManager::GameConfig()->forceVersion = "1.02.0";
  Log::ClearCaptured();
  EXPECT_TRUE(DataManager::IsForceUpdate());
  // The parts are compared and logged as numbers, so "1.02.0" appears as 1.2.0.
  EXPECT_TRUE(Log::Contains("IsForceUpdate: 1.0.0 --> 1.2.0"));
}

TEST(DataManager, SoftCurrencyByReward) {
  engine::testing::World w;
  EXPECT_EQ(DataManager::SoftCurrencyByReward(), 500) << "no records yet";
  StartRun(w, 42);
  UserData& u = *DataManager::UserData();
  EXPECT_EQ(DataManager::SoftCurrencyByReward(), 500);
  u.SetAdInterstitial(6);
  u.SetAdRewarded(4);
  // 6 and 4 make ten ads. The result matches the base of 500 plus 0.05 of it for each ad: 500 +
  // 500 × 0.05 × 10 = 750.
  EXPECT_EQ(DataManager::SoftCurrencyByReward(), 750);
  u.SetAdRewarded(994);
  // The growth has a ceiling: a thousand ads give 2500, five times the base.
  EXPECT_EQ(DataManager::SoftCurrencyByReward(), 2500);
  DataManager::GameConfig()->_rewardByAd = 0;  // repaired to 100 on the way
  // The base is now 100 and the ad counts are unchanged, so the ceiling falls to 5 × 100 = 500.
  EXPECT_EQ(DataManager::SoftCurrencyByReward(), 500);
  DataManager::GameConfig()->_rewardLevelScale = std::numeric_limits<float>::infinity();
  // The result is the repaired base of 100, not the ceiling of 500 that a merely large scale would
  // reach.
  EXPECT_EQ(DataManager::SoftCurrencyByReward(), 100) << "an infinite value counts as the least";
}

TEST(DataManager, SceneControlsAndReset) {
  engine::testing::World w;
  PropRecorder props;
  DataManager* dm = AddDataManager();
  w.Frames(1);
  // Drops what start-up sent, so the count further down covers the currency changes alone.
  props.Take();
  // Adds 3 hard and a hundred times as much soft currency, 300.
  dm->AddCurrency(3);
  EXPECT_EQ(DataManager::UserData()->totalSoftCurrency(), 300);
  EXPECT_EQ(DataManager::UserData()->totalHardCurrency(), 3);
  dm->UnlockAll();
  // Unlocking adds 100000 soft and 1000 hard on top of the 300 and 3 already there.
  EXPECT_EQ(DataManager::UserData()->totalSoftCurrency(), 100300);
  EXPECT_EQ(DataManager::UserData()->totalHardCurrency(), 1003);
  // Two calls, each changing two currencies, with two properties for each change: 2 × 2 × 2 = 8.
  EXPECT_EQ(props.sent.size(), 8u) << "each change mirrored: earn, then the total";
  // No pause or quit has happened in this test, so the file comes from the controls themselves.
  ASSERT_TRUE(fs::exists(SavePath()));

  // Something for the reset to remove outside the save file, since it has to clear the preferences
  // too.
  engine::Prefs::SetInt("StarAmount", 12);
  dm->ResetData();
  EXPECT_FALSE(fs::exists(SavePath()));
  EXPECT_FALSE(engine::Prefs::HasKey("StarAmount"));
  EXPECT_TRUE(Log::Contains("ResetData DONE!"));
}

TEST(DataManager, SceneSetsTheFirstRunRecord) {
  engine::testing::World w;
  // The scene names the raw fields, underscore included. The component's bundleVersion, 7, is the
  // running build, while the 6 inside gameConfig is the configured version; the two must not be
  // mixed up.
  const char* layout = R"({"format": "tidyhouse-layout", "name": "Data",
    "components": [{"type": "DataManager", "bundleVersion": 7, "saveOnPause": false,
      "gameData": {"gameConfig": {"bundleVersion": 6, "_rewardByAd": 650, "FTUE_Room": null},
                   "userData": {"name": "Ann", "user_id": "u-1", "_session": 2,
                                "levelData": {"levelMax": 12}}}}]})";
  auto doc = engine::Loader::ParseDocument(layout, "data.json", engine::kLayoutFormat);
  engine::GameObject* g = engine::Loader::BuildLayout(doc, "data.json", nullptr);
  ASSERT_NE(g, nullptr);
  // Building only creates the objects; the manager's start, and with it the load, comes in the
  // frame after activation.
  engine::Loader::Activate({g});
  w.Frames(1);
  ASSERT_TRUE(DataManager::IsLoaded());
  EXPECT_EQ(DataManager::BundleVersion(), 7);
  EXPECT_EQ(DataManager::GameConfig()->bundleVersion, 6);
  EXPECT_EQ(DataManager::GameConfig()->rewardByAd(), 650);
  EXPECT_EQ(DataManager::GameConfig()->FTUE_Room, std::nullopt);
  EXPECT_EQ(DataManager::UserData()->name, "Ann");
  EXPECT_EQ(DataManager::UserData()->user_id, "u-1");
  EXPECT_EQ(DataManager::UserData()->session(), 2);
  EXPECT_EQ(DataManager::UserData()->levelData.levelMax, 12);
  // The scene gives no versionCurrent; the first run fills it from the component's build, 7.
  EXPECT_EQ(DataManager::UserData()->versionCurrent(), 7);

  const char* bad = R"({"format": "tidyhouse-layout", "name": "Data",
    "components": [{"type": "DataManager", "gameData": {"userData": {"_sesion": 2}}}]})";
  auto badDoc = engine::Loader::ParseDocument(bad, "bad.json", engine::kLayoutFormat);
  try {
    engine::Loader::BuildLayout(badDoc, "bad.json", nullptr);
    // Reached only if the layout builds without throwing, which would mean an unknown member was
    // silently dropped.
    ADD_FAILURE() << "a misspelt member loaded";
  } catch (const engine::LoadError& e) {
    // The message has to give the path to the member, not just its name, so that the scene can be
    // corrected.
    EXPECT_NE(std::string(e.what()).find("userData._sesion"), std::string::npos) << e.what();
  }
}

}  // namespace

// A file whose member names differ loads what matches, and the original stays beside the saves.
TEST(DataManager, AFileWithOtherMembersLoadsWhatMatchesAndIsKept) {
  engine::testing::World w;
  std::vector<uint8_t> bytes = save_test::FixtureBytes("played.gd");
  ASSERT_FALSE(bytes.empty());
  std::string text(bytes.begin(), bytes.end());
  // The new name is as long as the old one, 13 characters, so no other byte of the file moves and
  // only the name fails to match. If the fixture lacked the name, replace would throw and the test
  // would fail.
  text.replace(text.find("bundleVersion"), 13, "bundleVersiom");  // one flipped byte
  bytes.assign(text.begin(), text.end());
  const std::string path = FileData::PathOf("com.tidyhouse.game");
  WriteBytes(path, bytes);
  StartRun(w, 120);
  EXPECT_EQ(DataManager::GameConfig()->FTUE_Room, "Bedroom") << "the rest is loaded";
  // The value stored under the unknown name is not used, so the field keeps its default.
  EXPECT_EQ(DataManager::GameConfig()->bundleVersion, 999999999);
  EXPECT_EQ(DataManager::UserData()->versionInstall(), 118);
  // Unlike a damaged file, this one is not rejected: the mismatch is told in the log, but not as
  // an error.
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_TRUE(Log::Contains("unknown 'bundleVersiom', missing 'bundleVersion'"));
  EXPECT_TRUE(Log::Contains("kept as it was in " + path + ".bad"));
  w.Pause(true);
  // The pause wrote a new file with the current names; the original must still be there byte for
  // byte, as it holds the value that was not loaded.
  EXPECT_EQ(save_test::ReadBytes(path + ".bad"), bytes) << "the save did not take the original";
  EXPECT_NE(save_test::ReadBytes(path), bytes);
}

// What stands where the save file should be but cannot be read is told, never waited on, and
// never saved over.
TEST(DataManager, AnUnreadableSaveIsLeftAsItIs) {
  // Each entry makes something at the save path that is not a readable file. Opening a named pipe
  // for reading normally blocks until a writer comes, so a careless load would hang there; a link
  // to itself can never be resolved.
  const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // A new world for each case, so one case's obstacle and log lines do not count in the next.
    engine::testing::World w;
    const std::string path = FileData::PathOf("com.tidyhouse.game");
    make(path);
    // Looks at the entry itself without following links, so the loop is seen as a symlink instead
    // of failing to resolve.
    const auto before = fs::symlink_status(path).type();
    StartRun(w, 42);
    EXPECT_TRUE(DataManager::UserData()->isFirstTime()) << "the defaults apply";
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(path + " cannot be read"));
    w.Pause(true);
    // The pause would normally save; here it must leave the entry alone, even where a rename could
    // have replaced it, as with the pipe or the link.
    EXPECT_EQ(fs::symlink_status(path).type(), before) << "never replaced";
    // Nothing is moved aside either, unlike a damaged file. Again no link is followed, so a
    // looping link moved there would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".bad")));
  }
}
