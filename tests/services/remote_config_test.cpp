// Remote configuration: every fetch outcome (status, events, record, save file), the copy-back
// order and its member rules, the cache, the decimal point, and remote values that must not get
// into the record.
#include <gtest/gtest.h>

#include <cctype>
#include <locale>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "foundation/debug_mode.h"
#include "services_test_util.h"

using engine::Log;
using engine::LogLevel;
using services_test::InitialisedRun;
using services_test::RunToEnd;
using services_test::SaveFileWritten;
using services_test::SentEventNames;
namespace sdk = engine::sdk;
namespace fb = engine::sdk::firebase;
using S = FirebaseStatus;

namespace {

// The order in which the copy-back reads its keys. The order test also swaps entries by position,
// so a key added in the middle shifts the positions used there.
const std::vector<std::string> kKeyOrder = {"bundleVersion",
                                            "forceVersion",
                                            "inAppUpdate",
                                            "FTUE_Play",
                                            "FTUE_Level",
                                            "FTUE_LevelVariant",
                                            "FTUE_Character",
                                            "FTUE_CharacterSelect",
                                            "timePlayToShowAd",
                                            "timePlayToShowAdReduce",
                                            "timePlayToShowOpenAd",
                                            "timeToWaitOpenAd",
                                            "adShowInterFTUE",
                                            "adShowFromLevel",
                                            "adInterOnStart",
                                            "adInterOnComplete",
                                            "adUseBackup",
                                            "adUseBackupRewardInter",
                                            "adUseBackupBannerInter",
                                            "adUseOpenBackup",
                                            "adUseNative",
                                            "adUseNativeClickReLoad",
                                            "adUseNativeTimeReLoad",
                                            "adUseNativeBannerSwitch",
                                            "adUseBannerTimeReLoad",
                                            "adUseBannerSwitch",
                                            "adUseInPlay",
                                            "forceInterToReward",
                                            "rewardLevel",
                                            "rewardLevelScale",
                                            "rewardByAd",
                                            "adUseNativeBannerHeight"};

// What one start's fetch did.
struct Outcome {
  std::vector<S> passed;  // statuses the copy-back heard
  std::vector<std::string> events;
  // The game configuration differs from the copy taken before the fetch.
  bool recordChanged = false;
  bool saved = false;
};

std::vector<std::string> Events(std::initializer_list<const char*> statuses) {
  std::vector<std::string> out;
  for (const char* s : statuses) {
    std::string name = std::string("dofetchremotedata_") + s;
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // detour through unsigned char. "TimeOut" becomes "dofetchremotedata_timeout".
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.push_back(name);  // as the analytics facade sends it
  }
  return out;
}

// One start: the script, analytics and defaults, then the fetch with the copy-back, and three
// more seconds for late answers.
Outcome RunFetch(const std::function<void(sdk::ScriptData&)>& script, bool internet = true) {
  engine::testing::World w;
  sdk::Script::Edit([&](sdk::ScriptData& s) {
    // The common values go in first, so a case's script can replace them. They differ from the
    // defaults, so a successful copy-back is bound to change the record.
    s.firebase.remote = {{"rewardByAd", "700"}, {"timePlayToShowAd", "20"}};
    script(s);
  });
  FirebaseManager* fm = InitialisedRun(w);
  // A copy, not a reference: the fetch changes the record in place, and the comparison needs the
  // state from before.
  const GameConfig before = *DataManager::GameConfig();
  // The connection is cut only after initialisation, so it is the fetch that meets the missing
  // internet and not the start check.
  if (!internet)
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
  Outcome out;
  RunToEnd(w, fm,
           FirebaseManager::DoFetchRemoteData(
               [&out](S s) {
                 // Every status is handed to CopyBack, also the failures. Whether the record is
                 // changed and saved is thus decided by CopyBack, and that is what the cases
                 // check.
                 out.passed.push_back(s);
                 FirebaseRemote::CopyBack(s);
               },
               FirebaseRemote::kCacheExpirationHours, FirebaseRemote::kTimeOut));
  // The latest scripted answer comes 3.5 s after the fetch, a second past the limit of 2.5 s.
  // Three seconds more reach about 5.5 s, so it arrives while the test is still looking.
  w.Advance(3);
  // Only the fetch's own events are kept, so others sent during the start do not disturb the
  // comparison.
  out.events = SentEventNames("dofetchremotedata_");
  out.recordChanged = !(*DataManager::GameConfig() == before);
  out.saved = SaveFileWritten();
  return out;
}

TEST(RemoteFetchThreads, EveryOutcome) {
  struct Case {
    const char* what;
    // Edits the script before the start. What it leaves alone keeps the common values from
    // RunFetch.
    std::function<void(sdk::ScriptData&)> script;
    bool internet;
    std::vector<S> passed;
    std::vector<std::string> events;
    bool changed;
    const char* logged;
  };
  using FA = sdk::FetchAnswer;
  // Wraps a single fetch answer as a script. The answer is captured by value because the function
  // is called long after this helper has returned.
  auto fetch = [](FA a) { return [a](sdk::ScriptData& s) { s.firebase.fetches = {a}; }; };
  // Each case pairs what the service does with the one status that is passed on. Several causes
  // share a status: throttling and silence both give TimeOut, while a faulted task, a cancelled
  // one and a failed activation all give Faulted. Expected log texts stop before parts that vary,
  // such as the fetch time.
  const Case cases[] = {
      {"success",
       fetch({.delay = 0.3}),
       true,
       {S::Success},
       Events({"Checking", "Fetching", "Success"}),
       true,
       "Firebase DoFetchRemoteData Remote data loaded and ready (last fetch time "},
      {"throttled",
       fetch({.outcome = sdk::FetchOutcome::Throttled}),
       true,
       {S::TimeOut},
       Events({"Checking", "Fetching", "TimeOut"}),
       false,
       "Firebase DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until "},
      {"failure",
       fetch({.outcome = sdk::FetchOutcome::Failure}),
       true,
       {S::UnkownError},
       Events({"Checking", "Fetching", "UnkownError"}),
       false,
       "Firebase DoFetchRemoteData LastFetchStatus.Failure:  Error -> Unknown reason"},
      {"other reason",
       fetch({.outcome = sdk::FetchOutcome::Failure, .reason = fb::FetchFailureReason::Invalid}),
       true,
       {S::UnAvailable},
       Events({"Checking", "Fetching", "UnAvailable"}),
       false,
       "Firebase DoFetchRemoteData LastFetchStatus.Failure: Invalid"},
      {"pending",
       fetch({.outcome = sdk::FetchOutcome::Pending}),
       true,
       {S::Pending},
       Events({"Checking", "Fetching", "Pending"}),
       false,
       "Firebase DoFetchRemoteData Latest Fetch call still pending."},
      {"faulted task",
       fetch({.fault = sdk::ScriptedError{2, "Fetch failed"}}),
       true,
       {S::Faulted},
       Events({"Checking", "Fetching", "Faulted"}),
       false,
       "Firebase DoFetchRemoteData Fetch Faulted "},
      {"cancelled task",
       fetch({.canceled = true}),
       true,
       {S::Faulted},
       Events({"Checking", "Fetching", "Faulted"}),
       false,
       "Firebase DoFetchRemoteData Fetch Canceled"},
      {"activation fails",
       [](sdk::ScriptData& s) {
         // The fetch itself is left to succeed here. Fetched values count only once they are
         // activated, so the record must stay as it was.
         s.firebase.activates = {{.fault = sdk::ScriptedError{5, "no"}}};
       },
       true,
       {S::Faulted},
       Events({"Checking", "Fetching", "Faulted"}),
       false,
       "ActivateAsync Encounted an error"},
      {"no answer",
       fetch({.never = true}),
       true,
       {S::TimeOut},
       Events({"Checking", "Fetching", "TimeOut"}),
       false,
       "Firebase DoFetchRemoteData TimeOut 2.5"},
      // A late success is neither activated nor reported; a late failure repeats the event.
      {"late answer",
       fetch({.delay = 3.5}),
       true,
       {S::TimeOut},
       Events({"Checking", "Fetching", "TimeOut"}),
       false,
       "Firebase DoFetchRemoteData TimeOut"},
      {"late failure",
       fetch({.delay = 3.5, .outcome = sdk::FetchOutcome::Pending}),
       true,
       {S::TimeOut},
       Events({"Checking", "Fetching", "TimeOut", "TimeOut"}),
       false,
       "still pending"},
      {"no internet",
       fetch({}),
       false,
       {S::NoInternet},
       Events({"Checking", "NoInternet"}),
       false,
       "Firebase DoFetchRemoteData NoInternet"},
      {"defaults not installed",
       [](sdk::ScriptData& s) { s.firebase.defaults = {{.never = true}}; },
       true,
       {S::Faulted},
       {},
       false,
       "Firebase NULL"},
  };
  for (const Case& c : cases) {
    Outcome o = RunFetch(c.script, c.internet);
    // Exactly one status is expected each time, also for a late answer. Start-up waits for this
    // callback, so it may be neither left out nor repeated.
    EXPECT_EQ(o.passed, c.passed) << c.what;
    EXPECT_EQ(o.events, c.events) << c.what;
    EXPECT_EQ(o.recordChanged, c.changed) << c.what;
    // One flag serves both checks: the save file is written exactly when the record changed.
    EXPECT_EQ(o.saved, c.changed) << c.what << ": written only after a success";
    // The World of the run is gone by now, but what it logged can still be read.
    EXPECT_TRUE(Log::Contains(c.logged)) << c.what;
    EXPECT_TRUE(Log::Contains("\nRemote Status: ")) << c.what << ": the summary follows";
  }
}

TEST(RemoteConfig, DefaultsAndCopyBackFollowTheirOrders) {
  engine::testing::World w;
  sdk::Script::Edit([](sdk::ScriptData& s) {
    s.firebase.remote = {{"rewardByAd", "700"},     {"rewardLevel", "0"},
                         {"adShowFromLevel", "-4"}, {"forceVersion", "1.2.0"},
                         {"adUseNative", "true"},   {"timePlayToShowAdReduce", "0.5"}};
  });
  FirebaseManager* fm = InitialisedRun(w);

  // InitialisedRun has installed the defaults by now. The recorder keeps the arguments in the
  // order they were given, so the keys can be checked as a sequence.
  auto set = sdk::Recorder::Calls("firebase", "FirebaseRemoteConfig.SetDefaultsAsync");
  ASSERT_EQ(set.size(), 1u);
  std::vector<std::string> defaultKeys;
  for (auto& [k, v] : set[0].args) defaultKeys.push_back(k);
  // The swaps below count positions in kKeyOrder: 4 with 6 and 5 with 7 bring the character keys
  // forward, and 29 with 30 puts rewardByAd before rewardLevelScale.
  std::vector<std::string> expected = kKeyOrder;
  // The defaults have always listed the character keys before the level keys, and the reward
  // keys as level, ad, scale.
  std::swap(expected[4], expected[6]);
  std::swap(expected[5], expected[7]);
  std::swap(expected[29], expected[30]);
  EXPECT_EQ(defaultKeys, expected);
  EXPECT_EQ(set[0].Arg("bundleVersion"), "999999999");
  // The recorded text is the short 8.6, without the extra digits a float shows when widened to a
  // double.
  EXPECT_EQ(set[0].Arg("timeToWaitOpenAd"), "8.6");
  EXPECT_EQ(set[0].Arg("inAppUpdate"), "true");
  EXPECT_EQ(set[0].Arg("FTUE_Character"), "none");

  sdk::Recorder::Clear();
  // The recorder was emptied just before, so the reads listed next come from this copy-back alone.
  RunToEnd(w, fm, FirebaseRemote::Get());
  std::vector<std::string> read;
  for (auto& c : sdk::Recorder::Calls("firebase", "FirebaseRemoteConfig.GetValue"))
    read.push_back(c.Arg("key"));
  EXPECT_EQ(read, kKeyOrder);

  GameConfig& config = *DataManager::GameConfig();
  EXPECT_EQ(config.rewardByAd(), 700);
  EXPECT_EQ(config.rewardLevel(), 50) << "the setter ignores 0";
  // Two kinds of guard exist in the record. This field takes any number and its accessor turns -4
  // into 0, while rewardLevel rejects a bad number when it is set. Code that reads the raw field
  // misses the repair.
  EXPECT_EQ(config._adShowFromLevel, -4) << "stored as it came";
  EXPECT_EQ(config.adShowFromLevel(), 0) << "and repaired on reading";
  EXPECT_EQ(config.forceVersion, "1.2.0");
  EXPECT_TRUE(config.adUseNative);
  EXPECT_FLOAT_EQ(config.timePlayToShowAdReduce(), 0.5f);
  // The key is read like the others, but the script has no remote value for it, so the installed
  // default comes back.
  EXPECT_EQ(config.bundleVersion, 999999999) << "not remote: the default stays";
  EXPECT_TRUE(SaveFileWritten());
  EXPECT_TRUE(Log::Contains("-------> Firebase Remote: forceVersion | 1.2.0"));
}

TEST(RemoteConfig, TwelveHourCacheAndDebugModeWithout) {
  engine::testing::World w;
  FirebaseManager* fm = InitialisedRun(w);
  RunToEnd(w, fm, FirebaseRemote::Get());
  auto fetches = sdk::Recorder::Calls("firebase", "FirebaseRemoteConfig.FetchAsync");
  ASSERT_EQ(fetches.size(), 1u);
  // 12 hours times 3600 seconds.
  EXPECT_EQ(fetches[0].Arg("cacheExpirationSeconds"), "43200");

  // A second fetch within the cache time is answered from it; in debug mode it never is.
  std::vector<S> heard;
  // FetchAsync is called directly here, without DoFetchRemoteData, so the test sets the status of
  // a running fetch itself.
  FirebaseManager::RemoteStatus = S::Fetching;
  FirebaseManager::FetchAsync([&](S s) { heard.push_back(s); }, 12);
  w.Frames(3);
  DebugMode::SetIsOn(true);
  FirebaseManager::FetchAsync([&](S s) { heard.push_back(s); }, 12);
  w.Frames(3);
  fetches = sdk::Recorder::Calls("firebase", "FirebaseRemoteConfig.FetchAsync");
  // The recorder is not cleared in this test: entry 0 is the fetch from the start, 1 the repeat
  // within the cache time, 2 the one in debug mode.
  ASSERT_EQ(fetches.size(), 3u);
  EXPECT_EQ(fetches[1].Arg("fromCache"), "true");
  // Debug mode replaces the 12 hours asked for by 0, so testers see new remote values at once.
  EXPECT_EQ(fetches[2].Arg("cacheExpirationSeconds"), "0");
  EXPECT_EQ(fetches[2].Arg("fromCache"), "false");
  // An answer from the cache is reported as a success, just like a fresh one.
  EXPECT_EQ(heard, (std::vector<S>{S::Success, S::Success}));
}

TEST(RemoteConfig, TheTimeLimitIsTwoAndAHalfSeconds) {
  engine::testing::World w;
  sdk::Script::Edit([](sdk::ScriptData& s) { s.firebase.fetches = {{.never = true}}; });
  FirebaseManager* fm = InitialisedRun(w);
  double took = RunToEnd(w, fm, FirebaseRemote::Get());
  // With no answer at all, the fetch has to end by its own limit. Two steps of tolerance allow for
  // time moving on in whole steps.
  EXPECT_NEAR(took, 2.5, 2 * w.step());
  EXPECT_EQ(FirebaseManager::RemoteStatus, S::TimeOut);
}

// A decimal comma in the device's language must not change how remote values are read.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(RemoteConfig, APointIsTheDecimalSeparatorWhateverTheLocale) {
  engine::testing::World w;
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // A pair that tells the two readings apart: with a point as separator the first is a half and
    // the second unreadable, with a comma it would be the other way round.
    s.firebase.remote = {{"timePlayToShowAdReduce", "0.5"}, {"timeToWaitOpenAd", "0,5"}};
  });
  // The global locale applies to the whole process, so the old one is kept to be put back. It is
  // changed before the start, so the defaults are installed under the comma as well. The new
  // locale owns the facet and deletes it.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  FirebaseManager* fm = InitialisedRun(w);
  RunToEnd(w, fm, FirebaseRemote::Get());
  // Put back before the checks, so that neither their messages nor later tests run with the comma.
  std::locale::global(previous);
  GameConfig& config = *DataManager::GameConfig();
  EXPECT_FLOAT_EQ(config.timePlayToShowAdReduce(), 0.5f);
  EXPECT_FLOAT_EQ(config.timeToWaitOpenAd(), 8.6f) << "a comma is no decimal point here";
}

TEST(RemoteConfig, UnreadableOrOutOfRangeValuesKeepTheCurrentOne) {
  engine::testing::World w;
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // Each value breaks one rule. Cut to 32 bits, 3000000000 would become -1294967296, and
    // -3000000000 would become 1294967296, which looks harmless. The row of nines does not fit 64
    // bits either. 1e39 fits a double but not a float, whose largest value is about 3.4e38, and
    // 1e400 is too large even for a double.
    s.firebase.remote = {
        {"bundleVersion", "3000000000"},     // wrapped, it turned negative: "in review"
        {"adShowInterFTUE", "-3000000000"},  //
        {"adUseBannerSwitch", "99999999999999999999999"},
        {"rewardLevel", "lots"},               // not a number
        {"inAppUpdate", "maybe"},              // not a boolean
        {"timePlayToShowAd", "1e39"},          // beyond single precision
        {"timeToWaitOpenAd", "nan"},           //
        {"timePlayToShowOpenAd", "1e400"},     //
        {"rewardLevelScale", "-1"},            // the setter ignores it
        {"adUseNativeTimeReLoad", "-2"},       // repaired on reading
        {"timePlayToShowAdReduce", " 12.5 "},  // a good one among them
    };
  });
  FirebaseManager* fm = InitialisedRun(w, 42);
  const GameConfig before = *DataManager::GameConfig();
  // Initialisation may log too. Only lines from the copy-back may count as refusals below.
  Log::ClearCaptured();
  RunToEnd(w, fm, FirebaseRemote::Get());

  // A bad value costs only itself: the fetch is still a success, and the good values are stored
  // and saved.
  EXPECT_EQ(FirebaseManager::RemoteStatus, S::Success) << "start-up goes on";
  EXPECT_TRUE(SaveFileWritten());
  GameConfig& config = *DataManager::GameConfig();
  EXPECT_EQ(config.bundleVersion, before.bundleVersion);
  EXPECT_FALSE(DataManager::InReview());
  EXPECT_EQ(config.adShowInterFTUE, before.adShowInterFTUE);
  // No comparison with the earlier record here but the number itself, so the test also notices a
  // changed default.
  EXPECT_EQ(config.adUseBannerSwitch(), 3);
  EXPECT_EQ(config.rewardLevel(), 50);
  EXPECT_TRUE(config.inAppUpdate);
  EXPECT_FLOAT_EQ(config.timePlayToShowAd(), 15);
  EXPECT_FLOAT_EQ(config.timeToWaitOpenAd(), 8.6f);
  EXPECT_FLOAT_EQ(config.timePlayToShowOpenAd(), 8.6f);
  EXPECT_FLOAT_EQ(config.rewardLevelScale(), 0.05f);
  EXPECT_FLOAT_EQ(config.adUseNativeTimeReLoad(), 15);
  // Spaces around a number are accepted. It stands last in the script and is still read, so the
  // refusals before it did not stop the copy-back.
  EXPECT_FLOAT_EQ(config.timePlayToShowAdReduce(), 12.5f);

  // One line per refused value, none for the values the record's own rules handle.
  auto refusals = [](const std::string& key) {
    int n = 0;
    // The key is searched as part of the text, so "rewardLevel" also matches a line about
    // rewardLevelScale, and "timePlayToShowAd" one about timePlayToShowAdReduce. The counts of 1
    // hold only because those longer keys log no error.
    for (const auto& line : Log::Captured())
      if (line.level >= LogLevel::Error && line.text.find(key) != std::string::npos) ++n;
    return n;
  };
  for (const char* key :
       {"bundleVersion", "adShowInterFTUE", "adUseBannerSwitch", "rewardLevel", "inAppUpdate",
        "timePlayToShowAd", "timeToWaitOpenAd", "timePlayToShowOpenAd"})
    EXPECT_EQ(refusals(key), 1) << key;
  // The text "-1" is a readable number, so reading it is no error. The record's setter drops it
  // silently, and the -2 is mended by its accessor.
  EXPECT_EQ(refusals("rewardLevelScale"), 0);
  EXPECT_EQ(refusals("adUseNativeTimeReLoad"), 0);
  // The line names both the refused value and the one kept, so a wrong entry can be found from the
  // log alone.
  EXPECT_TRUE(
      Log::Contains("-------> Firebase Remote: bundleVersion 3000000000 is outside the "
                    "32-bit range, kept 999999999"));
}

TEST(RemoteConfig, AKeyTheServiceDoesNotKnowKeepsTheDefault) {
  engine::testing::World w;
  // Nothing has been initialised in this run, not even the component. The fallback passed by the
  // caller is then the answer, so 7 comes back as it went in.
  EXPECT_EQ(FirebaseManager::RemoteGetValueInt("adShowInterFTUE", 7), 7);
  EXPECT_TRUE(Log::Contains("-------> Firebase Remote: adShowInterFTUE NOT FOUND"));
  EXPECT_EQ(FirebaseManager::RemoteGetValueString("forceVersion", "0.0.0"), "0.0.0");
  // The array form takes no fallback. A missing key gives no value at all, which a caller can tell
  // from an empty list.
  EXPECT_FALSE(FirebaseManager::RemoteGetValueArray("forceVersion").has_value());
}

}  // namespace
