// The consent step against the consent service's scripted answers: the "ump_" events in order
// for each way a gathering can go, the time-out of an unanswered update, refused gatherings,
// and no ad request in the record while consent did not allow it. The service answers on its
// own thread, so these run under tsan too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_toast.h"
#include "ads_test_util.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/sdk/sdk_threads.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "services/att_helper.h"

using namespace ads_test;
using engine::Log;
using engine::LogLevel;
namespace ump = engine::sdk::ump;

namespace {

std::vector<std::string> UmpEvents() { return Sent("ump_"); }

void Script(const std::function<void(sdk::ScriptData&)>& edit) { sdk::Script::Edit(edit); }

// A previous run of the app on this device obtained consent.
void ConsentObtainedInAnEarlierRun(engine::testing::World& w) {
  StartRun(w);
  Script([](sdk::ScriptData& s) { s.ump.updates = {{.status = ump::ConsentStatus::Obtained}}; });
  // A failed ASSERT returns from this helper only: the restart is then skipped and the calling
  // test carries on with the first run still up.
  ASSERT_TRUE(GatherConsent(w));
  ASSERT_EQ(ump::ConsentInformation::GetConsentStatus(), ump::ConsentStatus::Obtained);
  // The restart ends this run, so the caller has to call StartRun again before it gathers consent.
  w.Restart();
}

// Every way of asking for ads, made while the gathering left consent as it is.
void AskForAds(engine::testing::World& w) {
  Caller c;
  AdsManager::ShowInterstitial(c.cb(), "Kitchen", "complete", true);
  AdsManager::ShowVideoReward(c.cb(), "gift", "gift");
  // The facade's own start-up routine is run to its end here, so requests it makes by itself are
  // covered as well as those a caller asks for.
  RunToEnd(w, AdsManager::instance.get(), AdsManager::DOInit(false));
  if (AdmobHelper* a = AdsManager::ADMOB()) {
    a->InterInit();
    a->RewardInit();
    a->RewardInterInit();
  }
  // Two more seconds let requests that start late reach the record before the caller checks it.
  w.Advance(2);
}

// Counts the recorded calls that carry a consent flag, whatever its value: consentAllowed is
// optional, so the test is for presence. Three calls with no flag, false and true count as 2.
int AdRequests() {
  int n = 0;
  for (const auto& c : sdk::Recorder::Calls("admob"))
    if (c.consentAllowed) ++n;
  return n;
}

// One way a gathering can go. The script is applied after the run has started, and events is the
// complete expected list, which must not be empty because its last entry is looked up again.
// canRequest and hasError are independent: a failed update after earlier consent sets both.
struct ConsentCase {
  const char* name;
  bool earlierConsent;
  std::function<void(sdk::ScriptData&)> script;
  std::vector<std::string> events;
  bool canRequest;
  bool hasError;
};

TEST(UmpConsentThreads, EventsInOrderAndNoAdRequestWithoutConsent) {
  const ConsentCase cases[] = {
      {"obtained",
       false,
       [](sdk::ScriptData& s) { s.ump.updates = {{.status = ump::ConsentStatus::Obtained}}; },
       {"ump_check", "ump_update_success_obtained", "ump_status_obtained", "ump_can_request_true"},
       true,
       false},
      {"not required",
       false,
       [](sdk::ScriptData&) {},
       {"ump_check", "ump_update_success_notrequired", "ump_status_notrequired",
        "ump_can_request_true"},
       true,
       false},
      {"required, then the form accepted",
       false,
       [](sdk::ScriptData& s) {
         // The form is reached only through a Required answer, and the expected list then has no
         // update-success event: ump_loadshow follows ump_check directly.
         s.ump.updates = {{.delay = 0.2, .status = ump::ConsentStatus::Required}};
         s.ump.forms = {{.delay = 3, .status = ump::ConsentStatus::Obtained}};
       },
       {"ump_check", "ump_loadshow", "ump_loadshow_success", "ump_status_obtained",
        "ump_can_request_true"},
       true,
       false},
      {"update error",
       false,
       [](sdk::ScriptData& s) {
         s.ump.updates = {{.error = sdk::ScriptedError{2, "Network"}}};
       },
       {"ump_check", "ump_update_error_unknown", "ump_status_unknown", "ump_can_request_false"},
       false,
       true},
      {"update error after consent in an earlier run",
       true,
       [](sdk::ScriptData& s) {
         // The same error as in the case before, but the status kept from the earlier run is
         // Obtained, so the event names end in obtained and requests stay allowed.
         s.ump.updates = {{.error = sdk::ScriptedError{2, "Network"}}};
       },
       {"ump_check", "ump_update_error_obtained", "ump_status_obtained", "ump_can_request_true"},
       true,
       true},
      {"form error",
       false,
       [](sdk::ScriptData& s) {
         // The update itself succeeds and only the form fails, so the status stays Required, which
         // does not allow requests.
         s.ump.updates = {{.status = ump::ConsentStatus::Required}};
         s.ump.forms = {{.error = sdk::ScriptedError{1, "Form unavailable"}}};
       },
       {"ump_check", "ump_loadshow", "ump_loadshow_error", "ump_status_required",
        "ump_can_request_false"},
       false,
       true},
      {"no answer",
       false,
       [](sdk::ScriptData& s) { s.ump.updates = {{.never = true}}; },
       {"ump_check", "ump_update_error_unknown", "ump_status_unknown", "ump_can_request_false"},
       false,
       true},
      {"no answer after consent in an earlier run",
       true,
       [](sdk::ScriptData& s) { s.ump.updates = {{.never = true}}; },
       {"ump_check", "ump_update_error_obtained", "ump_status_obtained", "ump_can_request_true"},
       true,
       true},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    if (c.earlierConsent) ConsentObtainedInAnEarlierRun(w);
    StartRun(w);
    // Scripts that set updates replace the whole list, so the Obtained answer of the earlier run
    // is not given a second time.
    Script(c.script);
    ASSERT_TRUE(GatherConsent(w));
    // The lists are compared whole: a missing, extra or reordered event fails the case.
    EXPECT_EQ(UmpEvents(), c.events);
    EXPECT_EQ(UMP::CanRequestAds(), c.canRequest);
    EXPECT_EQ(UMP::HasError.load(), c.hasError);
    EXPECT_FALSE(UMP::isChecking.load());
    const auto* last = LastSent(c.events.back());
    EXPECT_EQ(Param(last, "internet"), "wifi");
    EXPECT_NE(Param(last, "status"), "<none>");

    // Ads are asked for only after the consent checks, so nothing these calls send can mix into
    // the event list compared above.
    AskForAds(w);
    EXPECT_TRUE(NoRequestWithoutConsent());
    EXPECT_TRUE(NamesNormalised());
    // With consent, the number of requests is left open; without it, there must be none at all.
    if (!c.canRequest) {
      EXPECT_EQ(AdRequests(), 0) << sdk::Recorder::Dump();
    }
  }
}

TEST(UmpConsentThreads, AnUnansweredUpdateEndsAfterTenSeconds) {
  engine::testing::World w;
  StartRun(w);
  Script([](sdk::ScriptData& s) { s.ump.updates = {{.never = true}}; });
  const double start = w.simulatedSeconds();
  // The routine is started by hand to keep its handle, as the test has to look at it while it is
  // still waiting.
  engine::RoutineHandle h = UMP::instance->StartRoutine(UMP::DOGatherConsent(false));
  w.Advance(9.5f);
  EXPECT_TRUE(h.running());
  EXPECT_TRUE(UMP::isChecking.load());
  // At 9.5 seconds it must still run; this wait reaches 11.5 at most, and the check below narrows
  // the end to between 9.9 and 10.1.
  w.WaitUntil([&] { return !h.running(); }, 2);
  EXPECT_FALSE(h.running());
  EXPECT_NEAR(w.simulatedSeconds() - start, 10, 0.1);
  EXPECT_TRUE(Log::Contains("UMP UNKNOWN --> Consent information update timed out"));
  // The event carries the logged message in lower case, with underscores for spaces.
  EXPECT_EQ(Param(LastSent("ump_update_error_unknown"), "errordescription"),
            "consent_information_update_timed_out");

  // A form the person is reading has no limit.
  Script([](sdk::ScriptData& s) {
    s.ump.updates = {{.status = ump::ConsentStatus::Required}};
    s.ump.forms = {{.delay = 40, .status = ump::ConsentStatus::Obtained}};
  });
  // The 60 second limit has to exceed the form's 40. Since 40 is well past the ten seconds above,
  // the gathering succeeds only if that limit covers the update alone.
  ASSERT_TRUE(RunToEnd(w, UMP::instance.get(), UMP::DOGatherConsent(false), 60));
  EXPECT_TRUE(UMP::CanRequestAds());
  EXPECT_TRUE(WasSent("ump_loadshow_success"));
}

TEST(UmpConsentThreads, AGatheringWithResetAndTwoInOneFrame) {
  engine::testing::World w;
  StartRun(w);
  AdsToast* toast =
      engine::Instantiate(engine::Resources::LoadTemplate("AdsToast"))->GetComponent<AdsToast>();
  engine::RoutineHandle first = UMP::instance->StartRoutine(UMP::DOGatherConsent(true));
  engine::RoutineHandle second = UMP::instance->StartRoutine(UMP::DOGatherConsent(false));
  // No frame passes between the two starts, so the first gathering must already have marked itself
  // as checking inside StartRoutine for the second to end at once.
  EXPECT_FALSE(second.running());
  EXPECT_TRUE(Log::Contains("UMP UNKNOWN CHECKING --> RETURN"));
  EXPECT_EQ(toast->message->text(),
            "Ooop...! \"We\" want asks for your consent to improve the best experience!");
  w.WaitUntil([&] { return !first.running(); }, 5);
  EXPECT_EQ(UmpEvents(), (std::vector<std::string>{
                             "ump_reset", "ump_check_again", "ump_update_success_notrequired",
                             "ump_status_notrequired", "ump_can_request_true"}));
  EXPECT_EQ(sdk::Recorder::Count("ump", "ConsentInformation.Reset"), 1);
  // A single update call shows that the second gathering left before reaching the service.
  EXPECT_EQ(sdk::Recorder::Count("ump", "ConsentInformation.Update"), 1);
}

TEST(UmpConsentThreads, RefusedGatherings) {
  {
    engine::testing::World w;
    StartRun(w);
    ATTHelper::status = ATTStatus::DENIED;
    // The refused gathering still runs to its end; the refusal shows in the log and in HasError.
    ASSERT_TRUE(GatherConsent(w));
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains("UMP ATT DENIED --> RETURN"));
    EXPECT_TRUE(UmpEvents().empty());
    EXPECT_TRUE(UMP::HasError.load());
    // The error grants nothing: the service has no answer.
    EXPECT_FALSE(UMP::CanRequestAds());
  }
  {
    engine::testing::World w;
    StartRun(w);
    engine::Destroy(UMP::instance->gameObject());
    w.Frames(1);
    // Clearing the log here makes the exception count below cover this gathering alone.
    Log::ClearCaptured();
    // The UMP object is gone, so the routine needs another host, here the facade.
    RunToEnd(w, AdsManager::instance.get(), UMP::DOGatherConsent(false));
    EXPECT_TRUE(Log::Contains("UMP  NULL"));
    EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
    EXPECT_TRUE(UmpEvents().empty());
  }
}

TEST(UmpConsentThreads, ResetButtonAndPrivacyOptions) {
  engine::testing::World w;
  engine::GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
  engine::GameObject* g = engine::GameObject::Create("Consent");
  engine::GameObject* b = engine::GameObject::Create("Reset");
  auto* button = b->AddComponent<engine::Button>();
  // The object is inactive while the component is added, so buttonReset is already set when it
  // becomes active.
  g->SetActive(false);
  auto* u = g->AddComponent<UMP>();
  u->buttonReset = button;
  g->SetActive(true);
  button->Press();
  EXPECT_EQ(sdk::Recorder::Count("ump", "ConsentInformation.Reset"), 1);

  std::vector<std::string> answers;
  UMP::ShowPrivacyOptionsForm(
      button, [&](std::optional<std::string> error) { answers.push_back(error ? *error : "ok"); });
  w.Frames(3);
  // Exactly one answer must have come, which also makes reading answers[0] valid.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "Privacy options form is not required.");
  EXPECT_TRUE(Log::Contains("UMP Showing privacy options form - ERROR"));
}

}  // namespace
