// Where SDK callbacks arrive: on a worker thread, or through the engine's main-thread queue
// when the game asked for that. These run under tsan too.
#include <gtest/gtest.h>

#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/admob/native_ad.h"
#include "engine/sdk/appsflyer/apps_flyer.h"
#include "engine/sdk/firebase/firebase_app.h"
#include "engine/sdk/firebase/firebase_remote_config.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/ump/consent_information.h"
#include "engine/testing/world.h"
#include "sdk_test_util.h"

using namespace engine;
using namespace engine::sdk;
using sdktest::Arrivals;

namespace {
// Must be called from the test's own thread, since the arrival's thread id is compared with the
// caller's. The checks are not fatal, so a loop over arrivals reports each wrong one.
void ExpectWorker(const sdktest::Arrival& a) {
  EXPECT_FALSE(a.onMain) << a.what;
  EXPECT_NE(a.thread, std::this_thread::get_id()) << a.what;
}
}  // namespace

// The same load and show run twice with the flag off and on. The order of events must be identical
// in both runs, and only the thread they arrive on may differ.
TEST(SdkCallbackThreads, AdEventsArriveOnTheWorkerUnlessAskedForTheMainThread) {
  for (bool onMain : {false, true}) {
    SCOPED_TRACE(onMain ? "main thread asked for" : "default");
    engine::testing::World w;
    Script::Edit([](ScriptData& s) {
      // Opened and Paid have no delay and Closed has 1 second, so the 1.5 seconds advanced after
      // Show cover all three. The 1200 set here comes back in the note "paid 1200".
      s.admob.units["inter"].loads = {
          {.show = std::vector<AdOutcome>{{.kind = AdOutcomeKind::Opened},
                                          {.kind = AdOutcomeKind::Paid, .valueMicros = 1200},
                                          {.kind = AdOutcomeKind::Closed, .delay = 1}}}};
    });
    admob::MobileAds::SetRaiseAdEventsOnMainThread(onMain);
    Arrivals got;
    std::shared_ptr<admob::InterstitialAd> ad;
    // In the default run the load callback assigns the pointer on a worker while the test reads it
    // on its own thread, so both sides take this lock.
    std::mutex adMutex;
    admob::MobileAds::Initialize([&](auto) { got.Note("init"); });
    int calledAt = Time::frameCount;
    admob::InterstitialAd::Load("inter", {}, [&](std::shared_ptr<admob::InterstitialAd> a, auto) {
      // Noted before adMutex is taken, so this lock and the one inside Arrivals are never held
      // together.
      got.Note("loaded");
      std::lock_guard<std::mutex> lock(adMutex);
      ad = a;
    });
    EXPECT_EQ(got.size(), 0u) << "nothing answers inside the call";
    // Running frames lets answers fall due, and Settle then waits for the workers to deliver them.
    // Without the wait, the names could be read while a worker callback is still pending.
    w.Frames(2);
    sdktest::Settle();
    ASSERT_EQ(got.names(), (std::vector<std::string>{"init", "loaded"}));
    std::shared_ptr<admob::InterstitialAd> loaded;
    {
      std::lock_guard<std::mutex> lock(adMutex);
      loaded = ad;
    }
    ASSERT_TRUE(loaded);
    // The handlers are attached before Show, so that no event can be raised while nobody listens.
    // They run on a worker in the default run, which is why they go through the locked Arrivals.
    loaded->OnAdFullScreenContentOpened += [&] { got.Note("opened"); };
    loaded->OnAdPaid +=
        [&](const admob::AdValue& v) { got.Note("paid " + std::to_string(v.value)); };
    loaded->OnAdFullScreenContentClosed += [&] { got.Note("closed"); };
    loaded->Show();
    w.Advance(1.5f);
    sdktest::Settle();
    auto list = got.list();
    ASSERT_EQ(got.names(),
              (std::vector<std::string>{"init", "loaded", "opened", "paid 1200", "closed"}));
    for (auto& a : list) {
      if (onMain) {
        EXPECT_TRUE(a.onMain) << a.what;
        // The frame was taken before the load was requested, so an equal number would mean that
        // the callback ran in the calling frame. Arrivals on a worker carry -1 and are checked by
        // thread instead.
        EXPECT_GT(a.frame, calledAt) << a.what << " arrives in a later frame, from the queue";
      } else {
        ExpectWorker(a);
      }
    }
  }
}

TEST(SdkCallbackThreads, NativeAddOnAndConsentAndAttributionAnswerOnWorkers) {
  engine::testing::World w;
  admob::MobileAds::SetRaiseAdEventsOnMainThread(true);  // the add-on does not follow it
  Arrivals got;
  auto loader = admob::AdLoader::Builder("native").ForNativeAd().Build();
  loader->OnNativeAdLoaded += [&](const admob::NativeAdEventArgs&) { got.Note("native"); };
  loader->LoadAd({});
  ump::ConsentInformation::Update({}, [&](auto error) { got.Note(error ? "error" : "consent"); });

  // Success and failure both leave a note, while the two attribution callbacks are empty and
  // cannot add to the count of three expected below.
  struct Listener : appsflyer::IAppsFlyerConversionData {
    Arrivals* got;
    void onConversionDataSuccess(const std::string&) override { got->Note("conversion"); }
    void onConversionDataFail(const std::string&) override { got->Note("fail"); }
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
  } listener;
  // Set before the SDK receives the listener, because a worker callback dereferences this pointer.
  listener.got = &got;
  appsflyer::AppsFlyer::initSDK("ABCDEFGHIJKLMNOPQRSTUV", "", &listener);
  appsflyer::AppsFlyer::startSDK();
  w.Frames(2);
  sdktest::Settle();
  // The three answers come from separate services, so their number and thread are checked but not
  // their order.
  auto list = got.list();
  ASSERT_EQ(list.size(), 3u);
  for (auto& a : list) ExpectWorker(a);
  // The listener is a local whose address was handed to the SDK, so it is withdrawn before it goes
  // out of scope.
  appsflyer::AppsFlyer::ForgetListener(&listener);
}

// The consent flow asks for the form from inside the update's completion, on the worker.
TEST(SdkCallbackThreads, CallsMadeFromAWorkerCallbackAreAnsweredToo) {
  engine::testing::World w;
  // The update answers without delay and the form takes 2 seconds. After 1 second only the update
  // has been noted. The further 1.2 seconds bring the total to 2.2, which passes the form's delay
  // even though it was requested slightly after the start.
  Script::Edit([](ScriptData& s) {
    s.ump.updates = {{.status = ump::ConsentStatus::Required}};
    s.ump.forms = {{.delay = 2}};
  });
  Arrivals got;
  ump::ConsentInformation::Update({}, [&](auto) {
    got.Note(ump::ToString(ump::ConsentInformation::GetConsentStatus()));
    ump::ConsentForm::LoadAndShowConsentFormIfRequired([&](auto error) {
      got.Note(error ? "error" : ump::ToString(ump::ConsentInformation::GetConsentStatus()));
    });
  });
  w.Advance(1);
  sdktest::Settle();
  EXPECT_EQ(got.names(), (std::vector<std::string>{"Required"}));
  w.Advance(1.2f);
  sdktest::Settle();
  // The form entry sets no status of its own, yet the consent status reads Obtained once the form
  // has completed.
  EXPECT_EQ(got.names(), (std::vector<std::string>{"Required", "Obtained"}));
  for (auto& a : got.list()) ExpectWorker(a);
  auto form = Recorder::Calls("ump", "ConsentForm.LoadAndShowConsentFormIfRequired");
  ASSERT_EQ(form.size(), 1u);
  EXPECT_GT(form[0].time, 0) << "a call from a worker is stamped with its frame's time";
}

TEST(SdkCallbackThreads, TaskContinuationsRunWhereTheyWereAskedFor) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) { s.firebase.dependencies = {{.delay = 0.5}}; });
  Arrivals got;
  // Both continuations hang on this one task, so a single result must reach each of them. With the
  // delay of 0.5 seconds, the task is still open at 0.4 and complete at 0.6.
  auto check = firebase::FirebaseApp::CheckAndFixDependenciesAsync();
  check.ContinueWith([&](SdkTask<firebase::DependencyStatus> t) {
    got.Note("worker " + firebase::ToString(t.Result()));
  });
  check.ContinueWithOnMainThread([&](SdkTask<firebase::DependencyStatus> t) {
    got.Note("main " + firebase::ToString(t.Result()));
  });
  int calledAt = Time::frameCount;
  w.Advance(0.4f);
  sdktest::Settle();
  EXPECT_FALSE(check.IsCompleted());
  EXPECT_EQ(got.size(), 0u);
  w.Advance(0.2f);
  sdktest::Settle();
  auto list = got.list();
  ASSERT_EQ(list.size(), 2u);
  // The worker and main-thread continuations may finish in either order, so each arrival is
  // recognised by its text rather than its position.
  for (auto& a : list) {
    if (a.what == "main Available") {
      EXPECT_TRUE(a.onMain);
      EXPECT_GT(a.frame, calledAt);
    } else {
      EXPECT_EQ(a.what, "worker Available");
      ExpectWorker(a);
    }
  }
  // Attached after the end: a main-thread continuation waits for the next frame's queue.
  bool late = false;
  // The continuation runs on the main thread, so a plain bool is enough. It must still be false
  // right after the call, even though the task has already ended.
  check.ContinueWithOnMainThread([&](auto) { late = true; });
  EXPECT_FALSE(late);
  w.Frames(1);
  EXPECT_TRUE(late);
}

TEST(SdkCallbackThreads, WorkerJobsOfOneFrameHaveRunBeforeTheNextFrame) {
  engine::testing::World w;
  // Atomic because the jobs increment it on a worker while the main thread reads it.
  std::atomic<int> ran{0};
  // Posted from the main queue in frame 1, as the stand-ins do.
  MainQueue::Post([&] {
    for (int i = 0; i < 50; ++i) SdkThreads::Firebase().Post([&] { ++ran; });
  });
  w.Frames(1);
  int seenNextFrame = -1;
  // The count is captured from inside the next frame's queue, with no Settle in between, so the
  // frame itself must have waited for all 50 jobs. Reading it after the frame could hide jobs that
  // finished late. A result of -1 would mean that this function never ran.
  MainQueue::Post([&] { seenNextFrame = ran.load(); });
  w.Frames(1);
  EXPECT_EQ(seenNextFrame, 50);
}

TEST(SdkCallbackThreads, AResetDropsWhatARunLeftOnTheWorkers) {
  // Declared outside the first world's scope, so a callback that wrongly survived would still
  // write to a live counter and be noticed.
  std::atomic<int> ran{0};
  {
    engine::testing::World w;
    Script::Edit([](ScriptData& s) { s.ump.updates = {{.delay = 1}}; });
    ump::ConsentInformation::Update({}, [&](auto) { ++ran; });
    // Half of the 1 second delay has passed when the world ends. The second world then runs for 2
    // seconds, well past the remaining 0.5, so an answer carried over would have time to arrive.
    w.Advance(0.5f);
  }  // the run ends before the answer is due
  engine::testing::World w2;
  w2.Advance(2);
  sdktest::Settle();
  EXPECT_EQ(ran.load(), 0);
}
