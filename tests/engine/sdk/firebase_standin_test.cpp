// The analytics, remote-configuration and crash-report stand-ins in scripted mode.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/sdk/firebase/crashlytics.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "engine/sdk/firebase/firebase_app.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/testing/world.h"

using namespace engine;
using namespace engine::sdk;
using namespace engine::sdk::firebase;

namespace {
FirebaseRemoteConfig& Remote() { return FirebaseRemoteConfig::DefaultInstance(); }

// Fetches on the main thread and reports what the last fetch's info says when it ends.
struct Fetch {
  // Both stay at these values until the fetch's task ends, so a fetch that is never answered is
  // seen as done == false and at == -1.
  bool done = false;
  TaskStatus status = TaskStatus::Created;
  double at = -1;
  // The continuation holds this Fetch by pointer and the world by reference, so keep both in place
  // for as long as frames are stepped. The default cache time matters: 12 hours lets an earlier
  // successful fetch answer in place of the service, so pass 0 seconds to force a real request.
  void Start(engine::testing::World& w, std::chrono::seconds cache = std::chrono::hours(12)) {
    // The continuation takes the task itself, so it also runs for faulted and canceled fetches,
    // and status tells them apart.
    Remote().FetchAsync(cache).ContinueWithOnMainThread([this, &w](SdkTask<void> t) {
      done = true;
      status = t.Status();
      at = w.simulatedSeconds();
    });
  }
};
}  // namespace

// Walks a key through its three sources: static before the defaults' task completes, default after
// it, and remote only once a fetched value has been activated. Each asynchronous step needs a
// frame before its result can be seen.
TEST(FirebaseStandIn, DefaultsFetchAndActivateMakeTheRemoteValuesCount) {
  engine::testing::World w;
  // Both remote values differ from the defaults set below (20 against 15.5, false against true),
  // so each read shows which source answered.
  Script::Edit([](ScriptData& s) {
    s.firebase.remote = {{"timePlayToShowAd", "20"}, {"adUseNative", "false"}};
  });
  bool defaultsDone = false;
  Remote()
      .SetDefaultsAsync({{"timePlayToShowAd", 15.5f},
                         {"adUseNative", true},
                         {"forceVersion", std::string("1.0")}})
      .ContinueWithOnMainThread([&](auto t) { defaultsDone = t.IsCompletedSuccessfully(); });
  EXPECT_EQ(Remote().GetValue("timePlayToShowAd").Source(), ValueSource::StaticValue)
      << "defaults take effect when their task completes";
  w.Frames(1);
  ASSERT_TRUE(defaultsDone);
  // 15.5 has an exact binary form, so the float default gives the text "15.5" and the later
  // comparison as a double can be exact.
  EXPECT_EQ(Remote().GetValue("timePlayToShowAd").StringValue(), "15.5");
  EXPECT_TRUE(Remote().GetValue("adUseNative").BooleanValue());
  EXPECT_EQ(Remote().GetValue("adUseNative").Source(), ValueSource::DefaultValue);
  Fetch f;
  f.Start(w);
  w.Frames(1);
  ASSERT_TRUE(f.done);
  EXPECT_EQ(Remote().Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(Remote().GetValue("timePlayToShowAd").DoubleValue(), 15.5) << "not yet activated";
  bool activated = false;
  Remote().ActivateAsync().ContinueWithOnMainThread(
      [&](SdkTask<bool> t) { activated = t.Result(); });
  w.Frames(1);
  EXPECT_TRUE(activated);
  // Reading a whole number also proves the switch: the default "15.5" is not whole, so LongValue
  // would throw on it.
  EXPECT_EQ(Remote().GetValue("timePlayToShowAd").LongValue(), 20);
  EXPECT_EQ(Remote().GetValue("timePlayToShowAd").Source(), ValueSource::RemoteValue);
  EXPECT_FALSE(Remote().GetValue("adUseNative").BooleanValue());
  // The keys are those of the defaults and the remote values together, each once: forceVersion has
  // a default only.
  EXPECT_EQ(Remote().Keys(),
            (std::vector<std::string>{"adUseNative", "forceVersion", "timePlayToShowAd"}));
  auto call = Recorder::Calls("firebase", "FirebaseRemoteConfig.SetDefaultsAsync").at(0);
  EXPECT_EQ(
      call.args,
      (CallArgs{{"timePlayToShowAd", "15.5"}, {"adUseNative", "true"}, {"forceVersion", "1.0"}}));
  // 12 hours x 3600 = 43200 seconds, from the default argument of Fetch::Start.
  EXPECT_EQ(Recorder::Calls("firebase", "FirebaseRemoteConfig.FetchAsync")[0].Arg(
                "cacheExpirationSeconds"),
            "43200");
}

// A throttled, failed or pending fetch still ends its task as RanToCompletion and is told apart
// only by Info(). A fault or cancellation shows in the task alone, while the info reads Success,
// so a caller has to look at both.
TEST(FirebaseStandIn, FetchOutcomesSetTheLastFetchInfo) {
  struct Case {
    const char* name;
    FetchAnswer answer;
    TaskStatus task;
    LastFetchStatus last;
    // A scripted Failure without a reason reads as Error; a reason given in the script replaces
    // it. Invalid is also what the info holds when there is no failure to explain.
    FetchFailureReason reason;
  };
  Case cases[] = {
      {"throttled",
       {.outcome = FetchOutcome::Throttled, .throttledFor = 600},
       TaskStatus::RanToCompletion,
       LastFetchStatus::Failure,
       FetchFailureReason::Throttled},
      {"failure",
       {.outcome = FetchOutcome::Failure},
       TaskStatus::RanToCompletion,
       LastFetchStatus::Failure,
       FetchFailureReason::Error},
      {"other reason",
       {.outcome = FetchOutcome::Failure, .reason = FetchFailureReason::Invalid},
       TaskStatus::RanToCompletion,
       LastFetchStatus::Failure,
       FetchFailureReason::Invalid},
      {"pending",
       {.outcome = FetchOutcome::Pending},
       TaskStatus::RanToCompletion,
       LastFetchStatus::Pending,
       FetchFailureReason::Invalid},
      {"fault",
       {.fault = ScriptedError{7, "Fetch failed"}},
       TaskStatus::Faulted,
       LastFetchStatus::Success,
       FetchFailureReason::Invalid},
      {"canceled",
       {.canceled = true},
       TaskStatus::Canceled,
       LastFetchStatus::Success,
       FetchFailureReason::Invalid},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row keeps the last fetch's info from carrying over: the fault row
    // expects Success although the row before it ends as Pending.
    engine::testing::World w;
    Script::Edit([&](ScriptData& s) { s.firebase.fetches = {c.answer}; });
    Fetch f;
    f.Start(w);
    w.Frames(1);
    ASSERT_TRUE(f.done);
    EXPECT_EQ(f.status, c.task);
    ConfigInfo info = Remote().Info();
    EXPECT_EQ(info.lastFetchStatus, c.last);
    EXPECT_EQ(info.lastFetchFailureReason, c.reason);
    if (c.reason == FetchFailureReason::Throttled) {
      EXPECT_EQ(info.throttledEndTime, Clock::LocalNow() + 600);
    }
  }
}

TEST(FirebaseStandIn, AFaultCarriesTheSdkErrorAndItsCode) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) {
    s.firebase.defaults = {{.fault = ScriptedError{3, "No app"}}};
  });
  // The task is kept, not continued, so that its exception can be examined after the frame that
  // completes it.
  auto task = Remote().SetDefaultsAsync({{"a", 1}});
  w.Frames(1);
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_TRUE(task.IsCompleted()) << "a faulted task has completed too";
  auto inner = task.Exception()->Flatten().InnerExceptions();
  ASSERT_EQ(inner.size(), 1u);
  // The SDK's error is wrapped in an aggregate, hence the flattening. The pointer form of the cast
  // gives null for another type, which the next line catches; fe is borrowed from inner.
  auto* fe = dynamic_cast<const FirebaseException*>(inner[0].get());
  ASSERT_TRUE(fe);
  EXPECT_EQ(fe->ErrorCode(), 3);
  EXPECT_STREQ(fe->what(), "No app");
  EXPECT_EQ(Remote().GetValue("a").Source(), ValueSource::StaticValue) << "faulted: not installed";
}

TEST(FirebaseStandIn, LateAndMissingAnswersOfAFetch) {
  engine::testing::World w;
  // Scripted answers are used up in order, one for each fetch that reaches the service: late gets
  // the 4 s delay, never gets the silence.
  Script::Edit([](ScriptData& s) { s.firebase.fetches = {{.delay = 4}, {.never = true}}; });
  Fetch late, never;
  late.Start(w);
  w.Advance(2.5f);
  EXPECT_FALSE(late.done) << "a caller's 2.5 s limit passes first";
  // 2.5 + 1.6 = 4.1 s, just past the scripted delay of 4 s.
  w.Advance(1.6f);
  ASSERT_TRUE(late.done);
  // Completion is noticed on a frame, so it may come up to one frame of 1/60 s after the 4 s; 1e-6
  // allows for rounding.
  EXPECT_NEAR(late.at, 4.0, 1.0 / 60 + 1e-6);
  never.Start(w, std::chrono::seconds(0));  // no cache: asks the service, which stays silent
  w.Advance(120);
  EXPECT_FALSE(never.done);
}

TEST(FirebaseStandIn, AFetchWithinTheCacheTimeAsksNothingOfTheService) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) {
    // The empty answer is a success. The Failure after it is the probe: whichever fetch next
    // reaches the service receives it.
    s.firebase.fetches = {{}, {.outcome = FetchOutcome::Failure}};
  });
  Fetch first, cached, uncached;
  first.Start(w);
  w.Frames(1);
  cached.Start(w, std::chrono::hours(12));
  w.Frames(1);
  ASSERT_TRUE(cached.done);
  // Had the cached fetch asked the service, it would have taken the scripted Failure and this
  // would not be Success.
  EXPECT_EQ(Remote().Info().lastFetchStatus, LastFetchStatus::Success);
  uncached.Start(w, std::chrono::seconds(0));
  w.Frames(1);
  EXPECT_EQ(Remote().Info().lastFetchStatus, LastFetchStatus::Failure);
  auto calls = Recorder::Calls("firebase", "FirebaseRemoteConfig.FetchAsync");
  // A fetch answered from the cache is recorded like the others, marked by fromCache.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Arg("fromCache"), "true");
  EXPECT_EQ(calls[2].Arg("cacheExpirationSeconds"), "0");
}

TEST(FirebaseStandIn, ValueConversions) {
  struct Case {
    const char* text;
    // An empty optional means that the conversion must throw. The whole text has to fit: "1" reads
    // as true, 1 and 1.0, "12abc" as nothing, and the empty text only as false.
    std::optional<bool> boolean;
    std::optional<int64_t> whole;
    std::optional<double> number;
  };
  Case cases[] = {
      {"0.5", std::nullopt, std::nullopt, 0.5},
      {"0,5", std::nullopt, std::nullopt, std::nullopt},  // a comma is no decimal separator
      {"42", std::nullopt, 42, 42.0},
      {"-7", std::nullopt, -7, -7.0},
      {"true", true, std::nullopt, std::nullopt},
      {"1", true, 1, 1.0},
      {"OFF", false, std::nullopt, std::nullopt},
      {"", false, std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt, std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    ConfigValue v(c.text, ValueSource::RemoteValue);
    if (c.boolean) {
      EXPECT_EQ(v.BooleanValue(), *c.boolean);
    } else {
      EXPECT_THROW(v.BooleanValue(), std::invalid_argument);
    }
    if (c.whole) {
      EXPECT_EQ(v.LongValue(), *c.whole);
    } else {
      EXPECT_THROW(v.LongValue(), std::invalid_argument);
    }
    if (c.number) {
      EXPECT_EQ(v.DoubleValue(), *c.number);
    } else {
      EXPECT_THROW(v.DoubleValue(), std::invalid_argument);
    }
  }
}

// Three events are logged and one is sent: the second has a bad name and the third comes after
// collection is turned off. The recorder keeps all three, with the reason for each drop.
TEST(FirebaseStandIn, AnalyticsKeepsWhatTheServiceAcceptsAndRecordsEveryCall) {
  engine::testing::World w;
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
  FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventAdImpression,
                              {Parameter(FirebaseAnalytics::ParameterAdPlatform, "admob"),
                               Parameter(FirebaseAnalytics::ParameterValue, 0.0015),
                               Parameter(FirebaseAnalytics::ParameterCurrency, "USD"),
                               Parameter(FirebaseAnalytics::ParameterLevel, 5)});
  FirebaseAnalytics::LogEvent("Level Complete");  // the service refuses such a name
  FirebaseAnalytics::SetUserProperty("soft_currency", "120");
  // The name has 29 characters, more than the 24 Firebase allows for a user property, so it must
  // be missing from UserProperties() below.
  FirebaseAnalytics::SetUserProperty("much_too_long_a_property_name", "1");
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
  FirebaseAnalytics::LogEvent("ump_check");
  Crashlytics::LogException(std::runtime_error("boom"));
  auto sent = FirebaseAnalytics::SentEvents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "ad_impression");
  ASSERT_TRUE(sent[0].Find("value"));
  EXPECT_EQ(std::get<double>(sent[0].Find("value")->value()), 0.0015);
  // The int 5 is stored as int64_t; std::get would throw if the parameter held another type.
  EXPECT_EQ(std::get<int64_t>(sent[0].Find("level")->value()), 5);
  EXPECT_EQ(FirebaseAnalytics::UserProperties(),
            (std::map<std::string, std::string>{{"soft_currency", "120"}}));
  auto events = Recorder::Calls("firebase", "FirebaseAnalytics.LogEvent");
  ASSERT_EQ(events.size(), 3u);
  // Comparing the full argument list also shows that an accepted event carries no "dropped" entry.
  EXPECT_EQ(events[0].args, (CallArgs{{"name", "ad_impression"},
                                      {"ad_platform", "admob"},
                                      {"value", "0.0015"},
                                      {"currency", "USD"},
                                      {"level", "5"}}));
  EXPECT_EQ(events[1].Arg("dropped"), "invalid event name");
  EXPECT_EQ(events[2].Arg("dropped"), "collection off");
  EXPECT_EQ(Recorder::Calls("firebase", "Crashlytics.LogException").at(0).Arg("message"), "boom");
}
