// Store prompts: the review flow and its stored rated flag, and the update dialog's buttons and
// events when it is driven directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/ui/rect_transform.h"
#include "foundation/player_data.h"
#include "services/in_app_review.h"
#include "services/in_app_update.h"
#include "services_test_util.h"

using engine::Log;
using engine::Prefs;
using services_test::InitialisedRun;
using services_test::SentEventNames;
namespace sdk = engine::sdk;
namespace review = engine::sdk::review;

namespace {

// Each row plays one scripted request answer and one launch answer through the real flow. The
// callback's result and the stored flag are separate columns because they part ways: a launch that
// fails still sets the flag (result false, rated true), while a failed request leaves both false.
TEST(InAppReview, FlowOutcomesAndTheRatedFlag) {
  struct Case {
    const char* what;
    sdk::ReviewAnswer request, launch;
    bool result, rated;
    const char* logged;
  };
  // An answer given as {} keeps its defaults. In the first row the launch answer is never used,
  // because the request error ends the flow before a launch.
  const Case cases[] = {
      {"request error",
       {.delay = 0.2, .error = review::ReviewErrorCode::PlayStoreNotFound},
       {},
       false,
       false,
       "Review: Handle error when loading review prompt"},
      {"launch succeeds", {.delay = 0.2}, {.delay = 1}, true, true, "Review: True True NoError"},
      {"launch fails",
       {},
       {.delay = 1, .error = review::ReviewErrorCode::ErrorUnknown},
       false,
       true,
       "Review: False True NoError"},
  };
  for (const Case& c : cases) {
    // The counts below are per row, so each row needs its own world: row three expects one launch
    // although row two made one too.
    engine::testing::World w;
    sdk::Script::Edit([&](sdk::ScriptData& s) {
      s.review.requests = {c.request};
      s.review.launches = {c.launch};
    });
    InitialisedRun(w);
    std::vector<bool> results;
    // The rate dialog's callback: "ReviewDone" on a successful flow only.
    InAppReview::Review(true, [&](bool ok) {
      // A list rather than a single bool, so a callback that is missing or comes twice fails the
      // comparison as well.
      results.push_back(ok);
      if (ok) FirebaseManager::LogEvent("ReviewDone");
    });
    // Longer than the slowest row, which takes 0.2 s for the request plus 1 s for the launch.
    w.Advance(2);
    EXPECT_EQ(results, std::vector<bool>{c.result}) << c.what;
    EXPECT_EQ(PlayerData::IsRated(), c.rated) << c.what;
    EXPECT_EQ(InAppReview::instance->isRated(), c.rated) << c.what;
    EXPECT_FALSE(Prefs::dirty()) << c.what << ": saved at once";
    EXPECT_TRUE(Log::Contains(c.logged)) << c.what;
    // The lookup is in lower case although the callback logs ReviewDone. Rows with result false
    // expect no match at all.
    EXPECT_EQ(SentEventNames("reviewdone").size(), c.result ? 1u : 0u) << c.what;
    EXPECT_EQ(sdk::Recorder::Count("review", "ReviewManager.LaunchReviewFlow"),
              c.request.error == review::ReviewErrorCode::NoError ? 1 : 0)
        << c.what;
  }
}

// The second call comes while the first flow is still open. The component is shared but the flows
// are not, so both callbacks must be heard and both requests and launches recorded.
TEST(InAppReview, TwoCallsShareOneComponentAndRunTwoFlows) {
  engine::testing::World w;
  int heard = 0;
  InAppReview::Review(false, [&](bool) { ++heard; });
  // Kept from before the second call, so that a replaced instance would show up as a different
  // pointer.
  InAppReview* first = InAppReview::instance.get();
  InAppReview::Review(false, [&](bool) { ++heard; });
  ASSERT_TRUE(first);
  EXPECT_EQ(InAppReview::instance.get(), first);
  EXPECT_EQ(first->gameObject()->name, "InAppReview");
  EXPECT_EQ(first->androidAppId, engine::Application::identifier());
  w.Advance(1);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(sdk::Recorder::Count("review", "ReviewManager.RequestReviewFlow"), 2);
  EXPECT_EQ(sdk::Recorder::Count("review", "ReviewManager.LaunchReviewFlow"), 2);
  // The instance pointer alone would not reveal a second component on some other object, so the
  // objects are walked and each one holding the component adds 1.
  int components = 0;
  engine::Engine::Get().ForEachObject(true, [&](const engine::GameObject* g) {
    components += g->GetComponent<InAppReview>() != nullptr;
    return true;
  });
  EXPECT_EQ(components, 1);
}

// The dialog as the first scene holds it: content with the two buttons and the status line.
struct Dialog {
  // Plain pointers to objects that live in the engine. The tests therefore create the World first
  // and the Dialog after it.
  InAppUpdate* iau = nullptr;
  engine::GameObject* content = nullptr;
  engine::Button* update = nullptr;
  engine::Button* later = nullptr;
  engine::Text* status = nullptr;
  std::vector<std::string> errors;  // what OnUpdateError heard
  // The handle of the latest Show only; another call overwrites it.
  engine::RoutineHandle shown;

  Dialog() {
    engine::GameObject* root = engine::CreateUIObject("InAppUpdate");
    // Inactive until every field below is set, so that nothing tied to activation runs with a
    // missing button or status line.
    root->SetActive(false);
    iau = root->AddComponent<InAppUpdate>();
    content = engine::CreateUIObject("Content", root->transform());
    update = engine::CreateUIObject("Update", content->transform())->AddComponent<engine::Button>();
    later = engine::CreateUIObject("Later", content->transform())->AddComponent<engine::Button>();
    status = engine::CreateUIObject("Status", content->transform())->AddComponent<engine::Text>();
    iau->content = content;
    iau->updateButton = update;
    iau->laterButton = later;
    iau->updateStatus = status;
    root->SetActive(true);
  }
  // The callback captures this Dialog, so it must stay where it is for as long as the routine may
  // report.
  void Show(bool force) {
    shown = iau->StartRoutine(
        iau->DOShow([this](const std::string& e) { errors.push_back(e); }, force));
  }
};

TEST(InAppUpdate, StartsHiddenAndShowsWithTheLaterButtonUnlessForced) {
  engine::testing::World w;
  InitialisedRun(w);
  Dialog d;
  // The content was built active; this frame lets the component start and hide it.
  w.Frames(1);
  EXPECT_FALSE(d.content->activeSelf());
  EXPECT_EQ(d.status->text(), "It's take a few seconds...");

  d.Show(true);
  w.Frames(2);
  EXPECT_TRUE(d.content->activeSelf());
  EXPECT_FALSE(d.later->gameObject()->activeSelf()) << "forced: no way out but the update";
  EXPECT_TRUE(d.shown.running()) << "the routine waits while the dialog is up";
  EXPECT_EQ(SentEventNames("iau_"), std::vector<std::string>{"iau_show"});

  // The forced show hid this button. It is put back by hand, so the next check tells that an
  // unforced show leaves it visible, not that it switches it on.
  d.later->gameObject()->SetActive(true);
  d.Show(false);
  EXPECT_TRUE(d.later->gameObject()->activeSelf());
}

TEST(InAppUpdate, LaterClosesTheDialog) {
  engine::testing::World w;
  InitialisedRun(w);
  Dialog d;
  w.Frames(1);
  d.Show(false);
  // No frame passes after Show, so the routine must have taken the error callback before
  // StartRoutine returned, or "later" would go unheard.
  d.later->Press();
  EXPECT_FALSE(d.content->activeSelf());
  EXPECT_FALSE(d.update->interactable);
  EXPECT_FALSE(d.later->interactable);
  EXPECT_EQ(d.errors, std::vector<std::string>{"later"});
  // The tap only hides the content; the waiting routine notices that a frame later and ends.
  w.Frames(1);
  EXPECT_FALSE(d.shown.running()) << "the show ends once the dialog is hidden";
  EXPECT_EQ(SentEventNames("iau_"), (std::vector<std::string>{"iau_show", "iau_click_later"}));
}

TEST(InAppUpdate, UpdateButtonWithoutAStoreQuery) {
  // Outside Android the check answers "no update": the dialog closes with "not_available".
  {
    engine::testing::World w;
    // Set after the world is made and before the run starts. The second block sets no platform, as
    // a new world starts on Android.
    engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
    InitialisedRun(w);
    Dialog d;
    w.Frames(1);
    d.Show(false);
    d.update->Press();
    // The checks up to the events follow the tap without a frame between them, so the whole path
    // from tap to closed dialog is expected to be immediate. The status keeps the last text
    // written.
    EXPECT_EQ(d.status->text(), "Getting Update info...");
    EXPECT_FALSE(d.content->activeSelf());
    EXPECT_EQ(d.errors, std::vector<std::string>{"not_available"});
    EXPECT_FALSE(d.shown.running()) << "every routine of the dialog stops on the update tap";
    EXPECT_TRUE(Log::Contains("IN_APP_UPDATE NOT SUPPORT PLATFORM"));
    EXPECT_EQ(SentEventNames("iau_"), (std::vector<std::string>{"iau_show", "iau_click_update"}));
  }
  // On Android the check ends without an answer: nothing more happens.
  {
    engine::testing::World w;
    InitialisedRun(w);
    Dialog d;
    w.Frames(1);
    d.Show(false);
    d.update->Press();
    w.Frames(5);
    // The tap disabled the button before the check began, and without an answer nothing enables it
    // again or reports an error.
    EXPECT_TRUE(d.content->activeSelf());
    EXPECT_TRUE(d.errors.empty());
    EXPECT_FALSE(d.update->interactable);
  }
}

TEST(InAppUpdate, TheUpdateItselfReportsThatThePlatformHasNone) {
  engine::testing::World w;
  Dialog d;
  w.Frames(1);
  std::vector<std::string> heard;
  // UpdateApp is started directly, without the dialog being shown, so the callback passed here is
  // the only listener.
  d.iau->StartRoutine(d.iau->UpdateApp([&](const std::string& e) { heard.push_back(e); }));
  EXPECT_TRUE(heard.empty()) << "it reports at the end of the frame";
  w.Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"Not support platform"});
  EXPECT_TRUE(Log::Contains("IN_APP_UPDATE NOT SUPPORT PLATFORM"));
}

}  // namespace
