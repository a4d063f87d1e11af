// Tweens: timing, loops, kill and complete rules, ownership by target, in simulated time.
#include "engine/core/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tween_sprite.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/tween_ui.h"

using namespace engine;
using Log_ = std::vector<std::string>;

namespace {

// Position is set after parenting and in world space, so a child given vec3(0) sits at the world
// origin whatever its parent's position. KindsAndOptions depends on this.
Transform* Obj(const char* name, vec3 pos = vec3(0), Transform* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetPosition(pos);
  return g->transform();
}

// Handed to each table case in place of captures: the world to step and one log that all callbacks
// of the case append to, so the order of entries is the order of the calls.
struct Ctx {
  engine::testing::World& w;
  Log_ log;
  // The closure copies the text but holds a pointer to this Ctx, so the Ctx must stay alive and in
  // place for as long as a tween may still call it.
  std::function<void()> Note(std::string s) {
    return [this, s] { log.push_back(s); };
  }
  // Reads the frame count when the callback fires, not when it is made, so an entry such as
  // "start@30" tells in which frame the call happened. The first simulated frame is number 1.
  std::function<void()> NoteFrame(std::string s) {
    return [this, s] { log.push_back(s + "@" + std::to_string(Time::frameCount)); };
  }
};

// The run member is a plain function pointer, so the lambdas in the table can't capture anything;
// whatever a case needs from outside must come through Ctx.
struct Case {
  const char* name;
  void (*run)(Ctx&);
};

// The frame step is 1/60 s: 15 frames are a quarter second.
const Case kCases[] = {
    {"YoyoLoopCounting",
     [](Ctx& c) {
       // Each loop takes 0.5 s, or 30 frames. Two yoyo loops take a from 1 to 2 and back by frame
       // 60; three loops take b out, back and out again by frame 90.
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Tween two = DOScale(a, 2.0f, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(2, LoopType::Yoyo)
                       .OnComplete(c.Note("a done"));
       DOScale(b, 2.0f, 0.5f)
           .SetEase(Ease::Linear)
           .SetLoops(3, LoopType::Yoyo)
           .OnComplete(c.Note("b done"));
       c.w.Frames(15);
       EXPECT_NEAR(a->localScale().x, 1.5f, 1e-4);
       c.w.Frames(15);
       EXPECT_NEAR(a->localScale().x, 2, 1e-4);  // out: the first loop
       EXPECT_TRUE(two.IsActive());
       c.w.Frames(15);
       EXPECT_NEAR(a->localScale().x, 1.5f, 1e-4);
       c.w.Frames(15);
       EXPECT_NEAR(a->localScale().x, 1, 1e-4);  // and back: two loops
       EXPECT_FALSE(two.IsActive());
       EXPECT_EQ(c.log, Log_({"a done"}));
       // Frames 61 to 90 are b's third loop. They also show that a, already finished, is no longer
       // written to.
       c.w.Frames(30);
       EXPECT_NEAR(b->localScale().x, 2, 1e-4);  // an odd count ends out
       EXPECT_NEAR(a->localScale().x, 1, 1e-4);
       EXPECT_EQ(c.log, Log_({"a done", "b done"}));
     }},
    {"EndlessLoops",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Tween yoyo = DOMoveX(a, 1, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnComplete(c.Note("done"));
       DOMoveX(b, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
       // The half loop left over runs forward for both: yoyo loops alternate and the 21st goes
       // outward again, while Restart plays the same way each time. So both stand at 0.5 here and
       // part only at the next boundary.
       c.w.Frames(615);  // 10.25 s: 20 loops and a half
       EXPECT_NEAR(a->position().x, 0.5f, 1e-3);
       EXPECT_NEAR(b->position().x, 0.5f, 1e-3);
       // Frame 630 is exactly 21 loops. On the boundary the yoyo shows the end it has reached,
       // while Restart already shows the first value of its next loop.
       c.w.Frames(15);
       EXPECT_NEAR(a->position().x, 1, 1e-3);
       EXPECT_NEAR(b->position().x, 0, 1e-3);  // restarted
       EXPECT_TRUE(yoyo.IsActive());
       EXPECT_TRUE(c.log.empty());
     }},
    {"DelayThenOnStart",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Tween t = DOMoveX(a, 1, 1)
                     .SetEase(Ease::Linear)
                     .SetDelay(0.5f)
                     .OnStart(c.NoteFrame("start"))
                     .OnUpdate(c.Note("update"));
       // One frame short of the 0.5 s delay, which is 30 frames. A waiting tween has made no
       // callback and counts no elapsed time, yet it reports that it is playing.
       c.w.Frames(29);
       EXPECT_TRUE(c.log.empty());
       EXPECT_EQ(t.Elapsed(), 0);
       EXPECT_TRUE(t.IsPlaying());
       c.w.Frames(1);
       // The frame that ends the delay calls OnStart and then OnUpdate, but with no time left over
       // for the move, so x is still 0. Half of the 1 s move is reached 30 frames later.
       EXPECT_EQ(c.log, Log_({"start@30", "update"}));
       EXPECT_NEAR(a->position().x, 0, 1e-4);
       c.w.Frames(30);
       EXPECT_NEAR(a->position().x, 0.5f, 1e-4);
     }},
    {"StartValueReadAtStart",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       DOMoveX(a, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
       // Both parts are built while y is 0. If the second part took its start value now, it would
       // run from 0 to 0; read when its turn comes, it runs from 2 to 0.
       Sequence s = Tweens::Sequence();
       s.Append(DOMoveY(b, 2, 0.5f).SetEase(Ease::Linear));
       s.Append(DOMoveY(b, 0, 0.5f).SetEase(Ease::Linear));
       c.w.Frames(15);
       a->SetPosition({4, 0, 0});  // moved while the tween waits
       c.w.Frames(30);
       EXPECT_NEAR(b->position().y, 1, 1e-4);  // the second part started from 2
       // Frame 60 is 1 s: 0.5 s of delay and half of the move. With the start read as 4, x is 4 +
       // (10 - 4) * 0.5 = 7; a start of 0 would give 5.
       c.w.Frames(15);
       EXPECT_NEAR(a->position().x, 7, 1e-4);  // from 4, not from 0
     }},
    {"KillWithoutComplete",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Tween t = DOMoveX(a, 1, 1)
                     .SetEase(Ease::Linear)
                     .OnComplete(c.Note("complete"))
                     .OnKill(c.Note("kill"));
       c.w.Frames(30);
       int before = Tweens::Count();
       // The tween leaves the count inside the call, not at the next frame. The target keeps the
       // value it had, 0.5 at half time, and OnKill is called without OnComplete.
       t.Kill();
       EXPECT_FALSE(t.IsActive());
       EXPECT_EQ(Tweens::Count(), before - 1);
       c.w.Frames(60);
       EXPECT_NEAR(a->position().x, 0.5f, 1e-4);
       EXPECT_EQ(c.log, Log_({"kill"}));
     }},
    {"KillFiniteWithComplete",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Tween t = DOMoveX(a, 1, 1).OnComplete(c.Note("complete")).OnKill(c.Note("kill"));
       Tween u = DOMoveX(b, 3, 1).SetLoops(3, LoopType::Yoyo).OnComplete(c.Note("u complete"));
       c.w.Frames(30);
       // With true the tween first jumps to its end value and calls OnComplete, then OnKill. The
       // 60 frames run later show that neither is called a second time.
       t.Kill(true);
       EXPECT_EQ(a->position().x, 1);
       EXPECT_EQ(c.log, Log_({"complete", "kill"}));
       // An odd number of yoyo loops ends outward, so the end value is 3. With two loops the same
       // call would have to leave b at 0.
       u.Complete();  // finite loops: to the end of the last one
       EXPECT_EQ(b->position().x, 3);
       EXPECT_FALSE(u.IsActive());
       c.w.Frames(60);
       EXPECT_EQ(c.log, Log_({"complete", "kill", "u complete"}));
     }},
    {"KillEndlessWithComplete",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Tween t = DOMoveX(a, 1, 1)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Yoyo)
                     .OnComplete(c.Note("complete"))
                     .OnKill(c.Note("kill"));
       // At half of the first loop x is 0.5. An endless tween has no last loop to jump to, so
       // neither call below may change that value or log "complete".
       c.w.Frames(30);
       t.Complete();  // nothing for an endless tween
       EXPECT_TRUE(t.IsActive());
       t.Kill(true);  // only removed
       EXPECT_FALSE(t.IsActive());
       EXPECT_NEAR(a->position().x, 0.5f, 1e-4);
       c.w.Frames(30);
       EXPECT_NEAR(a->position().x, 0.5f, 1e-4);
       EXPECT_EQ(c.log, Log_({"kill"}));
     }},
    {"KillInDelayWithComplete",
     [](Ctx& c) {
       Transform* a = Obj("a", {2, 0, 0});
       Transform* b = Obj("b", {2, 0, 0});
       Tween t = DOMoveX(a, 5, 1)
                     .SetDelay(1)
                     .OnStart(c.Note("start"))
                     .OnComplete(c.Note("complete"))
                     .OnKill(c.Note("kill"));
       Tween r = DOMoveX(b, 3, 1).SetRelative().SetDelay(1);
       // Half a second into a 1 s delay, so neither tween has started or read its start value.
       c.w.Frames(30);
       b->SetPosition({4, 0, 0});
       // Completing a tween that still waits has to start it first, which is why "start" is logged
       // before "complete".
       t.Kill(true);
       // The relative end is worked out from where b stands now: 4 + 3 = 7. The position at
       // creation would have given 2 + 3 = 5.
       r.Kill(true);
       EXPECT_EQ(c.log, Log_({"start", "complete", "kill"}));
       EXPECT_EQ(a->position().x, 5);
       EXPECT_EQ(b->position().x, 7);  // its start was read at the kill
     }},
    {"KillSequenceWithCallbacks",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Sequence s = Tweens::Sequence();
       s.Append(DOMoveX(a, 1, 0.5f).OnStart(c.Note("A start")).OnComplete(c.Note("A complete")));
       s.AppendCallback(c.Note("cb1"));
       s.Append(DOMoveY(a, 2, 0.5f).OnStart(c.Note("B start")).OnComplete(c.Note("B complete")));
       s.AppendCallback(c.Note("cb2"));
       s.OnStart(c.Note("seq start")).OnComplete(c.Note("seq complete")).OnKill(c.Note("seq kill"));
       // This one waits for 2 s and is killed after 0.1 s, so its kill covers a sequence none of
       // whose parts has begun.
       Sequence waiting = Tweens::Sequence().SetDelay(2);
       waiting.Append(DOMoveX(b, 1, 0.5f).OnStart(c.Note("W child start")));
       waiting.OnStart(c.Note("W start")).OnComplete(c.Note("W complete"));
       Sequence quiet = Tweens::Sequence();
       quiet.Append(DOMoveY(b, 1, 0.5f).OnComplete(c.Note("Q child complete")));
       quiet.AppendCallback(c.Note("Q cb")).OnKill(c.Note("Q kill"));
       // 0.1 s in: s is inside its first move, so the later kill must not log "seq start" or "A
       // start" again.
       c.w.Frames(6);
       EXPECT_EQ(c.log, Log_({"seq start", "A start"}));
       c.log.clear();
       // Completing a sequence plays what is left in timeline order: it ends the running move,
       // calls cb1, starts and ends the second move, calls cb2, and then reports itself complete
       // and killed.
       s.Kill(true);
       EXPECT_EQ(c.log, Log_({"A complete", "cb1", "B start", "B complete", "cb2", "seq complete",
                              "seq kill"}));
       EXPECT_EQ(a->position(), vec3(1, 2, 0));
       c.log.clear();
       // The sequence's own OnStart comes before its child's, and its OnComplete after the child
       // was played.
       waiting.Kill(true);
       EXPECT_EQ(c.log, Log_({"W start", "W child start", "W complete"}));
       c.log.clear();
       float y = b->position().y;
       // Without true nothing left on the timeline is played: no child completion, no appended
       // callback, just the sequence's own OnKill. The child stops moving as well.
       quiet.Kill();
       c.w.Frames(60);
       EXPECT_EQ(c.log, Log_({"Q kill"}));
       EXPECT_EQ(b->position().y, y);
     }},
    {"KillByTargetAndId",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Transform* n = Obj("n");
       auto* sr = b->gameObject()->AddComponent<SpriteRenderer>();
       Tween t1 = DOMoveX(a, 1, 1).SetId("bob");
       Tween t2 = DOScale(a, 2.0f, 1);
       Tween t3 = DOMoveX(b, 1, 1).SetId(7).OnComplete(c.Note("t3 complete"));
       // A tween made from a getter and a setter knows no object by itself; SetTarget ties it to
       // sr so that calls by target can find it.
       Tween t4 = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1).SetTarget(sr).SetId("bob");
       Tween t5 = DOFade(sr, 0, 1);
       Sequence holder = Tweens::Sequence();
       holder.Append(DOMoveX(n, 1, 1));
       c.w.Frames(1);
       // The two tweens of a go, among them one with the id "bob". The kill by that id below
       // therefore finds one tween, t4, and not two.
       EXPECT_EQ(Tweens::Kill(a), 2);
       EXPECT_FALSE(t1.IsActive());
       EXPECT_FALSE(t2.IsActive());
       EXPECT_TRUE(t3.IsActive());
       EXPECT_EQ(Tweens::Kill("bob"), 1);
       EXPECT_FALSE(t4.IsActive());
       // Ids may be numbers as well as strings. The second argument completes the tween first, so
       // x reaches 1 after a single frame of play.
       EXPECT_EQ(Tweens::Kill(7, true), 1);
       EXPECT_EQ(b->position().x, 1);
       EXPECT_EQ(c.log, Log_({"t3 complete"}));
       // t4 had the same target but is gone already, so t5 is the one completed. Completing also
       // removes it, and DOKill then finds nothing.
       EXPECT_EQ(DOComplete(sr), 1);
       EXPECT_EQ(sr->color.a, 0);
       EXPECT_EQ(DOKill(sr), 0);
       // A sequence's tweens go with their sequence, not on their own.
       EXPECT_EQ(DOKill(n), 0);
       EXPECT_TRUE(holder.IsActive());
     }},
    {"JoinAndInsertTiming",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Sequence s = Tweens::Sequence();
       // Append places a part at the current end, Join at the start of the part appended last,
       // Insert at a given time. A and B start at 0, D at 0.25, C at 0.5 and runs to 1.0; the
       // interval then moves the end to 1.25, where the callback sits.
       s.Append(DOMoveX(a, 1, 0.5f).OnStart(c.NoteFrame("A")));
       s.Join(DOMoveY(a, 1, 0.25f).OnStart(c.NoteFrame("B")).OnComplete(c.NoteFrame("B end")));
       s.Append(DOScale(a, 2.0f, 0.5f).OnStart(c.NoteFrame("C")));
       s.Insert(0.25f, DOMoveZ(a, 1, 0.25f).OnStart(c.NoteFrame("D")));
       s.AppendInterval(0.25f);
       s.AppendCallback(c.NoteFrame("cb"));
       s.OnComplete(c.NoteFrame("done"));
       EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
       Sequence later = Tweens::Sequence();
       later.Append(DOMoveX(b, 1, 0.25f).OnStart(c.NoteFrame("E")));
       // Shifts what is already in the sequence: E moves from 0 to 0.5 s and starts in frame 30.
       later.PrependInterval(0.5f);
       c.w.Frames(90);
       // Times become frames at 60 a second: 0.25 s is 15, 0.5 s is 30 and 1.25 s is 75. Parts at
       // time 0 start in the first frame. Within one frame the order is checked too: B's end comes
       // before D's start.
       EXPECT_EQ(c.log,
                 Log_({"A@1", "B@1", "B end@15", "D@15", "C@30", "E@30", "cb@75", "done@75"}));
       EXPECT_EQ(a->position(), vec3(1, 1, 1));
       EXPECT_EQ(a->localScale(), vec3(2));
     }},
    {"IgnoreTimeScaleUnderZero",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       // Set before the frames run, so scaled tweens get no time for the first 30 frames while
       // unscaled ones play to their end.
       Time::timeScale = 0;
       DOMoveX(a, 1, 0.5f).SetUpdate(true);
       DOMoveX(b, 1, 0.5f);
       // A delayed call ignores the time scale unless its third argument is false, which is the
       // reverse of a plain tween's default.
       DelayedCall(0.5f, c.Note("unscaled call"));
       DelayedCall(0.5f, c.Note("scaled call"), false);
       c.w.Frames(30);
       EXPECT_EQ(a->position().x, 1);
       EXPECT_EQ(b->position().x, 0);
       EXPECT_EQ(c.log, Log_({"unscaled call"}));
       Time::timeScale = 1;
       c.w.Frames(30);
       EXPECT_EQ(b->position().x, 1);
       EXPECT_EQ(c.log, Log_({"unscaled call", "scaled call"}));
     }},
    {"InactiveObjectKeepsRunning",
     [](Ctx& c) {
       Transform* p = Obj("p");
       Transform* a = Obj("a", vec3(0), p);
       Transform* own = Obj("own");
       // One object is inactive through its parent and the other by its own flag. Both tweens must
       // still move and complete, since activity is not a condition for advancing.
       p->gameObject()->SetActive(false);
       own->gameObject()->SetActive(false);
       DOLocalMoveX(a, 1, 0.5f).OnComplete(c.Note("done"));
       DOScale(own, 3.0f, 0.5f);
       c.w.Frames(30);
       EXPECT_EQ(a->localPosition().x, 1);
       EXPECT_EQ(own->localScale(), vec3(3));
       EXPECT_EQ(c.log, Log_({"done"}));
     }},
    {"DestroyedTargetRemovedSilently",
     [](Ctx& c) {
       Transform* a = Obj("a");
       Transform* b = Obj("b");
       Transform* s = Obj("s");
       Transform* d = Obj("d");
       auto* sr = b->gameObject()->AddComponent<SpriteRenderer>();
       int updates = 0;
       Tween t = DOMoveX(a, 1, 1)
                     .OnUpdate([&updates] { ++updates; })
                     .OnComplete(c.Note("complete"))
                     .OnKill(c.Note("kill"));
       DOFade(sr, 0, 1).OnComplete(c.Note("fade complete"));
       Sequence seq = Tweens::Sequence();
       seq.Append(DOMoveX(s, 1, 1)).AppendCallback(c.Note("seq cb"));
       seq.OnComplete(c.Note("seq complete")).OnKill(c.Note("seq kill"));
       // The call has no object of its own; with a target it is dropped when that object is
       // destroyed. It would otherwise fire in frame 30, long after the destroy in frame 11.
       DelayedCall(0.5f, c.Note("owned call")).SetTarget(s->gameObject());
       // A callback earlier in the pass destroys the target of a later tween.
       DelayedCall(0.1f, [d] { DestroyImmediate(d->gameObject()); });
       DOMoveX(d, 1, 1).OnComplete(c.Note("d complete"));
       c.w.Frames(10);
       Destroy(a->gameObject());
       Destroy(b->gameObject());
       Destroy(s->gameObject());
       c.w.Frames(1);  // the destroys happen at the end of this frame
       // Ten frames plus the one in which Destroy was called: the object lives until the end of
       // that frame, so its tween is advanced once more.
       EXPECT_EQ(updates, 11);
       c.w.Frames(90);
       EXPECT_EQ(updates, 11);
       EXPECT_FALSE(t.IsActive());
       EXPECT_FALSE(seq.IsActive());
       // Nothing may be logged, not even OnKill, which an explicit Kill would call. The streamed
       // message is evaluated only on failure, so front() isn't called on an empty log.
       EXPECT_TRUE(c.log.empty()) << c.log.front();
       EXPECT_EQ(Tweens::Count(), 0);
       EXPECT_EQ(Log::Count(LogLevel::Exception), 0);
     }},
};

// GoogleTest finds this by argument lookup and prints the case name; without it a failing
// parameter would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TweenRules : public ::testing::TestWithParam<Case> {};

// A new World for each case keeps tweens, time scale changes and captured logs of one case from
// being carried into the next on purpose.
TEST_P(TweenRules, Hold) {
  engine::testing::World w;
  Ctx c{w, {}};
  GetParam().run(c);
}

// The generator turns the case name into part of the test name, so names in the table must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tweens, TweenRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// ---- beyond the table: guarded callbacks, changes during a pass, the frame step ----

TEST(Tweens, CallbacksAreGuarded) {
  engine::testing::World w;
  Transform* a = Obj("a");
  Transform* b = Obj("b");
  Log_ log;
  // The exception must stop neither the rest of this tween's ending, its OnKill, nor the tweens
  // that come after it in the pass. It is logged once, with the name of the callback.
  DOMoveX(a, 1, 0.5f).OnComplete([] { throw std::runtime_error("boom"); }).OnKill([&] {
    log.push_back("a kill");
  });
  DOMoveX(b, 1, 0.5f).OnComplete([&] { log.push_back("b complete"); });
  w.Frames(30);
  EXPECT_EQ(log, Log_({"a kill", "b complete"}));
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
  EXPECT_TRUE(Log::Contains("OnComplete"));
  EXPECT_EQ(a->position().x, 1);
}

TEST(Tweens, ChangesFromInsideCallbacks) {
  engine::testing::World w;
  Transform* a = Obj("a");
  Transform* b = Obj("b");
  Transform* n = Obj("n");
  Log_ log;
  // Both handles are declared before the first tween so that its callback can reach them by
  // reference; later gets its tween only afterwards, which also puts that tween after a's in the
  // pass.
  Tween later;
  Tween made;
  DOMoveX(a, 1, 0.5f).OnComplete([&] {
    later.Kill();
    made = DOMoveX(n, 1, 0.5f).OnStart([&] {
      log.push_back("made@" + std::to_string(Time::frameCount));
    });
  });
  later = DOMoveX(b, 1, 1).SetEase(Ease::Linear).OnKill([&] { log.push_back("later kill"); });
  Tween self = DOScale(n, 2.0f, 1);
  int selfUpdates = 0;
  self.OnUpdate([&] {
    // The counter passes 3 once, so the tween is killed a single time, from inside its own update
    // in frame 3, long before its 1 s is over.
    if (++selfUpdates == 3) self.Kill(true);
  });
  w.Frames(29);
  float bx = b->position().x;
  // In frame 30 a's tween completes and its callback both kills a tween further on in the pass and
  // adds a new one.
  w.Frames(1);
  EXPECT_EQ(b->position().x, bx);  // killed before its turn in the same pass
  EXPECT_TRUE(made.IsActive());
  EXPECT_EQ(made.Elapsed(), 0);  // made during the pass: starts in the next
  w.Frames(1);
  EXPECT_EQ(log, Log_({"later kill", "made@31"}));
  EXPECT_EQ(n->localScale(), vec3(2));  // completed from its own update, once
  EXPECT_FALSE(self.IsActive());
}

// Makes one tween in Update and one in LateUpdate of the same frame, so the frame in which each
// starts shows where between the two the tweens are advanced.
class TweenMaker : public Behaviour {
 public:
  Log_* log = nullptr;
  void Update() override {
    if (Time::frameCount == 1)
      DOMoveX(transform(), 1, 1).OnStart([l = log] {
        l->push_back("update-made@" + std::to_string(Time::frameCount));
      });
  }
  void LateUpdate() override {
    if (Time::frameCount == 1)
      DOMoveY(transform(), 1, 1).OnStart([l = log] {
        l->push_back("late-made@" + std::to_string(Time::frameCount));
      });
  }
};
ENGINE_COMPONENT(TweenMaker);

TEST(Tweens, AdvanceAfterUpdateBeforeLateUpdate) {
  engine::testing::World w;
  Log_ log;
  auto* m = GameObject::Create("m")->AddComponent<TweenMaker>();
  m->log = &log;
  w.Frames(2);
  // The tween made in Update is reached by the pass of its own frame. The one made in LateUpdate
  // has missed that pass and starts one frame later.
  EXPECT_EQ(log, Log_({"update-made@1", "late-made@2"}));
}

TEST(Tweens, KindsAndOptions) {
  engine::testing::World w;
  Transform* p = Obj("p", {10, 0, 0});
  Transform* a = Obj("a", vec3(0), p);
  Transform* r = Obj("r");
  Transform* s = Obj("s");
  auto* sr = s->gameObject()->AddComponent<SpriteRenderer>();
  float f = 0;
  vec2 v2(0);
  Color col = Color::black();
  // The end is in world space: under a parent at x = 10, world 12 is local 2, which the check on
  // localPosition expects.
  DOMove(a, {12, 1, 0}, 0.5f);
  DOLocalRotate(r, {0, 0, -30}, 0.25f);
  // Two tweens drive separate axes of one scale at the same time. Each must leave the other's axis
  // and z alone, hence (2, 3, 1).
  DOScaleX(s, 2, 0.5f);
  DOScaleY(s, 3, 0.5f);
  DOColor(sr, Color(1, 0, 0, 0.5f), 0.5f);
  Tween half = Tweens::To([&] { return f; }, [&](float x) { f = x; }, 1.0f, 1);
  Tweens::To([&] { return v2; }, [&](vec2 x) { v2 = x; }, vec2(2, 4), 0.5f);
  Tweens::To([&] { return col; }, [&](Color x) { col = x; }, Color::white(), 0.5f);
  w.Frames(30);
  // Half of the time with out-quad gives 1 - (1 - 0.5)^2 = 0.75; linear would give 0.5.
  EXPECT_NEAR(f, 0.75f, 1e-4);  // out-quad by default
  EXPECT_NEAR(glm::distance(a->localPosition(), vec3(2, 1, 0)), 0, 1e-5);
  EXPECT_EQ(s->localScale(), vec3(2, 3, 1));
  EXPECT_EQ(sr->color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(v2, vec2(2, 4));
  EXPECT_EQ(col, Color::white());
  // From -30 to +30 degrees the short way: through 0, not through 180.
  DOLocalRotate(r, {0, 0, 30}, 0.5f).SetEase(Ease::Linear);
  w.Frames(15);
  EXPECT_NEAR(glm::angle(r->localRotation()), 0, 1e-3);
  w.Frames(15);
  EXPECT_NEAR(r->localEulerAngles().z, 30, 1e-3);
  // Relative and incremental.
  Transform* q = Obj("q", {1, 0, 0});
  // Relative adds to the start: 1 + 2 = 3.
  DOMoveX(q, 2, 0.5f).SetRelative();
  Transform* k = Obj("k");
  // Each incremental loop begins where the last one ended, so three loops of 1 reach 3 in 0.75 s,
  // which is 45 frames.
  DOMoveY(k, 1, 0.25f).SetLoops(3, LoopType::Incremental);
  w.Frames(45);
  EXPECT_EQ(q->position().x, 3);
  EXPECT_NEAR(k->position().y, 3, 1e-5);
}

TEST(Tweens, UiKinds) {
  engine::testing::World w;
  GameObject* panel = GameObject::Create("panel");
  auto* rt = panel->UseTransform<RectTransform>();
  auto* group = panel->AddComponent<CanvasGroup>();
  auto* img = GameObject::Create("img", rt)->AddComponent<Image>();
  auto* txt = GameObject::Create("txt", rt)->AddComponent<Text>();
  auto* slider = GameObject::Create("slider", rt)->AddComponent<Slider>();
  std::vector<float> heard;
  // Counts the changes the tween makes through the slider: 0.25 s is 15 frames, and each must be
  // heard once.
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  const Color textColor = txt->color;
  group->alpha = 0;
  rt->SetAnchoredPosition({500, 0});
  DOFade(group, 1, 0.3f);
  DOAnchorPos(rt, {0, 0}, 0.3f);
  DOColor(img, Color(0, 1, 0, 0.5f), 0.3f);
  DOFade(txt, 0, 0.3f);
  // The loading bar fills while the game is paused for an ad.
  Time::timeScale = 0;
  DOValue(slider, 1, 0.25f).SetUpdate(true).SetEase(Ease::Linear);
  w.Frames(15);
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(heard.size(), 15u);
  EXPECT_EQ(group->alpha, 0);  // scaled time stands still
  Time::timeScale = 1;
  // 18 frames are the full 0.3 s. The four scaled tweens begin from their start now, since the
  // paused frames gave them no time.
  w.Frames(18);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_EQ(rt->anchoredPosition(), vec2(0, 0));
  EXPECT_EQ(img->color, Color(0, 1, 0, 0.5f));
  // A fade changes alpha alone, so the text keeps the colour channels it had before.
  EXPECT_EQ(txt->color, Color(textColor.r, textColor.g, textColor.b, 0));
  // X and Y are animated together by two tweens; if either wrote the whole vector from its own
  // start, the other's axis would be lost.
  DOAnchorPosY(rt, 40, 0.1f);
  DOAnchorPosX(rt, -20, 0.1f);
  w.Frames(6);
  EXPECT_EQ(rt->anchoredPosition(), vec2(-20, 40));
  // Each kind's target is its component.
  DOFade(group, 0, 1);
  DOValue(slider, 0, 1);
  EXPECT_EQ(DOKill(group), 1);
  EXPECT_EQ(DOKill(slider), 1);
}

// The dressing room's pop-in, a fade-in and a tool turning back to its rest rotation.
TEST(Tweens, FromAndRotationsToAStoredRotation) {
  engine::testing::World w;
  Transform* icon = Obj("icon");
  icon->SetLocalScale(vec3(0.9f));
  // From(0) swaps the roles: 0 is the start and the 0.9 given to DOScale stays the end. Halfway,
  // after 6 of 12 frames, the scale is 0.45.
  Tween pop = DOScale(icon, 0.9f, 0.2f).From(0).SetEase(Ease::Linear);
  EXPECT_EQ(icon->localScale(), vec3(0));  // at once, before the first frame
  w.Frames(6);
  EXPECT_NEAR(icon->localScale().x, 0.45f, 1e-4);
  w.Frames(6);
  EXPECT_EQ(icon->localScale(), vec3(0.9f));

  // From(): the given end is the start, where it stands is the end.
  auto* sr = Obj("star")->gameObject()->AddComponent<SpriteRenderer>();
  DOFade(sr, 0, 0.1f).From();
  EXPECT_EQ(sr->color.a, 0);
  w.Frames(6);
  EXPECT_EQ(sr->color.a, 1);
  Transform* m = Obj("m", {1, 2, 0});
  DOMove(m, {5, 5, 0}, 0.1f).From().SetRelative();  // relative is ignored by From
  EXPECT_EQ(m->position(), vec3(5, 5, 0));
  w.Frames(6);
  EXPECT_EQ(m->position(), vec3(1, 2, 0));

  // Only fresh tweens of a value of that kind.
  Log::ClearCaptured();
  Tween done = DOMoveX(m, 3, 0.1f);
  w.Frames(1);
  // Refused with a warning, as the tween has already played a frame. The colour given to a
  // position tween is the second warning; the empty handle adds none.
  done.From(0);
  Tween().From();  // an empty handle ignores it, as every call
  DOMove(m, {0, 0, 0}, 1).From(Color::white());
  EXPECT_EQ(Log::Count(LogLevel::Warning), 2);
  DOKill(m);

  // Rest rotation kept as a quaternion; the wobble goes back to it the short way.
  Transform* rag = Obj("rag");
  rag->SetLocalEulerAngles({0, 0, 350});
  const quat rest = rag->localRotation();
  rag->SetLocalEulerAngles({0, 0, 20});
  // From 20 to 350 degrees is 30 degrees through 0, so halfway is 5. The long way round would pass
  // 185.
  DOLocalRotateQuaternion(rag, rest, 0.2f).SetEase(Ease::Linear);
  w.Frames(6);
  EXPECT_NEAR(rag->localEulerAngles().z, 5, 1e-2);  // through 0, not round by 180
  w.Frames(6);
  EXPECT_NEAR(glm::angle(glm::inverse(rest) * rag->localRotation()), 0, 1e-3);
  Transform* p = Obj("p");
  p->SetLocalEulerAngles({0, 0, 90});
  Transform* c = Obj("c", vec3(0), p);
  // The parent is turned by 90, so a world identity needs a local turn of -90, read back as 270.
  DORotateQuaternion(c, quat(1, 0, 0, 0), 0.1f);
  w.Frames(6);
  EXPECT_NEAR(c->localEulerAngles().z, 270, 1e-2);  // the world rotation is the identity
  // A null object gives an empty handle, which tests as false.
  EXPECT_FALSE(DOLocalRotateQuaternion(nullptr, rest, 1));

  // Given another target (its owner), a kind still moves its own object and dies with either.
  Transform* owner = Obj("owner");
  Transform* box = Obj("box");
  auto* group = Obj("panel")->gameObject()->AddComponent<CanvasGroup>();
  DOMoveX(box, 2, 0.1f).SetTarget(owner);
  DOFade(group, 0, 0.1f).SetTarget(owner);
  w.Frames(6);
  EXPECT_EQ(box->position().x, 2);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(owner->position().x, 0);
  // The owner is destroyed before this tween gets a frame, so box stays at 2 even though box
  // itself is alive.
  DOMoveX(box, 5, 1).SetTarget(owner);
  DestroyImmediate(owner->gameObject());
  w.Frames(30);
  EXPECT_EQ(box->position().x, 2);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST(Tweens, PunchSwingsAndComesBack) {
  engine::testing::World w;
  Transform* t = Obj("t");
  Transform* soft = Obj("soft");
  DOPunchScale(t, {1.2f, 1.2f, 1}, 3, 3, 0.3f).SetEase(Ease::Linear);
  DOPunchPosition(soft, {1, 0, 0}, 1, 4, 0).SetEase(Ease::Linear);
  // Each extreme starts at the rest value, so it moves only if the punch really goes past it.
  float hi = 1, lo = 1, softLo = 0;
  // 180 frames are the 3 s of the longer punch. The peaks lie inside the run, so the extremes are
  // sampled in each frame.
  for (int i = 0; i < 180; ++i) {
    w.Frames(1);
    hi = std::max(hi, t->localScale().x);
    lo = std::min(lo, t->localScale().x);
    softLo = std::min(softLo, soft->localPosition().x);
  }
  EXPECT_GT(hi, 1.9f);
  // The scale starts at 1 and the punch is 1.2, so the swing may not go above 2.2. The lower limit
  // is 1 - 0.3 * 1.2 = 0.64.
  EXPECT_LE(hi, 2.2f);
  EXPECT_LT(lo, 0.9f);       // swings back past the start...
  EXPECT_GE(lo, 1 - 0.36f);  // ...by at most elasticity × punch
  EXPECT_EQ(softLo, 0);      // elasticity 0: never past the start
  EXPECT_EQ(t->localScale(), vec3(1));
  EXPECT_EQ(soft->localPosition(), vec3(0));
}

TEST(Tweens, SequenceRefusesWhatItCannotPlay) {
  engine::testing::World w;
  Transform* a = Obj("a");
  Tween running = DOMoveX(a, 1, 1);
  Sequence s = Tweens::Sequence();
  w.Frames(1);
  s.Append(DOMoveY(a, 1, 1));  // the sequence has started
  Sequence fresh = Tweens::Sequence();
  fresh.Append(running);  // the tween has started
  fresh.Append(fresh);    // itself
  // One error for each refused Append. A refused tween adds no length, so fresh is still 0 s long.
  EXPECT_EQ(Log::Count(LogLevel::Error), 3);
  EXPECT_EQ(fresh.Duration(), 0);
}

TEST(Tweens, EngineResetDropsEverything) {
  // Declared outside both worlds, because callbacks hold it by reference and it must outlive them.
  Log_ log;
  {
    engine::testing::World w;
    DOMoveX(Obj("a"), 1, 1).OnKill([&] { log.push_back("kill"); });
    DelayedCall(0.1f, [&] { log.push_back("call"); });
    // A delayed call counts as a tween.
    EXPECT_EQ(Tweens::Count(), 2);
  }
  engine::testing::World w;
  EXPECT_EQ(Tweens::Count(), 0);
  // 0.5 s is well past the 0.1 s call, so one left over from the first world would show up in the
  // log. The reset doesn't call OnKill either.
  w.Frames(30);
  EXPECT_TRUE(log.empty());
}

}  // namespace
