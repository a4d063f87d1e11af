// The frame order, the lifecycle calls, deferred destroy and guarded calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
// Shared by the tests below and kept from one to the next, so a comparison covers whatever was
// logged since the log was last emptied.
std::vector<std::string> g_calls;

// Appends each call it receives, with its object's name.
class Recorder : public Behaviour {
 public:
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  // The flag is cleared before anything is started, so the two routines and the timer start once,
  // however many frames follow. Each of the three resumes at a different point, which lets one
  // Recorder mark several places in the frame order.
  void Update() override {
    Add("Update");
    if (routines) {
      routines = false;
      StartRoutine("frame", WaitFrame());
      StartRoutine("end", WaitEnd());
      Invoke("invoke", 0, [this] { Add("Invoke"); });
    }
  }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  // The name is read at the moment of the call, so a copy logs as "t(Clone)" and can be told from
  // its template.
  void Add(const std::string& what) { g_calls.push_back(gameObject()->name + "." + what); }
  Routine WaitFrame() {
    co_await NextFrame{};
    Add("Routine");
  }
  Routine WaitEnd() {
    co_await EndOfFrame{};
    Add("EndOfFrame");
  }
  bool routines = false;
};
// Naming the field here lets Instantiate carry it to a copy, which
// InstantiateCopiesFieldsBeforeAwake checks.
ENGINE_COMPONENT(Recorder, routines);

class Thrower : public Behaviour {
 public:
  void Awake() override {
    if (throwInAwake) throw std::runtime_error("awake failed");
  }
  // The count goes up before the throw, so a test can tell that the call was made even though it
  // failed.
  void Update() override {
    ++updates;
    throw std::runtime_error("update failed");
  }
  bool throwInAwake = false;
  int updates = 0;
};
ENGINE_COMPONENT(Thrower, throwInAwake);

// Returns the log and empties it, so successive comparisons never see the same entry twice.
// Calling it and ignoring the result discards the setup's entries.
std::vector<std::string> Take() {
  auto out = g_calls;
  g_calls.clear();
  return out;
}
}  // namespace

TEST(Frame, OrderOverTwoFrames) {
  engine::testing::World w;
  g_calls.clear();
  auto* a = GameObject::Create("a");
  auto* ra = a->AddComponent<Recorder>();
  // Set after AddComponent has already run Awake and OnEnable, but before the first Update reads
  // it. The second Recorder keeps the default, so the routine and timer entries appear once each.
  ra->routines = true;
  a->AddComponent<Recorder>();  // a second behaviour on the same object updates after the first
  MainQueue::Post([] { g_calls.push_back("queue"); });
  w.Frames(2);
  std::vector<std::string> want = {
      "a.Awake",      "a.OnEnable",   "a.Awake", "a.OnEnable",  // inside AddComponent
      "queue",                                                  // frame 1, step 2
      "a.Start",      "a.Start",                                // step 4
      "a.Update",     "a.Update",                               // step 5 (starts routines)
      "a.Invoke",                                               // step 8: due at once
      "a.LateUpdate", "a.LateUpdate",                           // step 9
      "a.EndOfFrame",                                           // step 12
      "a.Update",     "a.Update",                               // frame 2
      "a.Routine",                                              // step 6: the next frame
      "a.LateUpdate", "a.LateUpdate",
  };
  EXPECT_EQ(Take(), want);
}

// The systems above the core run at fixed places in the frame, whatever was created first.
TEST(Frame, EngineStepsRunAtTheirPlaces) {
  engine::testing::World w;
  Renderer::Enable(true);
  const std::pair<FrameStep, const char*> steps[] = {
      {FrameStep::SdkSettle, "settle"},    {FrameStep::Pointer, "pointer"},
      {FrameStep::UiLayout, "layout"},     {FrameStep::Audio, "audio"},
      {FrameStep::Particles, "particles"}, {FrameStep::Render, "render"}};
  // Keeps the original steps so that the last loop can put them back in place of the logging
  // wrappers.
  std::vector<std::function<void()>> installed;
  for (auto [step, name] : steps) {
    installed.push_back(Engine::GetStep(step));
    EXPECT_TRUE(installed.back()) << name << " is installed by its system";
    // The wrapper logs and then runs the original, so the frame still does its work. It holds its
    // own copy of the function, because a reference into the vector would dangle when a later
    // push_back moves the elements.
    Engine::SetStep(step, [step, name = std::string(name), fn = installed.back()] {
      g_calls.push_back(name);
      if (fn) fn();
    });
  }
  auto* a = GameObject::Create("a");
  a->AddComponent<Recorder>()->routines = true;
  MainQueue::Post([] { g_calls.push_back("queue"); });
  // Drops the Awake and OnEnable entries. The posted "queue" call has not run yet, so it still
  // shows up in the frame below.
  Take();
  w.Frames(1);
  std::vector<std::string> want = {"settle",   "queue",        "pointer", "a.Start",
                                   "a.Update", "layout",       "audio",   "particles",
                                   "a.Invoke", "a.LateUpdate", "render",  "a.EndOfFrame"};
  EXPECT_EQ(Take(), want);
  for (size_t i = 0; i < installed.size(); ++i) Engine::SetStep(steps[i].first, installed[i]);
}

TEST(Frame, DestroyRunsAfterLateUpdateChildrenToo) {
  engine::testing::World w;
  auto* parent = GameObject::Create("p");
  parent->AddComponent<Recorder>();
  auto* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>();
  // This frame uses up the Start calls, so the list below holds only a regular frame followed by
  // the teardown.
  w.Frames(1);
  Take();
  // Handles turn false when their object goes, whereas the raw pointers would dangle and could not
  // be tested after the destroy.
  Ref<GameObject> rp = parent, rc = child;
  Destroy(parent);
  EXPECT_TRUE(rp) << "still there until the end of the frame";
  w.Frames(1);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  // Teardown makes two passes over the subtree, parent first in each: every OnDisable comes before
  // the first OnDestroy.
  std::vector<std::string> want = {"p.Update",    "c.Update",    "p.LateUpdate", "c.LateUpdate",
                                   "p.OnDisable", "c.OnDisable", "p.OnDestroy",  "c.OnDestroy"};
  EXPECT_EQ(Take(), want);
}

// Hands an object elsewhere while its own object is torn down, as a pool does when the screen
// that borrowed its copies goes.
class HandsBack : public Behaviour {
 public:
  Ref<GameObject> thing;
  Ref<GameObject> home;
  // Chooses which of the two callbacks hands the object over, so exactly one of them does it in a
  // given run.
  bool inOnDestroy = false;
  void OnDisable() override {
    if (!inOnDestroy) Give();
  }
  void OnDestroy() override {
    if (inOnDestroy) Give();
  }
  // Both handles are checked because either object may already be gone by the time teardown
  // reaches this component.
  void Give() {
    if (thing && home) thing->transform()->SetParent(home->transform());
  }
};

TEST(Frame, WhatTeardownHandsElsewhereLeavesNoDanglingChild) {
  for (bool inOnDestroy : {false, true}) {
    SCOPED_TRACE(inOnDestroy ? "handed back in OnDestroy" : "handed back in OnDisable");
    engine::testing::World w;
    auto* pool = GameObject::Create("pool");
    auto* screen = GameObject::Create("screen");
    // The item sits two levels below the screen and has a child of its own, so the handover pulls
    // a whole branch out of the middle of a tree that is being destroyed.
    auto* item =
        GameObject::Create("item", GameObject::Create("list", screen->transform())->transform());
    GameObject::Create("label", item->transform());
    auto* h = screen->AddComponent<HandsBack>();
    h->thing = item;
    h->home = pool;
    h->inOnDestroy = inOnDestroy;
    w.Frames(1);
    Ref<GameObject> ri = item;
    // Runs the whole teardown inside this call, so the handles and the pool can be checked at
    // once, without a frame in between.
    DestroyImmediate(screen);
    // Handed back before the end: it stays, in working order; at the end: it goes with the
    // rest and the pool holds nothing that is gone.
    EXPECT_EQ(bool(ri), !inOnDestroy);
    EXPECT_EQ(pool->transform()->childCount(), inOnDestroy ? 0 : 1);
    int seen = 0;
    // The lambda counts each object it is given and returns true. The pool counts itself, so 3
    // means pool, item and label, and 1 means the pool alone.
    pool->Walk(true, [&](const GameObject*) { return ++seen, true; });
    EXPECT_EQ(seen, inOnDestroy ? 1 : 3);
    if (ri) {
      // The rescued item must not keep a destroy mark from the screen's teardown, and its own
      // child must have come along with it.
      EXPECT_FALSE(ri->destroyRequested());
      EXPECT_EQ(ri->transform()->GetChild(0)->gameObject()->name, "label");
    }
    // Runs on with the pool as teardown left it, so a stale child or a late destroy has a chance
    // to show.
    w.Frames(2);
  }
}

TEST(Frame, DestroyWithDelayAndStepCap) {
  engine::testing::World w;
  auto* g = GameObject::Create("g");
  Ref<GameObject> r = g;
  Destroy(g, 0.5f);
  // Stops just short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 and passes it.
  w.Advance(0.45f);
  EXPECT_TRUE(r);
  w.Advance(0.1f);
  EXPECT_FALSE(r);
  // A tick of 5 s is cut down to Time::kMaxStep, so a long stall reaches the game as one bounded
  // step.
  Engine::Get().Tick(5.0f);  // a stalled window
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, Time::kMaxStep);
}

TEST(Lifecycle, InactiveObjectWaitsForAwakeAndDisabledBehaviourForStart) {
  engine::testing::World w;
  auto* g = GameObject::Create("g");
  g->SetActive(false);
  // On an inactive object even Awake is held back, so neither AddComponent nor the frame after it
  // logs a call.
  auto* r = g->AddComponent<Recorder>();
  w.Frames(1);
  EXPECT_TRUE(Take().empty());
  // Disabled before the object wakes, so activation brings Awake alone. OnEnable and Start wait
  // until the behaviour is enabled.
  r->SetEnabled(false);
  g->SetActive(true);
  EXPECT_EQ(Take(), std::vector<std::string>{"g.Awake"});
  w.Frames(1);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  w.Frames(1);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"g.OnEnable", "g.Start", "g.Update", "g.LateUpdate"}));
  // Deactivating a parent disables the subtree, parent first.
  auto* child = GameObject::Create("k", g->transform());
  child->AddComponent<Recorder>();
  Take();
  g->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"g.OnDisable", "k.OnDisable"}));
}

TEST(Lifecycle, InstantiateCopiesFieldsBeforeAwake) {
  engine::testing::World w;
  auto* tmpl = GameObject::Create("t");
  // Made inactive before the components are added, so the template never wakes and the entries
  // checked at the end come from the copy alone.
  tmpl->SetActive(false);
  auto* th = tmpl->AddComponent<Thrower>();
  th->throwInAwake = false;
  auto* rec = tmpl->AddComponent<Recorder>();
  rec->routines = true;
  auto* copy = Instantiate(tmpl);
  EXPECT_EQ(copy->name, "t(Clone)");
  EXPECT_FALSE(copy->activeSelf()) << "an inactive template gives an inactive copy";
  copy->SetActive(true);
  EXPECT_TRUE(copy->GetComponent<Recorder>()->routines);
  EXPECT_EQ(Take(), (std::vector<std::string>{"t(Clone).Awake", "t(Clone).OnEnable"}));
}

TEST(Guarded, ThrowingCallsAreLoggedAndTheFrameGoesOn) {
  engine::testing::World w;
  auto* g = GameObject::Create("bad");
  auto* t = g->AddComponent<Thrower>();
  auto* ok = GameObject::Create("ok")->AddComponent<Recorder>();
  (void)ok;
  w.Frames(1);
  // One throw gives one log entry that names the object, the component and the call. The later
  // check on "ok" shows that other objects still get their Update and LateUpdate.
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_TRUE(Log::Contains("bad (Thrower) Update: update failed"));
  EXPECT_EQ(t->updates, 1);
  Take();
  w.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"ok.Update", "ok.LateUpdate"}));

  Log::ClearCaptured();
  auto* tmpl = GameObject::Create("tmpl");
  tmpl->SetActive(false);
  // The Thrower is added ahead of the Recorder, so the Recorder's Awake in the copy proves that a
  // throw does not cut off the components after it. The inactive template leaves time to set the
  // flag before any Awake.
  tmpl->AddComponent<Thrower>()->throwInAwake = true;
  tmpl->AddComponent<Recorder>();
  Take();
  auto* copy = Instantiate(tmpl);
  copy->SetActive(true);
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"tmpl(Clone).Awake", "tmpl(Clone).OnEnable"}));

  // Both throwing objects go first, and the log is cleared after the frame that removes them, so
  // the single exception counted below can only be the timer's.
  Destroy(g);
  Destroy(copy);
  w.Frames(1);
  Log::ClearCaptured();
  ok->Invoke("boom", 0.1f, [] { throw std::runtime_error("late call failed"); });
  w.Advance(0.2f);
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_TRUE(Log::Contains("Invoke 'boom': late call failed"));
}

namespace {
// Stands in for the real timer, so a call's measured length is exactly the cost it adds and does
// not depend on the machine.
double g_fakeNow = 0;
// Takes `cost` seconds of the fake timer in each Update.
class SlowCallee : public Behaviour {
 public:
  double cost = 0;
  void Update() override { g_fakeNow += cost; }
};
ENGINE_COMPONENT(SlowCallee, cost);
}  // namespace

// With the slow-call switch on, a call over the budget is named with its object path; calls
// within it, and every call once the switch is off, log nothing.
TEST(Guarded, SlowCallsAreNamedWithTheirObjectPath) {
  engine::testing::World w;
  SlowCalls::SetTimer([] { return g_fakeNow; });
  SlowCalls::SetBudget(0.005);
  auto* room = GameObject::Create("room");
  // 0.02 s is 20 ms, over the 5 ms budget, while the other object's 0.004 s is 4 ms and stays
  // within it; hence one warning. The parent is there so that the message has a path to show.
  GameObject::Create("sink", room->transform())->AddComponent<SlowCallee>()->cost = 0.02;
  GameObject::Create("tap")->AddComponent<SlowCallee>()->cost = 0.004;
  Log::ClearCaptured();
  w.Frames(1);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(
      Log::Contains("Slow call: room/sink (SlowCallee) Update took 20.00 ms (budget 5.00 ms)"));

  // A budget of 0 turns the check off: the same 20 ms call now logs nothing.
  SlowCalls::SetBudget(0);
  Log::ClearCaptured();
  w.Frames(1);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST(Refs, ComponentAndObjectHandles) {
  engine::testing::World w;
  auto* g = GameObject::Create("g");
  Ref<Recorder> r = g->AddComponent<Recorder>();
  Ref<Behaviour> asBase = r;
  // As<> checks the component's real type behind a base handle, so asking for an unrelated type
  // gives an empty handle.
  EXPECT_TRUE(asBase.As<Recorder>());
  EXPECT_FALSE(asBase.As<Thrower>());
  // Destroys only the component. Its handles turn false after the frame, while the object stays
  // and no longer finds a Recorder.
  Destroy(r.get());
  w.Frames(1);
  EXPECT_FALSE(r);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
  // A new object in the freed slot is not the old one.
  auto* h = GameObject::Create("h");
  Ref<GameObject> rh = h;
  DestroyImmediate(h);
  auto* again = GameObject::Create("again");
  // The old handle must stay false even if the new object takes over the same storage.
  EXPECT_FALSE(rh);
  EXPECT_TRUE(Ref<GameObject>(again));
}

TEST(Invoke, ByNameCancelAndRepeat) {
  engine::testing::World w;
  auto* b = GameObject::Create("g")->AddComponent<Recorder>();
  int once = 0, repeat = 0;
  b->Invoke("BannerLoad", 1.0f, [&] { ++once; });
  b->InvokeRepeating("Tick", 0.5f, 0.5f, [&] { ++repeat; });
  EXPECT_TRUE(b->IsInvoking("BannerLoad"));
  // Just past 1 s, so the single call has run once and the repeating one twice, at 0.5 and 1.0.
  w.Advance(1.01f);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(b->IsInvoking("BannerLoad"));
  EXPECT_EQ(repeat, 2);
  b->CancelInvoke("Tick");
  w.Advance(1.0f);
  EXPECT_EQ(repeat, 2);
  b->Invoke("BannerLoad", 0.5f, [&] { ++once; });
  Time::timeScale = 0;  // scaled time: paused
  // A full second passes while the scale is 0, yet the 0.5 s timer does not fire. Once the scale
  // is back to 1, it fires within the next 0.6 s.
  w.Advance(1.0f);
  EXPECT_EQ(once, 1);
  Time::timeScale = 1;
  w.Advance(0.6f);
  EXPECT_EQ(once, 2);
}

TEST(Hierarchy, ParentingAndWorldValues) {
  engine::testing::World w;
  auto* p = GameObject::Create("p");
  p->transform()->SetPosition({1, 2, 0});
  p->transform()->SetLocalScale({2, 2, 1});
  p->transform()->SetLocalEulerAngles({0, 0, 90});
  auto* c = GameObject::Create("c");
  c->transform()->SetPosition({1, 4, 0});
  // The child is offset from the parent by (0, 2). Undoing the 90 degree turn gives (2, 0), and
  // dividing by the scale of 2 gives the local (1, 0, 0) checked below.
  c->transform()->SetParent(p->transform());  // world position stays
  EXPECT_NEAR(glm::distance(c->transform()->position(), vec3(1, 4, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(c->transform()->localPosition(), vec3(1, 0, 0)), 0, 1e-5);
  // Passing false keeps the local values instead of the world ones, so the local (1, 0, 0) becomes
  // the world position. Reattaching the same way puts the child back at (1, 4, 0).
  c->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(glm::distance(c->transform()->position(), vec3(1, 0, 0)), 0, 1e-5);
  c->transform()->SetParent(p->transform(), false);
  EXPECT_EQ(p->transform()->Find("c"), c->transform());
  EXPECT_EQ(GameObject::Find("p/c"), c);
  EXPECT_NEAR(glm::distance(p->transform()->TransformPoint({1, 0, 0}), vec3(1, 4, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(p->transform()->InverseTransformPoint({1, 4, 0}), vec3(1, 0, 0)), 0,
              1e-5);
  p->SetActive(false);
  // The child was never switched off itself; it counts as inactive through its parent, and Find
  // passes over it.
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("c"), nullptr);
  EXPECT_EQ(FindObjectOfType<Transform>(true) != nullptr, true);
}

// The stairs' falling plank: it turns about its own z and slides along its own down axis.
TEST(Hierarchy, TranslateAndRotateInOwnOrWorldSpace) {
  engine::testing::World w;
  auto* p = GameObject::Create("p")->transform();
  p->SetLocalEulerAngles({0, 0, 90});
  auto* t = GameObject::Create("plank", p)->transform();
  t->SetLocalScale({3, 3, 1});         // scale does not stretch a step
  t->SetLocalEulerAngles({0, 0, 90});  // world: turned 180 degrees
  auto near = [](vec3 a, vec3 b) { return glm::distance(a, b) < 1e-4f; };
  // The parent's 90 and its own 90 degrees make 180, which turns (0, -1) into (0, 1). If scale
  // counted, the step would be 3 long.
  t->Translate({0, -1, 0});  // own down is world up
  EXPECT_TRUE(near(t->position(), {0, 1, 0})) << t->position().x << " " << t->position().y;
  // Along the world's x this adds (1, 0, 0). In its own space, turned 180 degrees, the plank would
  // have gone to x = -1.
  t->Translate({1, 0, 0}, Space::World);
  EXPECT_TRUE(near(t->position(), {1, 1, 0}));

  // Turns add to the current angle: 90 + 30 = 120, and the axis form below then takes off 20 to
  // leave 100.
  t->Rotate({0, 0, 30});
  EXPECT_NEAR(t->localEulerAngles().z, 120, 1e-3);
  t->Rotate(vec3(0, 0, 1), -20);
  EXPECT_NEAR(t->localEulerAngles().z, 100, 1e-3);
  // About the world's x axis, a turned object's own z flips, its world z angle with it.
  t->SetLocalEulerAngles({0, 0, 0});
  t->Rotate({180, 0, 0}, Space::World);
  EXPECT_TRUE(near(t->forward(), {0, 0, -1}));
  // The parent's 90 degree turn points up at (-1, 0, 0), and a half turn about the world's x
  // leaves that unchanged. About the object's own x it would have become (1, 0, 0), so the sign
  // tells the two spaces apart.
  EXPECT_TRUE(near(t->up(), {-1, 0, 0})) << t->up().x << " " << t->up().y;  // parent's turn kept
  // A zero vector has no direction and cannot be normalised, so the call must leave the rotation
  // as it was.
  t->Rotate(vec3(0), 45);                                                   // no axis: nothing
  EXPECT_TRUE(near(t->forward(), {0, 0, -1}));
}
