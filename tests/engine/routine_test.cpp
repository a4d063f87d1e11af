// Routines: the scheduling and ownership rules game code relies on.
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
// Component whose routines write what they did and on which frame into a log, so a test can check
// the schedule by comparing lists of strings.
class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  // Must be assigned before WaitOther is started, since the routine reads it when its body runs.
  RoutineHandle other;

  // Waits n frames and writes n + 1 entries: Steps("a", 1) started on frame 0 gives a0@0 and
  // aend@1. The tag is taken by value because the coroutine keeps its own copy across suspensions;
  // a reference to a temporary would dangle.
  Routine Steps(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back(tag + std::to_string(i) + "@" + std::to_string(Time::frameCount));
      co_await NextFrame{};
    }
    log.push_back(tag + "end@" + std::to_string(Time::frameCount));
  }
  Routine Parent() {
    log.push_back("parent start");
    // Awaiting the routine itself runs it inline as part of this one, so stopping the parent stops
    // the child too. WaitOther awaits a handle instead, and stopping it leaves the other routine
    // running.
    co_await Steps("child", 2);
    log.push_back("parent resumed@" + std::to_string(Time::frameCount));
  }
  Routine WaitOther() {
    co_await other;
    log.push_back("other done@" + std::to_string(Time::frameCount));
  }
  Routine Throws() {
    // Puts the throw on a later frame, so it reaches the scheduler rather than the StartRoutine
    // call.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  Routine Scaled(float t) {
    co_await Seconds{t};
    log.push_back("scaled");
  }
  Routine Real(float t) {
    co_await RealSeconds{t};
    log.push_back("real");
  }
  // Only the pointer is stored, so the flag must outlive the wait.
  Routine WaitFlag(bool* flag) {
    co_await Until{[flag] { return *flag; }};
    log.push_back("until");
  }
};
ENGINE_COMPONENT(Host);

Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }
}  // namespace

TEST(Routines, Scheduling) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture and get all they need
    // through w and h.
    void (*run)(engine::testing::World& w, Host* h);
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"first step runs synchronously",
       [](engine::testing::World&, Host* h) { h->StartRoutine("s", h->Steps("a", 1)); },
       {"a0@0"}},
      {"inline child runs to its end and the parent resumes in that frame",
       [](engine::testing::World& w, Host* h) {
         h->StartRoutine("p", h->Parent());
         w.Frames(3);
       },
       {"parent start", "child0@0", "child1@1", "childend@2", "parent resumed@2"}},
      {"waiting on a handle started elsewhere",
       [](engine::testing::World& w, Host* h) {
         Host* o = MakeHost("other");
         h->other = o->StartRoutine("o", o->Steps("o", 1));
         h->StartRoutine("w", h->WaitOther());
         w.Frames(2);
         // Puts the other host's entries first so one list covers both. The order between hosts
         // therefore comes from this line; the frame numbers show the timing.
         h->log.insert(h->log.begin(), o->log.begin(), o->log.end());
       },
       {"o0@0", "oend@1", "other done@1"}},
      {"StopRoutine(name) stops all of that name with what they await inline",
       [](engine::testing::World& w, Host* h) {
         h->StartRoutine("p", h->Parent());
         h->StartRoutine("p", h->Steps("x", 3));
         h->StartRoutine("q", h->Steps("q", 1));
         // Ends both routines named p, including the child the first one awaits: child1 and x1
         // never appear, while q runs to its end.
         h->StopRoutine("p");
         w.Frames(2);
       },
       {"parent start", "child0@0", "x0@0", "q0@0", "qend@1"}},
      {"StopRoutine(name) does not stop what it waits for by handle",
       [](engine::testing::World& w, Host* h) {
         h->other = h->StartRoutine("o", h->Steps("o", 1));
         h->StartRoutine("w", h->WaitOther());
         h->StopRoutine("w");
         w.Frames(2);
       },
       {"o0@0", "oend@1"}},
      {"deactivation stops routines",
       [](engine::testing::World& w, Host* h) {
         h->StartRoutine("s", h->Steps("a", 3));
         h->gameObject()->SetActive(false);
         // Reactivating doesn't bring the routine back: two more frames pass and a1 is never
         // logged.
         h->gameObject()->SetActive(true);
         w.Frames(2);
       },
       {"a0@0"}},
      {"a disabled behaviour keeps its routines",
       [](engine::testing::World& w, Host* h) {
         h->StartRoutine("s", h->Steps("a", 1));
         h->SetEnabled(false);
         w.Frames(1);
       },
       {"a0@0", "aend@1"}},
      {"Seconds under time scale 0 waits, RealSeconds doesn't",
       [](engine::testing::World& w, Host* h) {
         Time::timeScale = 0;
         h->StartRoutine(h->Scaled(0.5f));
         h->StartRoutine(h->Real(0.5f));
         // One second at scale 0 completes the real wait of 0.5 but adds nothing to the scaled
         // one, which needs the 0.6 that follows at scale 1.
         w.Advance(1.0f);
         Time::timeScale = 1;
         w.Advance(0.6f);
       },
       {"real", "scaled"}},
      {"Until resumes once its condition holds",
       [](engine::testing::World& w, Host* h) {
         // Static because the waiting routine holds its address and the world outlives this
         // lambda. A static keeps its value between runs, hence the reset on the next line.
         static bool flag;
         flag = false;
         h->StartRoutine(h->WaitFlag(&flag));
         w.Frames(3);
         // Marks the point after three frames with the flag still false; "until" ahead of it would
         // mean the wait ended early.
         h->log.push_back("set");
         flag = true;
         w.Frames(1);
       },
       {"set", "until"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, created before the host; the expected lists count frames from 0.
    engine::testing::World w;
    Host* h = MakeHost();
    c.run(w, h);
    EXPECT_EQ(h->log, c.want);
  }
}

TEST(Routines, StartOnInactiveObjectLogsAndDoesNothing) {
  engine::testing::World w;
  Host* h = MakeHost("sleepy");
  h->gameObject()->SetActive(false);
  // Steps(...) only creates the routine. Its body doesn't run until it is started, so the log
  // stays empty when the start is refused.
  RoutineHandle r = h->StartRoutine("s", h->Steps("a", 1));
  EXPECT_FALSE(r);
  EXPECT_TRUE(h->log.empty());
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains("sleepy"));
}

TEST(Routines, ExceptionEndsOnlyItsRoutine) {
  engine::testing::World w;
  Host* h = MakeHost();
  RoutineHandle bad = h->StartRoutine("bad", h->Throws());
  RoutineHandle good = h->StartRoutine("good", h->Steps("g", 3));
  w.Frames(1);
  // A handle tests false once its routine has ended, so this shows the throw finished bad while
  // good goes on.
  EXPECT_FALSE(bad);
  EXPECT_TRUE(good);
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_TRUE(Log::Contains("Routine 'bad'"));
  w.Frames(3);
  // Three waits from frame 0 end on frame 3, within the four frames run here.
  EXPECT_EQ(h->log.back(), "gend@3");
}

TEST(Routines, DestroyingTheOwnerEndsThem) {
  engine::testing::World w;
  Host* h = MakeHost();
  RoutineHandle r = h->StartRoutine("s", h->Steps("a", 5));
  Destroy(h->gameObject());
  // Five steps would last until frame 5, so after a single frame only the destruction can have
  // ended the routine.
  w.Frames(1);
  EXPECT_FALSE(r);
  EXPECT_EQ(Routines::Count(), 0u);
}
