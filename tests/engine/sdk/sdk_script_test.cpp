// The script file: what it may hold, and how a malformed entry is reported.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/script.h"
#include "engine/sdk/ump/consent_information.h"
#include "engine/testing/world.h"

using namespace engine;
using namespace engine::sdk;

// One script with an entry in each of its sections is written to disk, loaded and read back value
// by value. A single ad load then shows that the same data drives the answers a game would get.
// Reading back comes first, so a parsing failure shows up before any timing is involved.
TEST(SdkScript, AFileSetsEveryStandIn) {
  engine::testing::World w;
  std::string path = w.dataDir() + "/script.json";
  // The stream is a temporary that closes at the end of this statement, so the text is flushed to
  // disk before LoadFile opens it. A named stream still open at that point could leave the file
  // empty or cut short.
  std::ofstream(path) << R"({
    // comments are allowed
    "admob": {
      "appId": "ca-app-pub-0000000000000000~0000000000",
      "initialize": [{"delay": 0.5}],
      "adapters": {"MobileAds": {"state": "Ready", "latency": 5}},
      "deviceScale": 3,
      "units": {
        "ca-app-pub-3940256099942544/1033173712": {
          "loads": [
            {"delay": 1, "error": {"code": 3, "message": "No fill"}},
            {"expireAfter": 60, "show": [{"event": "opened"},
                                         {"event": "paid", "valueMicros": 1500, "currency": "USD",
                                          "precision": "Precise", "delay": 0.2},
                                         {"event": "closed", "delay": 3}]}
          ]
        },
        "*": {"loads": [{"native": {"headline": "Hi", "icon": null, "images": [[300, 200]],
                                    "refuse": ["price"]}}]}
      }
    },
    "ump": {"updates": [{"status": "Required", "privacyOptions": "Required"}],
            "forms": [{"delay": 2, "status": "Obtained"}, {"error": "Form failed"}]},
    "firebase": {"dependencies": [{"status": "UnavailableMissing"}],
                 "fetches": [{"outcome": "throttled", "throttledFor": 60}, {"never": true}],
                 "remote": {"timePlayToShowAd": 20, "adUseNative": false, "forceVersion": "1.2"}},
    "appsflyer": {"conversions": [{"delay": 1, "data": {"af_status": "Organic"}}, {"error": "offline"}]},
    "att": {"status": "AUTHORIZED"},
    "review": {"requests": [{"error": "PlayStoreNotFound"}], "launches": [{"never": true}]}
  })";
  Script::LoadFile(path);
  // This is a copy, and the references taken below point into it, so later changes to the script
  // cannot invalidate them.
  ScriptData d = Script::Get();
  EXPECT_FLOAT_EQ(*d.admob.deviceScale, 3);
  // at() throws for a missing key, where operator[] would insert an empty unit and hide that the
  // key was lost.
  auto& loads = d.admob.units.at("ca-app-pub-3940256099942544/1033173712").loads;
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].error->message, "No fill");
  EXPECT_EQ(loads[1].expireAfter, 60);
  ASSERT_EQ(loads[1].show->size(), 3u);
  EXPECT_EQ((*loads[1].show)[1].valueMicros, 1500);
  EXPECT_DOUBLE_EQ((*loads[1].show)[2].delay, 3);
  auto& native = d.admob.units.at("*").loads[0].native;
  EXPECT_EQ(native.headline, "Hi");
  // The JSON null reads back as an icon that tests false, while the pair [300, 200] in the images
  // list becomes one ivec2.
  EXPECT_FALSE(native.icon);
  EXPECT_EQ(native.images, (std::vector<glm::ivec2>{{300, 200}}));
  EXPECT_EQ(d.ump.updates[0].status, ump::ConsentStatus::Required);
  EXPECT_EQ(d.ump.forms[1].error->message, "Form failed");
  EXPECT_EQ(d.firebase.dependencies[0].status, firebase::DependencyStatus::UnavailableMissing);
  EXPECT_EQ(d.firebase.fetches[0].outcome, FetchOutcome::Throttled);
  // Remote values are held as text whatever their JSON type: the number 20 reads back as "20",
  // without a decimal part, and the literal false as "false".
  EXPECT_EQ(d.firebase.remote.at("timePlayToShowAd"), "20");
  EXPECT_EQ(d.firebase.remote.at("adUseNative"), "false");
  // The data object is handed on as JSON text and written compactly, so the space after the colon
  // in the file is gone.
  EXPECT_EQ(*d.appsflyer.conversions[0].data, R"({"af_status":"Organic"})");
  EXPECT_EQ(*d.appsflyer.conversions[1].error, "offline");
  EXPECT_EQ(d.att.status, att::AuthorizationTrackingStatus::AUTHORIZED);
  EXPECT_EQ(d.review.requests[0].error, review::ReviewErrorCode::PlayStoreNotFound);
  EXPECT_TRUE(d.review.launches[0].never);

  // And the stand-ins answer by it.
  admob::MobileAds::SetRaiseAdEventsOnMainThread(true);
  // Ad events are raised on the main thread here, so the callback writes this string on the thread
  // that reads it, and neither a lock nor a wait for the workers is needed.
  std::string first;
  admob::InterstitialAd::Load("ca-app-pub-3940256099942544/1033173712", {},
                              [&](auto, auto e) { first = e ? e->GetMessage() : "loaded"; });
  // The unit's first load answers after 1 second, so 1.1 seconds is just enough to pass it. The
  // result is that entry's error, not the ad in the second entry.
  w.Advance(1.1f);
  EXPECT_EQ(first, "No fill");
}

TEST(SdkScript, AMalformedEntryIsAnErrorThatNamesIt) {
  // The second member is a fragment searched for in the message, so it may stop before the wording
  // ends, as "a delay must be" does. It begins with the path to the bad entry, with list positions
  // counted from zero: the misspelt key in the second load is reported under loads[1].
  struct Case {
    const char* json;
    const char* names;
  };
  // Paths put map keys in brackets and quotes, as in units["x"]. The too-large numbers are the
  // exception: there the path reads units.x, and a list at the top level starts directly with an
  // index, so [1][2] is the third item of the second item. 1e400 does not fit a double, whose
  // limit is about 1.8e308.
  Case cases[] = {
      {R"({"admob": {"units": {"ca-app-pub-1/2": {"loads": [{}, {"dealy": 1}]}}}})",
       R"(admob.units["ca-app-pub-1/2"].loads[1].dealy: unknown entry)"},
      {R"({"admob": {"units": {"x": {"loads": [{"delay": -1}]}}}})",
       R"(admob.units["x"].loads[0].delay: a delay must be)"},
      {R"({"admob": {"units": {"x": {"loads": [{"delay": "soon"}]}}}})",
       R"(admob.units["x"].loads[0].delay: expected a number, got a text ("soon"))"},
      {R"({"admob": {"units": {"x": {"loads": [{"show": [{"event": "opend"}]}]}}}})",
       R"(admob.units["x"].loads[0].show[0].event: unknown value "opend" (known: opened,)"},
      {R"({"admob": {"units": {"x": {"loads": [{"show": [{"event": "paid", "currency": "Euro"}]}]}}}})",
       R"(admob.units["x"].loads[0].show[0].currency: a currency is a 3-letter code)"},
      {R"({"admob": {"units": {"x": {"loads": [{"native": {"icon": [0, 10]}}]}}}})",
       R"(admob.units["x"].loads[0].native.icon: a picture size)"},
      {R"({"ump": {"updates": [{"status": "Maybe"}]}})",
       R"(ump.updates[0].status: unknown value "Maybe" (known: Unknown, NotRequired, Required, Obtained))"},
      {R"({"ump": {"forms": [{"error": {"code": 1}}]}})", R"(ump.forms[0].error: an error needs)"},
      {R"({"firebase": {"fetches": [{"outcome": "late"}]}})",
       R"(firebase.fetches[0].outcome: unknown value)"},
      {R"({"firebase": {"remote": {"a": [1]}}})",
       R"(firebase.remote["a"]: expected a text, a number)"},
      {R"({"appsflyer": {"conversions": [{"data": "{}", "error": "x"}]}})",
       R"(appsflyer.conversions[0]: an answer is "data" or "error")"},
      {R"({"review": {"requests": {}}})", R"(review.requests: expected a list, got an object)"},
      {R"({"adsense": {}})", R"(adsense: unknown entry (known: admob, ump, firebase)"},
      {R"([1, 2])", R"(top level: expected an object, got a list)"},
      {R"({"admob": )", R"((file): not valid JSON)"},
      {R"({"admob": {"units": {"x": {"loads": [{}, {"delay": -1e400}]}}}})",
       R"(admob.units.x.loads[1].delay: the number -1e400 is too large)"},
      {R"([0, [1, 2, 1e400]])", R"([1][2]: the number 1e400 is too large)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case has its own World, so what one case loads cannot affect the check for an empty
    // script in the next.
    engine::testing::World w;
    try {
      Script::LoadJson(c.json, "test.json");
      // Reached only when LoadJson returns normally. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      std::string what = e.what();
      // The name passed to LoadJson must appear in the message, which tells a reader which script
      // to open.
      EXPECT_NE(what.find("sdk script \"test.json\": "), std::string::npos) << what;
      EXPECT_NE(what.find(c.names), std::string::npos) << what;
    }
    // Several cases have a valid load ahead of the bad one, such as the {} before "dealy". The
    // unit map must still be empty, so a script is taken whole or not at all.
    EXPECT_TRUE(Script::Get().admob.units.empty()) << "a bad script changes nothing";
  }
}

TEST(SdkScript, ScriptsBuiltInCodeAreCheckedToo) {
  engine::testing::World w;
  try {
    // The lambda returns normally with both forms assigned, and the exception comes out of Edit
    // itself. The default first form is acceptable and the second is named as forms[1]. The list
    // is empty afterwards, so the valid first form is discarded along with the bad one.
    Script::Edit([](ScriptData& s) { s.ump.forms = {{}, {.delay = -2}}; });
    ADD_FAILURE() << "accepted";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("ump.forms[1].delay"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Script::Get().ump.forms.empty());
  // A file that cannot be found raises the same exception type as a malformed one, so a caller
  // needs one handler for both.
  EXPECT_THROW(Script::LoadFile(w.dataDir() + "/missing.json"), ScriptError);
}

TEST(SdkScript, AResetClearsTheScript) {
  engine::testing::World w;
  // operator[] creates the unit here, so the map is known to be filled before the restart. The
  // script is reached through static calls rather than through the World object, which is why
  // clearing it has to be part of the restart.
  Script::Edit([](ScriptData& s) { s.admob.units["x"].loads = {{.never = true}}; });
  w.Restart();
  EXPECT_TRUE(Script::Get().admob.units.empty());
}
