// The analytics facade: readiness, the start check, name and parameter rules, debug mode, and
// the user record's properties arriving through the foundation's sink.
#include "services/firebase_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"

using engine::Log;
using engine::LogLevel;
using engine::sdk::firebase::FirebaseAnalytics;
using engine::sdk::firebase::LoggedEvent;
namespace sdk = engine::sdk;
namespace fb = engine::sdk::firebase;

namespace {

// Adds the component only. Analytics stays at Initialing, and events are refused, until
// DoCheckStatus has run.
FirebaseManager* AddFirebase() {
  return engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
}

// One value of each kind, integer, string and float, with the types written out. The start-check
// test compares the whole map with DefaultRemoteConfig, so the kinds have to survive along with
// the values.
const fb::ConfigDefaults kDefaults = {{"bundleVersion", int32_t{999999999}},
                                      {"forceVersion", std::string("0.0.0")},
                                      {"timeToWaitOpenAd", 8.6f}};

// The start check to its end; the simulated seconds it took.
double RunCheck(engine::testing::World& w, FirebaseManager* fm,
                fb::ConfigDefaults defaults = kDefaults) {
  double start = w.simulatedSeconds();
  // The 2.5 is the check's own time limit in seconds. The limit of 10 in the wait below is only a
  // stop for the test, so that a routine that hangs shows up as a failed expectation.
  engine::RoutineHandle h = fm->StartRoutine(FirebaseManager::DoCheckStatus(defaults, 2.5f));
  w.WaitUntil([&] { return !h.running(); }, 10);
  EXPECT_FALSE(h.running());
  return w.simulatedSeconds() - start;
}

// Analytics switched on, ready to send.
FirebaseManager* ReadyFirebase(engine::testing::World& w) {
  FirebaseManager* fm = AddFirebase();
  RunCheck(w, fm);
  EXPECT_TRUE(FirebaseManager::IsReady());
  // The start check writes several lines of its own. Clearing them lets a test look at just what
  // its own calls logged.
  Log::ClearCaptured();
  return fm;
}

LoggedEvent OnlyEvent() {
  auto sent = FirebaseAnalytics::SentEvents();
  // EXPECT is used because ASSERT cannot return from a function with a result. An empty event is
  // returned when nothing was sent, so the caller's comparison fails instead of reading from an
  // empty list.
  EXPECT_EQ(sent.size(), 1u);
  return sent.empty() ? LoggedEvent{} : sent.back();
}

TEST(FirebaseManager, NothingIsSentBeforeTheStartCheck) {
  engine::testing::World w;
  // There is no component in the scene yet. The static calls must cope with that: the event is
  // dropped with a log line and the status reads Faulted.
  FirebaseManager::LogEvent("level_done");
  EXPECT_TRUE(Log::Contains("Firebase NULL"));
  EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Faulted);

  AddFirebase();
  Log::ClearCaptured();
  FirebaseManager::LogEvent("level_done");
  FirebaseManager::LogLevelStart(1, "dishes");
  FirebaseManager::SetUser("session", std::string("3"));
  EXPECT_TRUE(Log::Contains("Firebase AnalyticStatus: Initialing level_done"));
  // One warning for each of the three refused calls. The log was cleared just before, so the
  // "Firebase NULL" line does not count.
  EXPECT_EQ(Log::Count(LogLevel::Warning), 3);
  EXPECT_TRUE(FirebaseAnalytics::SentEvents().empty());
  EXPECT_TRUE(FirebaseAnalytics::UserProperties().empty());
  EXPECT_EQ(sdk::Recorder::Count("firebase", "FirebaseAnalytics.LogEvent"), 0);
}

TEST(FirebaseManager, ASecondInstanceGoes) {
  engine::testing::World w;
  FirebaseManager* first = AddFirebase();
  AddFirebase();
  // The frame gives the removal of the second component time to take effect before the scene is
  // counted.
  w.Frames(1);
  EXPECT_EQ(FirebaseManager::instance.get(), first);
  int count = 0;
  // The scene itself is walked, because the instance pointer would look right even if the second
  // component were still there.
  engine::Engine::Get().ForEachObject(true, [&](const engine::GameObject* g) {
    count += g->GetComponent<FirebaseManager>() != nullptr;
    return true;
  });
  EXPECT_EQ(count, 1);
}

TEST(FirebaseStartCheckThreads, DependenciesThenCollectionThenRemoteDefaults) {
  engine::testing::World w;
  sdk::Script::Edit([](sdk::ScriptData& s) { s.firebase.dependencies = {{.delay = 0.5}}; });
  FirebaseManager* fm = AddFirebase();
  engine::RoutineHandle h = fm->StartRoutine(FirebaseManager::DoCheckStatus(kDefaults, 2.5f));
  // No frame has passed since StartRoutine, so the routine has to set Checking before its first
  // wait.
  EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Checking);
  // A quarter of a second is half of the scripted delay of 0.5 s: the answer is still out, and
  // analytics must not have moved on ahead of it.
  w.Advance(0.25f);
  EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Checking);
  EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialing);
  w.WaitUntil([&] { return !h.running(); }, 5);
  EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Available);
  EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialized);
  EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::Completed);
  // The defaults end up in two places: kept by the manager, and installed in the remote config
  // service, which already answers with them before any fetch.
  EXPECT_EQ(FirebaseManager::DefaultRemoteConfig, kDefaults);
  EXPECT_TRUE(FirebaseAnalytics::CollectionEnabled());
  EXPECT_EQ(fb::FirebaseRemoteConfig::DefaultInstance().GetValue("forceVersion").StringValue(),
            "0.0.0");
  // Each line is looked for on its own, so this proves that they were written, not in which order.
  for (const char* line :
       {"Firebase CheckDependencies: Checking", "Firebase CheckDependencies: Available",
        "Firebase Analytics Initialized", "Firebase RemoteConfig Initialing",
        "Firebase RemoteConfig SetDefaultsAsync Completed"})
    EXPECT_TRUE(Log::Contains(line)) << line;

  // Nothing sets the messaging state, so a second check runs in full again.
  sdk::Recorder::Clear();
  // The recorder was emptied first, so the count of 1 below belongs to this second check alone.
  RunCheck(w, fm);
  EXPECT_EQ(sdk::Recorder::Count("firebase", "FirebaseApp.CheckAndFixDependenciesAsync"), 1);
}

TEST(FirebaseStartCheckThreads, MissingDependenciesLeaveAnalyticsOff) {
  struct Case {
    const char* what;
    sdk::DependencyAnswer answer;
    // Null where the case leaves nothing to look for in the log.
    const char* logged;
  };
  const Case cases[] = {
      {"missing",
       {.status = fb::DependencyStatus::UnavailableMissing},
       "Firebase CheckDependencies: UnavailableMissing"},
      {"never answers", {.never = true}, nullptr},
      {"faults", {.fault = sdk::ScriptedError{2, "no play services"}}, "no play services"},
  };
  for (const Case& c : cases) {
    engine::testing::World w;
    // The answer is scripted before the component and its check exist, and each case has a World
    // of its own, so no status carries over from the case before.
    sdk::Script::Edit([&](sdk::ScriptData& s) { s.firebase.dependencies = {c.answer}; });
    FirebaseManager* fm = AddFirebase();
    double took = RunCheck(w, fm);
    // The bounds hold the duration to about 2.5 s from both sides. A bad answer does not end the
    // check early; it uses up its time just as silence does.
    EXPECT_LE(took, 2.5 + 2 * w.step()) << c.what;
    EXPECT_GE(took, 2.5 - w.step()) << c.what << ": the check waits out its time";
    // The status stays at Checking even when an answer came back, so callers cannot tell a refusal
    // from an answer still to come by the status alone.
    EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Checking) << c.what;
    EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialing) << c.what;
    if (c.logged) {
      EXPECT_TRUE(Log::Contains(c.logged)) << c.what;
    }
    // Fails only if collection is on and the setter was called. Collection that is on by the SDK's
    // own default is accepted; what must not happen is that the check switches it on.
    EXPECT_FALSE(
        FirebaseAnalytics::CollectionEnabled() &&
        sdk::Recorder::Count("firebase", "FirebaseAnalytics.SetAnalyticsCollectionEnabled"))
        << c.what;
    Log::ClearCaptured();
    FirebaseManager::LogEvent("year_confirm_show");
    EXPECT_TRUE(Log::Contains("Firebase AnalyticStatus: Initialing year_confirm_show")) << c.what;
    EXPECT_TRUE(FirebaseAnalytics::SentEvents().empty()) << c.what;
  }
}

TEST(FirebaseManager, RemoteDefaultsFailureIsLoggedWithItsCode) {
  engine::testing::World w;
  sdk::Script::Edit([](sdk::ScriptData& s) {
    // The code 3 and the text come back in the log as "Error.3: defaults refused".
    s.firebase.defaults = {{.fault = sdk::ScriptedError{3, "defaults refused"}}};
  });
  FirebaseManager* fm = AddFirebase();
  RunCheck(w, fm);
  EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::Faulted);
  EXPECT_TRUE(Log::Contains("Firebase RemoteConfig SetDefaultsAsync Encounted an error"));
  EXPECT_TRUE(Log::Contains("Error.3: defaults refused"));
  EXPECT_TRUE(FirebaseManager::IsReady()) << "analytics is on all the same";

  // Without defaults the check ends once analytics is on.
  engine::testing::World w2;
  FirebaseManager* fm2 = AddFirebase();
  // Empty defaults skip the remote step. The status below is therefore still Initialing, not the
  // Faulted of the first half, which also shows that a new World resets the static statuses.
  RunCheck(w2, fm2, {});
  EXPECT_TRUE(FirebaseManager::IsReady());
  EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::Initialing);
}

TEST(FirebaseManager, EventNamesAndParametersAreNormalised) {
  engine::testing::World w;
  ReadyFirebase(w);
  // Capitals become small letters, and both the space and the hyphen become underscores.
  FirebaseManager::LogEvent("Level Complete-Bonus");
  EXPECT_EQ(OnlyEvent().name, "level_complete_bonus");
  EXPECT_TRUE(OnlyEvent().parameters.empty());

  engine::testing::World w2;
  ReadyFirebase(w2);
  const std::string forty = "Ad_Interstitial_Show_Success_FromTheHouse";  // 41 characters
  FirebaseManager::LogEvent(forty);
  // Event names are cut to 32 characters: the 29 of "ad_interstitial_show_success_" and three
  // more.
  EXPECT_EQ(OnlyEvent().name, "ad_interstitial_show_success_fro");

  engine::testing::World w3;
  ReadyFirebase(w3);
  const std::string fifty = "The Kitchen Sink-And A Very Long Room Name Indeed!!";
  // One parameter for each rule. Keys are normalised like names, and text values are too, but cut
  // at 40 characters. An empty text is kept, while an absent value or an empty key drops the
  // parameter. The total of 2 to the power of 40 does not fit 32 bits, so it shows that wide
  // integers are not narrowed.
  FirebaseManager::LogEvent("end_game", AnalyticsParams{
                                            {"Room Name", fifty},
                                            {"empty", ""},
                                            {"won", true},
                                            {"stars", 5},
                                            {"total", int64_t{1} << 40},
                                            {"time", 2.5f},
                                            {"ratio", 0.25},
                                            {"state", FirebaseStatus::Completed},
                                            {"absent", AnalyticsValue()},
                                            {"", "no key"},
                                        });
  LoggedEvent e = OnlyEvent();
  EXPECT_EQ(e.name, "end_game");
  using P = fb::Parameter;
  // The whole list is compared, so the order of the parameters counts and the two dropped ones may
  // not appear. "True" and "Completed" keep their capitals: lower case applies to text values, not
  // to words made from a bool or an enum. The float arrives as a double.
  EXPECT_EQ(
      e.parameters,
      (std::vector<P>{P("room_name", "the_kitchen_sink_and_a_very_long_room_na"), P("empty", ""),
                      P("won", "True"), P("stars", 5), P("total", int64_t{1} << 40), P("time", 2.5),
                      P("ratio", 0.25), P("state", "Completed")}));
  // Checks the expected text itself: the first 40 characters end in "Na", in the middle of "Name".
  EXPECT_EQ(fifty.substr(0, 40), "The Kitchen Sink-And A Very Long Room Na");

  FirebaseManager::LogEvent("");
  EXPECT_TRUE(Log::Contains("eventName IsNullOrEmpty"));
  // Still the one event from before, so the empty name sent nothing.
  EXPECT_EQ(FirebaseAnalytics::SentEvents().size(), 1u);
}

TEST(FirebaseManager, DebugModeSilencesOrdinaryEventsOnly) {
  engine::testing::World w;
  ReadyFirebase(w);
  // Switched on only after the start check, so analytics is ready and debug mode is the only
  // reason left for an event to be dropped.
  DebugMode::SetIsOn(true);
  Log::ClearCaptured();
  FirebaseManager::LogEvent("GotoShop");
  EXPECT_TRUE(FirebaseAnalytics::SentEvents().empty());
  EXPECT_TRUE(Log::Captured().empty()) << "silently";

  FirebaseManager::LogLevelStart(19, "stairs");
  FirebaseManager::LogLevelEnd(19, "Stairs Repair");
  auto sent = FirebaseAnalytics::SentEvents();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, FirebaseAnalytics::EventLevelStart);
  EXPECT_EQ(sent[1].name, FirebaseAnalytics::EventLevelEnd);
  EXPECT_EQ(*sent[1].Find(FirebaseAnalytics::ParameterLevel), fb::Parameter("level", 19));
  // Unlike text given to LogEvent, the level name keeps its capital letters and its space.
  EXPECT_EQ(sent[1].Find(FirebaseAnalytics::ParameterLevelName)->ValueText(), "Stairs Repair")
      << "sent as given";
}

TEST(FirebaseManager, TheUserRecordMirrorsItselfAsUserProperties) {
  engine::testing::World w;
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
  w.Frames(1);
  UserData& u = *DataManager::UserData();
  Log::ClearCaptured();
  // The value is not kept for later: analytics only learns of a session when a setter runs after
  // the start check.
  u.SetSession(2);  // before the start check: refused with a warning
  EXPECT_TRUE(Log::Contains("Firebase NULL"));

  ReadyFirebase(w);
  u.SetSession(3);
  u.SetAdInterstitial(4);
  u.SetTotalTimePlay(90);
  auto props = FirebaseAnalytics::UserProperties();
  EXPECT_EQ(props["session"], "3");
  EXPECT_EQ(props["ad_interstitial"], "4");
  // One setter feeds two properties. The total is 4 as well, because no other kind of ad is
  // counted in this test.
  EXPECT_EQ(props["ad_total"], "4");
  EXPECT_EQ(props["total_timeplay"], "90");
  // A missing value is refused by the same warning that reports the status, so the line says
  // Initialized although analytics is ready. The property set earlier stays.
  FirebaseManager::SetUser("session", std::nullopt);
  EXPECT_TRUE(Log::Contains("Firebase AnalyticStatus: Initialized"));
  EXPECT_EQ(FirebaseAnalytics::UserProperties()["session"], "3");
}

TEST(FirebaseManager, StatusLineCarriesTheConfiguration) {
  engine::testing::World w;
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
  w.Frames(1);
  DataManager::GameConfig()->SetRewardByAd(650);
  ReadyFirebase(w);
  FirebaseManager::LogStatus();
  // One search over several lines fixes the order of the four statuses and that the configuration
  // follows directly. The message status is still Initialing after a full start check.
  EXPECT_TRUE(
      Log::Contains("------------------\nFirebase Status: Available\nAnalytic Status: "
                    "Initialized\nRemote Status: Completed\nMessage Status: Initialing\n{"));
  // The configuration is written by field name, hence the underscore, and without a type name in
  // front, as the next check makes sure.
  EXPECT_TRUE(Log::Contains("\"_rewardByAd\":650"));
  EXPECT_FALSE(Log::Contains("GameConfigBase+"));
}

}  // namespace

TEST(FirebaseManager, OfferedCallsSendTheirStandardEvents) {
  engine::testing::World w;
  ReadyFirebase(w);
  FirebaseManager::LogEarnVirtualCurrency("star", 10);
  FirebaseManager::LogSpendVirtualCurrency("star", "Hat 12", 3);
  // Step 0 sends the begin event and step 3 of 3 the complete event, each followed by a numbered
  // one such as "tutotial_0_3". The names below must be spelt exactly as they are sent.
  FirebaseManager::LogTutorial(0, 3);
  FirebaseManager::LogTutorial(3, 3);
  FirebaseManager::LogLevelUp(4, "Panda");
  ItemData item;
  item.id = "Red Hat";
  item.isUnlocked = true;
  FirebaseManager::LogItem(item);
  std::vector<std::string> names;
  for (auto& e : FirebaseAnalytics::SentEvents()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"earn_virtual_currency", "spend_virtual_currency",
                                             "tutorial_begin", "tutotial_0_3", "tutorial_complete",
                                             "tutotial_3_3", "level_up", "item_red_hat"}));
  auto sent = FirebaseAnalytics::SentEvents();
  // The item name is sent as given, while the id "Red Hat" is normalised because it becomes part
  // of an event name. The bool arrives as the number 1.
  EXPECT_EQ(sent[1].Find(FirebaseAnalytics::ParameterItemName)->ValueText(), "Hat 12");
  EXPECT_EQ(*sent.back().Find("unlocked"), fb::Parameter("unlocked", 1));
  FirebaseManager::SetUserId();
  EXPECT_TRUE(Log::Contains("set_user_property"));
  EXPECT_EQ(engine::Application::deviceUniqueIdentifier(),
            engine::Application::deviceUniqueIdentifier());
}
