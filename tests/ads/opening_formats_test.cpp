// The opening interstitial and the medium-rectangle components: one load or show per call,
// each outcome once (fill, no fill, time-out, missing id), the MREC's id rotation, the MREC
// shown on load only when requested, and requests refused without consent or SDK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/admob_interstitial.h"
#include "ads/admob_mrec.h"
#include "ads/admob_mrec_inter.h"
#include "ads/ads_manager.h"
#include "engine/core/time.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "placements_test_util.h"

using engine::sdk::AdLoadAnswer;
using engine::sdk::AdOutcome;
using engine::sdk::AdOutcomeKind;
using engine::sdk::Recorder;
using engine::sdk::Script;
using engine::sdk::ScriptData;
using engine::sdk::ScriptedError;
using engine::sdk::admob::BannerView;
using placements_test::AdsRun;
using placements_test::Statuses;

namespace {
std::string Name(AdEvent e) { return engine::EnumName(e); }

// Sets the answers for one id only, so two ids can behave differently within a test.
void ScriptUnit(const std::string& id, std::vector<AdLoadAnswer> loads) {
  Script::Edit([&](ScriptData& s) { s.admob.units[id].loads = loads; });
}

// An opening interstitial with consent given and the SDK started. Its callback results are
// collected in heard, separately from the status reports, because the two can differ in content
// and in time.
struct Inter {
  AdsRun run;
  Statuses statuses;
  AdmobInterstitial* inter = nullptr;
  std::vector<std::string> heard;

  Inter() {
    inter = engine::GameObject::Create("Splash")->AddComponent<AdmobInterstitial>();
    run.AllowAds();
  }
  // The callback captures this, so the fixture must outlive every load that was given it,
  // including one whose time has run out.
  AdResultCallback Callback() {
    return [this](AdEvent e, AdType) { heard.push_back(Name(e)); };
  }
  // Runs the load routine to its end and returns the seconds it took.
  double Load(const std::string& id, float timeOut) {
    return run.RunToEnd(
        inter->LoadAd(Callback(), id, "ftue_open", "ftue_open_high", timeOut, true));
  }
};
}  // namespace

// Each case checks four things together: the one answer to the caller, the number of requests, the
// time taken and the reported statuses. In the time-out case the ad needs 5 s but the limit is 2,
// so the routine ends after 2.
TEST(OpeningInterstitial, EachLoadAnswersItsOutcomeOnceAfterOneRequest) {
  struct Case {
    const char* name;
    std::string id;
    AdLoadAnswer answer;
    float timeOut;
    std::string outcome;
    // Zero only for the missing id, which must be refused before the add-on is called.
    int requests;
    double took;
  };
  const std::vector<Case> cases = {
      {"fill", "inter-1", {.delay = 0.5}, 3, "LoadAvaiable", 1, 0.5},
      {"no fill",
       "inter-1",
       {.delay = 0.5, .error = ScriptedError{3, "No fill"}},
       3,
       "LoadNotAvaiable",
       1,
       0.5},
      {"time-out", "inter-1", {.delay = 5}, 2, "LoadTimeOut", 1, 2},
      {"no unit id", "", {}, 3, "LoadNotAvaiable", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inter t;
    ScriptUnit("inter-1", {c.answer});
    const double took = t.Load(c.id, c.timeOut);
    EXPECT_NEAR(took, c.took, 0.05);
    EXPECT_EQ(t.heard, (std::vector<std::string>{c.outcome}));
    EXPECT_EQ(Recorder::Count("admob", "InterstitialAd.Load"), c.requests);
    // Status reports may arrive a little after the callback, so they get two frames before being
    // taken.
    t.run.w.Frames(2);
    std::vector<std::string> reported = t.statuses.Take();
    if (c.requests)
      EXPECT_EQ(reported, (std::vector<std::string>{"AppOpen:LoadRequest", "AppOpen:" + c.outcome}))
          << "the opening interstitial reports as its scene's format, AppOpen by default";
    else
      EXPECT_TRUE(reported.empty()) << "a missing id leaves the status alone";
  }
}

// Running out of time ends the wait, not the request. The ad arriving at 3 s still changes the
// component's status and can be shown, although the caller was answered at 1 s.
TEST(OpeningInterstitial, ALoadPastItsTimeOutKeepsTheAdForALaterShow) {
  Inter t;
  ScriptUnit("inter-1", {{.delay = 3}});
  t.Load("inter-1", 1);
  EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadTimeOut"}));
  // 1 + 2.5 = 3.5 s since the request, past the scripted delay of 3.
  t.run.w.Advance(2.5f);
  EXPECT_EQ(t.inter->status(), AdEvent::LoadAvaiable);
  EXPECT_TRUE(t.inter->isCanShowAd());
  EXPECT_EQ(t.heard.size(), 1u) << "the load callback is not called a second time";

  std::vector<std::string> shown;
  t.run.RunToEnd(t.inter->ShowAd([&](AdEvent e, AdType) { shown.push_back(Name(e)); }, "ftue_open",
                                 "ftue_try_show", 0, false));
  EXPECT_EQ(shown, (std::vector<std::string>{"ShowSuccess", "Close"}));
  EXPECT_FALSE(t.inter->ad) << "onCloseDestroyAd drops the closed ad";
}

// Starting a routine runs it up to its first wait. With no time allowed it has to answer before
// that wait, so the result is there when StartRoutine returns and the frame count has not moved.
TEST(OpeningInterstitial, ATimeOutOfZeroAnswersInTheFrameOfTheRequest) {
  Inter t;
  ScriptUnit("inter-1", {{.delay = 1}});
  const int frame = engine::Time::frameCount;
  t.run.host->StartRoutine(t.inter->LoadAd(t.Callback(), "inter-1", "", "", 0, false));
  EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadTimeOut"}));
  EXPECT_EQ(engine::Time::frameCount, frame);
}

// A load on a component that already holds an ad turns into a show, and the load's own callback
// then receives the show's events.
TEST(OpeningInterstitial, LoadingALoadedAdShowsItAfterAQuarterSecond) {
  Inter t;
  // The two seconds between opening and closing leave room to read the time scale while the ad is
  // up.
  ScriptUnit("inter-1",
             {{.show = std::vector<AdOutcome>{{.kind = AdOutcomeKind::Opened},
                                              {.kind = AdOutcomeKind::Closed, .delay = 2}}}});
  t.Load("inter-1", 3);
  t.run.w.Frames(2);
  // Drops the reports and answers of the first load, so the lists below belong to the second call
  // alone.
  t.statuses.Take();
  t.heard.clear();
  float scaleWhileShown = -1;
  // Started rather than run to its end, because the states in between are checked.
  engine::RoutineHandle h =
      t.run.host->StartRoutine(t.inter->LoadAd(t.Callback(), "inter-1", "", "", 3, true));
  t.run.w.Advance(0.2f);
  EXPECT_TRUE(t.heard.empty()) << "the show waits 0.25 s";
  // 1.2 s after the call: the show began at about 0.25 s and closes at about 2.25 s, so the game
  // is paused now.
  t.run.w.Advance(1);
  scaleWhileShown = engine::Time::timeScale;
  t.run.w.WaitUntil([&] { return !h.running(); }, 5);
  t.run.w.Frames(2);
  EXPECT_EQ(Recorder::Count("admob", "InterstitialAd.Load"), 1) << "no second load";
  EXPECT_EQ(t.heard, (std::vector<std::string>{"ShowSuccess", "Close"}))
      << "the load's callback hears the show";
  // The load statuses are reported again, although no second request was sent.
  EXPECT_EQ(t.statuses.Take(),
            (std::vector<std::string>{"AppOpen:LoadRequest", "AppOpen:LoadAvaiable", "AppOpen:Show",
                                      "AppOpen:ShowSuccess", "AppOpen:Close"}));
  EXPECT_EQ(scaleWhileShown, 0);
  EXPECT_EQ(engine::Time::timeScale, 1) << "resumed on close";
}

// First a show without any ad, then one that the ad itself fails half a second in. Both give a
// single answer, and the failure must not leave the game paused.
TEST(OpeningInterstitial, ShowsThatCannotHappenOrFailAnswerOnceAndResume) {
  Inter t;
  std::vector<std::string> none;
  t.run.RunToEnd(
      t.inter->ShowAd([&](AdEvent e, AdType) { none.push_back(Name(e)); }, "", "", 0, false));
  EXPECT_EQ(none, (std::vector<std::string>{"ShowNotAvailable"}));

  ScriptUnit("inter-1",
             {{.show = std::vector<AdOutcome>{{.kind = AdOutcomeKind::Failed,
                                               .delay = 0.5,
                                               .error = ScriptedError{1, "Internal error"}}}}});
  t.Load("inter-1", 3);
  std::vector<std::string> failed;
  t.run.RunToEnd(
      t.inter->ShowAd([&](AdEvent e, AdType) { failed.push_back(Name(e)); }, "", "", 0, false));
  t.run.w.Frames(2);
  EXPECT_EQ(failed, (std::vector<std::string>{"ShowFailed"}));
  EXPECT_EQ(engine::Time::timeScale, 1);
}

// One condition is met and the other withheld in each pass. The caller still gets an answer, so a
// splash waiting for it is not left hanging.
TEST(OpeningInterstitial, NoLoadWithoutConsentOrBeforeTheSdkStarted) {
  for (bool consent : {false, true}) {
    SCOPED_TRACE(consent ? "sdk not started" : "no consent");
    // The run is used directly, because the Inter fixture would allow ads in its constructor.
    AdsRun run;
    run.Consent(consent ? engine::sdk::ump::ConsentStatus::NotRequired
                        : engine::sdk::ump::ConsentStatus::Required);
    if (!consent) run.StartSdk();
    auto* inter = engine::GameObject::Create("Splash")->AddComponent<AdmobInterstitial>();
    std::vector<std::string> heard;
    run.RunToEnd(inter->LoadAd([&](AdEvent e, AdType) { heard.push_back(Name(e)); }, "inter-1",
                               "ftue_open", "ftue_open_all", 3, true));
    EXPECT_EQ(heard, (std::vector<std::string>{"LoadNotAvaiable"}));
    EXPECT_TRUE(placements_test::AdRequests().empty());
  }
}

// Medium rectangle -----------------------------------------------------------------------------

namespace {
// The medium-rectangle counterpart of Inter. Its callback also hands over the banner view, and
// lastView keeps the one from the latest answer.
struct Mrec {
  AdsRun run;
  Statuses statuses;
  AdmobMrec* mrec = nullptr;
  std::vector<std::string> heard;
  std::shared_ptr<BannerView> lastView;

  // With allow false the test sets consent and the SDK start itself.
  explicit Mrec(bool allow = true) {
    mrec = engine::GameObject::Create("Splash")->AddComponent<AdmobMrec>();
    if (allow) run.AllowAds();
  }
  MrecResultCallback Callback() {
    return [this](std::shared_ptr<BannerView> v, AdEvent e) {
      heard.push_back(Name(e));
      lastView = v;
    };
  }
  // Only creates the routine, so a test can start it in the background and call the component
  // while it runs; LoadToEnd is the form that waits.
  engine::Routine Load(const std::string& item = "ftue_open_high", float timeOut = 3) {
    return mrec->IELoadAd(Callback(), "", "ftue_open", item, timeOut);
  }
  double LoadToEnd(const std::string& item = "ftue_open_high", float timeOut = 3) {
    return run.RunToEnd(Load(item, timeOut));
  }
  // The requested ids in order, which makes the rotation visible.
  std::vector<std::string> RequestedIds() {
    std::vector<std::string> ids;
    for (auto& c : Recorder::Calls("admob", "BannerView.LoadAd")) ids.push_back(c.Arg("adUnitId"));
    return ids;
  }
};
}  // namespace

// Loading and showing are separate: a view that arrives while nobody asks for it stays hidden but
// ready, and ShowAd can bring it up later.
TEST(OpeningMrec, ALoadedViewShowsOnlyWhileTheMrecIsRequested) {
  for (bool requested : {false, true}) {
    SCOPED_TRACE(requested ? "requested" : "not requested");
    Mrec t;
    // A static flag, so each pass sets it explicitly instead of relying on what was there before.
    AdsManager::IsShowMrecRequest = requested;
    t.mrec->InitAd({"mrec-1", "mrec-2"});
    EXPECT_EQ(t.mrec->adUnitId, "mrec-1");
    ScriptUnit("mrec-1", {{.delay = 0.5}});
    t.LoadToEnd();
    EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadAvaiable"}));
    ASSERT_TRUE(t.lastView);
    t.run.w.Frames(2);
    EXPECT_EQ(t.lastView->IsVisible(), requested);
    EXPECT_TRUE(t.mrec->isCanShowAd());
    auto creates = Recorder::Calls("admob", "BannerView.Create");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].Arg("size"), "300x250");
    std::vector<std::string> expected = {"Mrec:None", "Mrec:LoadRequest", "Mrec:LoadAvaiable"};
    if (requested) expected.insert(expected.end(), {"Mrec:ShowRequest", "Mrec:Show"});
    EXPECT_EQ(t.statuses.Take(), expected);

    // A direct ShowAd works in both passes, even in the one where the flag is off.
    t.mrec->ShowAd();
    EXPECT_TRUE(t.lastView->IsVisible());
    t.mrec->HideAd();
    EXPECT_FALSE(t.lastView->IsVisible());
    EXPECT_EQ(t.mrec->status(), AdEvent::Close);
  }
}

// A failed load moves the rotation on; a load that ran out of time does not. The first load fails
// on mrec-1, so the second goes to mrec-2.
TEST(OpeningMrec, EachLoadAnswersOnceAndFailuresMoveToTheNextIdWrapping) {
  Mrec t;
  t.mrec->InitAd({"mrec-1", "mrec-2"});
  ScriptUnit("mrec-1", {{.delay = 0.2, .error = ScriptedError{3, "No fill"}}});
  ScriptUnit("mrec-2", {{.delay = 5}});
  t.LoadToEnd();
  EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadNotAvaiable"}));
  EXPECT_FALSE(t.mrec->isCanShowAd());
  EXPECT_FALSE(t.mrec->ad) << "a failed view is destroyed";

  t.heard.clear();
  const double took = t.LoadToEnd("ftue_open_medium", 1);
  // One second plus one frame of 1/60 s.
  EXPECT_NEAR(took, 1 + 1.0 / 60, 0.05);
  EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadTimeOut"}));

  t.heard.clear();
  t.run.w.Advance(5);  // the slow view arrives, hidden: nobody asked for the MREC
  EXPECT_TRUE(t.mrec->isCanShowAd());
  EXPECT_TRUE(t.heard.empty()) << "the timed-out load's callback was forgotten";
  EXPECT_EQ(t.RequestedIds(), (std::vector<std::string>{"mrec-1", "mrec-2"}));

  // A failure of the second id wraps round to the first.
  t.mrec->DestroyAd();
  ScriptUnit("mrec-2", {{.error = ScriptedError{3, "No fill"}}});
  t.LoadToEnd();
  t.LoadToEnd();
  // The third request is mrec-2 again, because its time-out was no failure. It fails now, which
  // moves past the end of the list and back to mrec-1.
  EXPECT_EQ(t.RequestedIds(), (std::vector<std::string>{"mrec-1", "mrec-2", "mrec-2", "mrec-1"}));
}

// A second load never sends a request of its own. During a running load it is told LoadRequest and
// ends; once a view is ready it is given that view.
TEST(OpeningMrec, ALoadWhileOneRunsOrAViewIsReadyStartsNothing) {
  Mrec t;
  t.mrec->InitAd({"mrec-1"});
  ScriptUnit("mrec-1", {{.delay = 1}});
  // Left running in the background; the answer takes one second, so the call three frames later
  // meets it halfway.
  engine::RoutineHandle first = t.run.host->StartRoutine(t.Load());
  t.run.w.Frames(3);
  std::vector<std::string> second;
  t.run.RunToEnd(t.mrec->IELoadAd([&](auto, AdEvent e) { second.push_back(Name(e)); }, "",
                                  "ftue_open", "ftue_open_medium", 3));
  EXPECT_EQ(second, (std::vector<std::string>{"LoadRequest"}));
  t.run.w.WaitUntil([&] { return !first.running(); }, 3);
  t.run.w.Frames(2);
  // Discards the first load's reports before the third call.
  t.statuses.Take();

  second.clear();
  t.run.RunToEnd(t.mrec->IELoadAd(
      [&](auto v, AdEvent e) {
        second.push_back(Name(e));
        EXPECT_TRUE(v);
      },
      "", "ftue_open", "ftue_open_all", 3));
  t.run.w.Frames(2);
  EXPECT_EQ(second, (std::vector<std::string>{"LoadAvaiable"}));
  EXPECT_EQ(t.statuses.Take(), (std::vector<std::string>{"Mrec:LoadRequest", "Mrec:LoadAvaiable"}));
  EXPECT_EQ(Recorder::Count("admob", "BannerView.LoadAd"), 1);
}

// The own status still says LoadAvaiable after the view is gone, so the next load has to look at
// the view itself. Trusting the status would answer with a null view.
TEST(OpeningMrec, AfterDestroyTheNextLoadLoadsInsteadOfAnsweringReadyWithoutAView) {
  Mrec t;
  t.mrec->InitAd({"mrec-1"});
  t.LoadToEnd();
  EXPECT_EQ(t.mrec->status(), AdEvent::LoadAvaiable);
  t.run.w.Frames(2);
  t.statuses.Take();
  t.mrec->DestroyAd();
  t.run.w.Frames(2);
  EXPECT_EQ(t.statuses.Take(), (std::vector<std::string>{"Mrec:None"}));
  EXPECT_EQ(t.mrec->status(), AdEvent::LoadAvaiable) << "the component's own status stays";
  t.heard.clear();
  t.LoadToEnd();
  EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadAvaiable"}));
  EXPECT_TRUE(t.lastView) << "a real view, freshly loaded";
  EXPECT_EQ(Recorder::Count("admob", "BannerView.LoadAd"), 2);
}

TEST(OpeningMrec, AnEmptyListOrOneIdAndPaidImpressionsResetTheRotation) {
  {
    // With no ids there is nothing to ask for, so the answer comes without creating a view.
    Mrec t;
    t.mrec->InitAd({});
    t.LoadToEnd();
    EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadNotAvaiable"}));
    EXPECT_EQ(Recorder::Count("admob", "BannerView.Create"), 0);
  }
  {
    Mrec t;
    t.mrec->InitAd({"only"});
    // Two answers in sequence: the first load finds no ad, the second fills and is paid for after
    // half a second.
    ScriptUnit("only", {{.error = ScriptedError{3, "No fill"}},
                        {.show = std::vector<AdOutcome>{
                             {.kind = AdOutcomeKind::Paid, .delay = 0.5, .valueMicros = 1200}}}});
    t.LoadToEnd();
    // The index has moved past the single entry and is brought back into range when the next load
    // uses it.
    EXPECT_EQ(t.mrec->adUnitIdIndex, 1);
    t.LoadToEnd();
    EXPECT_EQ(t.RequestedIds(), (std::vector<std::string>{"only", "only"})) << "one id wraps";
    t.run.w.Advance(1);
    EXPECT_EQ(t.mrec->status(), AdEvent::ShowSuccess);
    EXPECT_EQ(t.mrec->adUnitIdIndex, 0) << "a paid impression goes back to the first id";
  }
}

TEST(OpeningMrec, NothingIsLoadedOrShownWithoutConsent) {
  Mrec t(false);
  t.run.Consent(engine::sdk::ump::ConsentStatus::Required);
  t.run.StartSdk();
  // Requested on purpose, so that the missing consent is the only thing holding the MREC back.
  AdsManager::IsShowMrecRequest = true;
  t.mrec->InitAd({"mrec-1"});
  t.LoadToEnd();
  EXPECT_EQ(t.heard, (std::vector<std::string>{"LoadNotAvaiable"}));
  EXPECT_TRUE(placements_test::AdRequests().empty());
  EXPECT_EQ(t.mrec->adUnitIdIndex, 0) << "a refusal is no failure of the id";
}

// The MREC shown as a full-screen ad: a countdown on unscaled time while the game is paused,
// then the close button; closing early is a Close, closing after the countdown a ShowSuccess.
TEST(MrecAsInterstitial, CountsDownWhilePausedThenOffersTheCloseButton) {
  // The two ways out of the same show: the button offered after the countdown, and Close called
  // while it still runs.
  for (bool waitForTheEnd : {true, false}) {
    SCOPED_TRACE(waitForTheEnd ? "closed after the countdown" : "closed early");
    AdsRun run;
    run.AllowAds();
    engine::GameObject* root = engine::CreateUIObject("Canvas");
    root->AddComponent<engine::Canvas>();
    engine::GameObject* content = engine::CreateUIObject("Content", root->transform());
    auto* group = content->AddComponent<engine::CanvasGroup>();
    auto* label =
        engine::CreateUIObject("Status", content->transform())->AddComponent<engine::Text>();
    auto* close =
        engine::CreateUIObject("Close", content->transform())->AddComponent<engine::Button>();
    // Kept inactive while the fields and ids are set, so the component finds them in place when
    // activation wakes it.
    engine::GameObject* g = engine::GameObject::Create("MrecInter");
    g->SetActive(false);
    auto* m = g->AddComponent<AdmobMrecInter>();
    m->content = group;
    m->timeEnableCloseStatus = label;
    m->closeButton = close;
    m->InitAd({"mrec-1"});
    g->SetActive(true);
    // The component hides its content on its own start, before anything has been asked of it.
    run.w.Frames(1);
    EXPECT_FALSE(content->activeSelf());

    std::vector<std::string> heard;
    // The last argument is the countdown in seconds.
    m->CheckToShow([&](AdEvent e, AdType) { heard.push_back(Name(e)); }, "level_end", "default", 3);
    EXPECT_EQ(label->text(), "AD is loading...");
    // Enough for the view to load and the countdown to start, but less than its first second, so
    // the label still says 3.
    run.w.Advance(0.6f);
    EXPECT_EQ(label->text(), "3 seconds remaining");
    // With the scale at 0 a countdown on scaled time would stand still and the close button would
    // never appear.
    EXPECT_EQ(engine::Time::timeScale, 0);
    ASSERT_TRUE(m->ad);
    EXPECT_TRUE(m->ad->IsVisible());
    EXPECT_FALSE(close->gameObject()->activeSelf());
    if (waitForTheEnd) {
      // 3.6 s since the call, so the three seconds are over.
      run.w.Advance(3);
      EXPECT_EQ(label->text(), "Thanks for watching");
      EXPECT_TRUE(close->gameObject()->activeSelf());
      close->Press();
    } else {
      m->Close();
    }
    // Lets the close finish before the answer, the view and the time scale are read.
    run.w.Advance(0.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{waitForTheEnd ? "ShowSuccess" : "Close"}));
    // The view is only hidden at closing; the component still holds it.
    EXPECT_FALSE(m->ad->IsVisible());
    EXPECT_FALSE(content->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1);
  }
}
