// The skeletal-animation stand-in: complete events per loop with the animation's name, queued
// animations, skins found, combined and set, slots back to the setup pose, the light motion
// the renderer draws, the data file's errors, and the world and UI components.
#include "engine/render/skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/skeleton_graphic.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// The order of the slots is the order of the pose's parts. Only the body has a setup picture, so a
// figure without a skin shows one part, and the other slots stay out of the pose until a skin
// fills them. The tests' times are worked out from the durations below, so changing one means
// changing those too.
constexpr const char* kPanda = R"({
  "format": "tidyhouse-asset", "type": "SkeletonData",
  "size": [1, 1.2],
  "slots": ["body", {"name": "shirt", "offset": [0, 0.35], "scale": 0.6},
            {"name": "glasses", "offset": [0, 0.8], "scale": 0.4},
            {"name": "hat", "offset": [0, 1.05], "scale": 0.5, "rotation": -8}],
  "setup": {"body": "emoji:🐻"},
  "skins": [
    {"name": "Skin/Panda", "attachments": {"body": "emoji:🐼"}},
    {"name": "Skin/Shiba", "attachments": {"body": "emoji:🐕"}},
    {"name": "Equipment/Top/12", "attachments": {"hat": "emoji:🎩"}},
    {"name": "Equipment/Top/13", "attachments": {"hat": "emoji:👑"}},
    {"name": "Equipment/Mid/3", "attachments": {"glasses": "emoji:👓"}},
    {"name": "Equipment/Cloth/5", "attachments": {"shirt": "emoji:👕"}}
  ],
  "animations": [
    {"name": "L_Idle", "duration": 0.5, "motion": "bob"},
    {"name": "L_Happy", "duration": 0.4, "motion": "jump"},
    {"name": "C_Char", "duration": 0.3, "motion": "wave"},
    {"name": "L_Like", "duration": 1.0, "motion": "sway"},
    {"name": "Still", "duration": 1.0}
  ]
})";

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary and closes at the end of the statement, so the whole text is on disk
  // before a Load that follows.
  std::ofstream(path, std::ios::binary) << text;
}

// A world with one panda in it, ready to play. The Complete handler points back at this object, so
// it must not be copied or moved.
struct SkelWorld {
  // Declared first because root below is built from its data directory.
  engine::testing::World w;
  std::string root = w.dataDir() + "/res";
  SkeletonAnimation* anim;
  std::vector<std::string> events;  // what the Complete handlers saw, in order

  SkelWorld() {
    Write(root + "/Character/panda_skeleton.json", kPanda);
    Resources::SetRoots({root});
    GameObject* g = GameObject::Create("Panda");
    g->SetActive(false);  // the asset is in place before Awake, as a layout would have it
    anim = g->AddComponent<SkeletonAnimation>();
    anim->skeletonDataAsset = Resources::Load<SkeletonData>("Character/panda_skeleton");
    g->SetActive(true);
    // Subscribed after activation, when the state exists, and before any test adds a handler of
    // its own. Only the name is kept, so the list does not depend on how long an entry lives.
    anim->state()->Complete += [this](TrackEntry* e) { events.push_back(e->animationName()); };
  }
  AnimationState* state() { return anim->state(); }
  // Gives "" for an empty track, so tests can compare names without a null check.
  std::string Current(int track = 0) {
    auto e = state()->GetCurrent(track);
    return e ? e->animationName() : "";
  }
  // Lists what would be drawn as "slot=picture", in slot order; a slot without a picture has no
  // line.
  std::vector<std::string> Pictures() {
    std::vector<std::string> out;
    for (auto& p : anim->CurrentPose()) out.push_back(p.slot + "=" + p.picture);
    return out;
  }
};

TEST(Skeleton, CompleteFiresAtEachLoopEndWithTheAnimationsName) {
  SkelWorld sw;
  auto idle = sw.state()->SetAnimation(0, "L_Idle", true);
  ASSERT_TRUE(idle);
  std::vector<std::string> order;
  idle->Complete += [&](TrackEntry* e) { order.push_back("entry " + e->animationName()); };
  sw.state()->Complete += [&](TrackEntry* e) { order.push_back("state " + e->animationName()); };
  // Just short of the first loop end at 0.5 s.
  sw.w.Advance(0.48f);
  EXPECT_TRUE(sw.events.empty());
  sw.w.Advance(1.1f);  // 1.58 s: three loops ended
  EXPECT_EQ(sw.events, (std::vector<std::string>(3, "L_Idle")));
  EXPECT_EQ(order[0], "entry L_Idle");  // the entry hears it before the state
  EXPECT_EQ(order[1], "state L_Idle");

  sw.events.clear();
  // The idle loop is 0.08 s into its fourth round when it is replaced, and that unfinished round
  // fires nothing.
  auto happy = sw.state()->SetAnimation(0, "L_Happy", false);
  sw.w.Advance(2);
  EXPECT_EQ(sw.events, (std::vector<std::string>{"L_Happy"}));  // once, then it holds its end
  EXPECT_TRUE(happy->isComplete());
  EXPECT_EQ(sw.Current(), "L_Happy");

  // Scaled time, times the component's own scale.
  sw.events.clear();
  // The two scales multiply: 0.5 × 2 = 1, so the loop again ends at 0.5 s, after the 0.48 s step
  // and before 0.53 s. With the global scale at 0 the component's 2 makes no difference and time
  // stands still.
  sw.state()->SetAnimation(0, "L_Idle", true);
  Time::timeScale = 0.5f;
  sw.anim->timeScale = 2;
  sw.w.Advance(0.48f);
  EXPECT_TRUE(sw.events.empty());
  sw.w.Advance(0.05f);
  EXPECT_EQ(sw.events.size(), 1u);
  Time::timeScale = 0;
  sw.w.Advance(3);
  EXPECT_EQ(sw.events.size(), 1u);
}

TEST(Skeleton, AddAnimationQueuesBehindTheTracksLastEntry) {
  struct Step {
    // Counted from the step before, not from the start of the case.
    float seconds;
    const char* current;
  };
  struct Case {
    const char* what;
    std::function<void(AnimationState*)> setup;
    std::vector<Step> steps;
    std::vector<std::string> completes;  // by the last step
  } cases[] = {
      {"after a one-shot",
       [](AnimationState* s) {
         // The one-shot ends at 0.4 s and idle takes over. The checks fall at 0.3, 0.5 and 1.0 s,
         // and idle's first loop ends at 0.9 s, so each name completes once.
         s->SetAnimation(0, "L_Happy", false);
         s->AddAnimation(0, "L_Idle", true, 0);
       },
       {{0.3f, "L_Happy"}, {0.2f, "L_Idle"}, {0.5f, "L_Idle"}},
       {"L_Happy", "L_Idle"}},
      {"at the end of the current loop",
       [](AnimationState* s) {
         // With a delay of 0 behind a loop, the next entry waits for the running round to end at
         // 0.5 s rather than cutting in. It then ends at 0.8 s and is still current at 0.85 s.
         s->SetAnimation(0, "L_Idle", true);
         s->AddAnimation(0, "C_Char", false, 0);
       },
       {{0.45f, "L_Idle"}, {0.1f, "C_Char"}, {0.3f, "C_Char"}},
       {"L_Idle", "C_Char"}},
      {"a positive delay counts from the previous start",
       [](AnimationState* s) {
         // The 0.25 s delay cuts the 1 s loop short, so it never completes, and the 0.4 s one-shot
         // is still running at the last check, 0.3 s.
         s->SetAnimation(0, "L_Like", true);
         s->AddAnimation(0, "L_Happy", false, 0.25f);
       },
       {{0.2f, "L_Like"}, {0.1f, "L_Happy"}},
       {}},
      {"chained one-shots",
       [](AnimationState* s) {
         // Each delay of 0 counts from the end of the entry queued before it: the starts are 0,
         // 0.3 and 0.7 s. At the last check, 0.75 s, idle has not finished a loop.
         s->SetAnimation(0, "C_Char", false);
         s->AddAnimation(0, "L_Happy", false, 0);
         s->AddAnimation(0, "L_Idle", true, 0);
       },
       {{0.25f, "C_Char"}, {0.1f, "L_Happy"}, {0.4f, "L_Idle"}},
       {"C_Char", "L_Happy"}},
      {"an empty track waits the delay",
       [](AnimationState* s) { s->AddAnimation(0, "L_Happy", false, 0.3f); },
       {{0.2f, "L_Happy"}, {0.55f, "L_Happy"}},
       {"L_Happy"}},
      {"SetAnimation drops the queue",
       [](AnimationState* s) {
         // The replaced one-shot would have ended at 0.4 s and handed over to idle. At 0.6 s
         // neither has happened, so both the entry and its queue are gone.
         s->SetAnimation(0, "L_Happy", false);
         s->AddAnimation(0, "L_Idle", true, 0);
         s->SetAnimation(0, "L_Like", true);
       },
       {{0.6f, "L_Like"}},
       {}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so no track, queue or event carries over.
    SkelWorld sw;
    c.setup(sw.state());
    for (const Step& s : c.steps) {
      sw.w.Advance(s.seconds);
      EXPECT_EQ(sw.Current(), s.current) << c.what << " after " << s.seconds;
    }
    EXPECT_EQ(sw.events, c.completes) << c.what;
  }

  SkelWorld sw;  // a delayed entry has not started: it is not complete until its time runs
  // Track 1 is empty, so the entry is the track's current one at once while it waits. At 0.2 s of
  // its 0.3 s it still has a delay and its own clock stands at 0.
  auto late = sw.state()->AddAnimation(1, "L_Happy", false, 0.3f);
  sw.w.Advance(0.2f);
  EXPECT_GT(late->delay(), 0);
  EXPECT_EQ(late->trackTime(), 0);
  // Both ways of clearing are tried on entries that have not completed. Neither may fire a late
  // Complete in the two seconds that follow.
  sw.state()->ClearTrack(1);
  sw.state()->SetAnimation(0, "L_Idle", true);
  sw.state()->ClearTracks();
  sw.w.Advance(2);
  EXPECT_TRUE(sw.events.empty());
  EXPECT_EQ(sw.Current(), "");
}

TEST(Skeleton, HandlersMaySetAnimationsAndAreRemovedByToken) {
  SkelWorld sw;
  // The game's pattern: the joy animation three times, then the idle loop.
  int happy = 0;
  // The += yields the token that -= takes further down; the handler itself cannot be compared, so
  // the token is the only way to remove it.
  int token = sw.state()->Complete += [&](TrackEntry* e) {
    // The handler hears the whole state, idle loops included, so without this test those would be
    // counted as well.
    if (e->animationName() != "L_Happy") return;
    // Replaces the very entry whose event is being handled. The counts 1 and 2 start the joy again
    // and 3 starts idle, so the three rounds of 0.4 s end at 1.2 s, just before the check at 1.3
    // s.
    if (++happy < 3)
      sw.state()->SetAnimation(0, "L_Happy", false);
    else
      sw.state()->SetAnimation(0, "L_Idle", true);
  };
  // The exception must stay inside the event: if it got out, the Advance below would throw and end
  // the test.
  sw.state()->Complete += [](TrackEntry*) { throw std::runtime_error("listener broke"); };
  sw.state()->SetAnimation(0, "L_Happy", false);
  sw.w.Advance(1.3f);
  EXPECT_EQ(happy, 3);
  EXPECT_EQ(sw.Current(), "L_Idle");
  EXPECT_TRUE(Log::Contains("listener broke"));  // logged, and the others still ran

  sw.state()->Complete -= token;
  sw.state()->SetAnimation(0, "L_Happy", false);
  // Long enough for the 0.4 s animation to complete, so an unchanged count shows that the handler
  // is gone.
  sw.w.Advance(0.5f);
  EXPECT_EQ(happy, 3);

  // Unknown names: one error naming it, no entry.
  Log::ClearCaptured();
  EXPECT_EQ(sw.state()->SetAnimation(0, "Dance", true), nullptr);
  EXPECT_EQ(sw.state()->AddAnimation(0, "Dance", true, 0), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 2);
  EXPECT_TRUE(Log::Contains("no animation \"Dance\""));
  // A refused name leaves the track alone: the finished one-shot is still current.
  EXPECT_EQ(sw.Current(), "L_Happy");
}

TEST(Skeleton, SkinsCombineAndSlotsReturnToTheSetupPose) {
  SkelWorld sw;
  Skeleton* sk = sw.anim->skeleton();
  EXPECT_EQ(sw.Pictures(), (std::vector<std::string>{"body=emoji:🐻"}));  // the base picture

  // Built the way the game dresses its character.
  auto dress = [&](std::vector<std::string> skins) {
    auto combined = std::make_shared<Skin>("character-combined");
    // Skins go in by order, so a later one overwrites the slots it shares with an earlier one. A
    // name that isn't found, such as Skin/None below, is skipped.
    for (auto& name : skins)
      if (auto s = sk->data()->FindSkin(name)) combined->AddSkin(*s);
    // The skin is set before the reset because the reset fills the slots from the skin being worn.
    // The other way round, the second outfit would still show the shirt and glasses of the first.
    sk->SetSkin(combined);
    sk->SetSlotsToSetupPose();
  };
  dress({"Skin/Panda", "Equipment/Top/12", "Equipment/Mid/3", "Equipment/Cloth/5", "Skin/None"});
  EXPECT_EQ(sk->skin()->name(), "character-combined");
  // The hat's skin was added before the glasses and the shirt, yet it comes last: the pose follows
  // the slot list, not the order of the skins.
  EXPECT_EQ(sw.Pictures(), (std::vector<std::string>{"body=emoji:🐼", "shirt=emoji:👕",
                                                     "glasses=emoji:👓", "hat=emoji:🎩"}));
  dress({"Skin/Shiba", "Equipment/Top/12", "Equipment/Top/13"});  // a later skin wins its slot
  EXPECT_EQ(sw.Pictures(), (std::vector<std::string>{"body=emoji:🐕", "hat=emoji:👑"}));

  // Setting a skin only changes the slots it covers; the reset clears what is left over.
  ASSERT_TRUE(sk->SetSkin("Skin/Panda"));
  EXPECT_EQ(sw.Pictures(), (std::vector<std::string>{"body=emoji:🐼", "hat=emoji:👑"}));
  // The hat is in neither this skin nor the setup, so the reset empties it; the body has a picture
  // in both and the skin's wins.
  sk->SetSlotsToSetupPose();
  EXPECT_EQ(sw.Pictures(), (std::vector<std::string>{"body=emoji:🐼"}));
  EXPECT_EQ(*sk->SlotPicture("body"), "emoji:🐼");
  // A null pointer means that there is no such slot.
  EXPECT_EQ(sk->SlotPicture("tail"), nullptr);

  EXPECT_EQ(sk->FindSkin("Equipment/Top/99"), nullptr);
  EXPECT_FALSE(sk->SetSkin("Equipment/Top/99"));
  EXPECT_TRUE(Log::Contains("no skin \"Equipment/Top/99\""));
  // A skin that isn't found is refused and logged, and the one already worn stays on.
  EXPECT_EQ(sk->skin()->name(), "Skin/Panda");

  Skin copy("copy");  // CopySkin takes the other's pictures as they are
  copy.CopySkin(*sk->data()->FindSkin("Equipment/Mid/3"));
  EXPECT_EQ(*copy.GetAttachment("glasses"), "emoji:👓");

  // The initial skin is worn from the start.
  sw.anim->initialSkinName = "Skin/Shiba";
  sw.anim->Initialize(true);
  EXPECT_EQ(sw.Pictures(), (std::vector<std::string>{"body=emoji:🐕"}));
}

// A bowl like the toilet's: each state shows other pictures in the same slots.
constexpr const char* kBowl = R"({
  "format": "tidyhouse-asset", "type": "SkeletonData",
  "slots": ["bowl", "water", "dirt", {"name": "shine", "offset": [0.3, 0.8]}],
  "setup": {"bowl": "emoji:🚽", "water": "shape:ellipse fill=#8FD3F4"},
  "skins": [{"name": "Gold", "attachments": {"bowl": "emoji:🏆"}}],
  "animations": [
    {"name": "1 Dirty", "duration": 1, "slots": {"dirt": [[0, "emoji:💩"]], "water": [[0, "shape:ellipse fill=#8B6B3E"]]}},
    {"name": "2 Fill", "duration": 1,
     "slots": {"dirt": [[0, "emoji:💩"], [0.5, null]],
               "water": [[0, "shape:ellipse fill=#8B6B3E"], [0.25, "shape:ellipse fill=#3F7FD9"], [0.75, true]]}},
    {"name": "5 Clean", "duration": 0.5,
     "slots": {"shine": [{"time": 0.2, "picture": "emoji:✨", "offset": [-0.3, 0.9], "rotation": 20}]}},
    {"name": "Hide", "duration": 1, "slots": {"bowl": [[0, false]], "water": [[0.5, null]]}}
  ]
})";

TEST(Skeleton, AnimationsKeySlotPicturesAndVisibility) {
  engine::testing::World w;
  const std::string root = w.dataDir() + "/res";
  Write(root + "/Bathroom/bowl.json", kBowl);
  Resources::SetRoots({root});
  // Here the component joins an active object before it has its data, unlike in SkelWorld, so it
  // has to be initialized by hand once the asset is set.
  auto* anim = GameObject::Create("Bowl")->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = Resources::Load<SkeletonData>("Bathroom/bowl");
  anim->Initialize(true);
  ASSERT_TRUE(anim->valid());
  auto shown = [&] {
    std::vector<std::string> out;
    for (auto& p : anim->CurrentPose()) out.push_back(p.slot + "=" + p.picture);
    return out;
  };
  const std::string bowl = "bowl=emoji:🚽", clear = "water=shape:ellipse fill=#8FD3F4",
                    brown = "water=shape:ellipse fill=#8B6B3E", dirt = "dirt=emoji:💩";
  EXPECT_EQ(shown(), (std::vector<std::string>{bowl, clear}));  // no animation: the setup

  // A key at time 0 shows at once, before any frame has run. The bowl is not keyed and keeps its
  // setup picture.
  anim->state()->SetAnimation(0, "1 Dirty", true);
  EXPECT_EQ(shown(), (std::vector<std::string>{bowl, brown, dirt}));

  // Keys step at their times and a finished animation holds its last ones.
  anim->state()->SetAnimation(0, "2 Fill", false);
  // These times count from the start of the animation; the loop below turns them into steps.
  struct At {
    float seconds;
    std::vector<std::string> pictures;
  } steps[] = {{0.1f, {bowl, brown, dirt}},
               {0.3f, {bowl, "water=shape:ellipse fill=#3F7FD9", dirt}},
               {0.6f, {bowl, "water=shape:ellipse fill=#3F7FD9"}},
               {0.8f, {bowl, clear}},
               {2.0f, {bowl, clear}}};
  // The time already run: advancing by the difference gives 0.1, 0.2, 0.3, 0.2 and 1.2 s. The
  // checks see water change at 0.25 s, dirt vanish at 0.5 s, and water return to its own picture
  // at 0.75 s and keep it past the end at 1 s.
  float t = 0;
  for (const At& s : steps) {
    w.Advance(s.seconds - t);
    t = s.seconds;
    EXPECT_EQ(shown(), s.pictures) << s.seconds;
  }

  // A key of true shows the slot's own picture: the skin's when it has one.
  anim->skeleton()->SetSkin("Gold");
  anim->state()->SetAnimation(0, "Hide", false);
  // The bowl is hidden from time 0, whichever skin it wears. Water has no key until 0.5 s and
  // shows its setup picture until then.
  EXPECT_EQ(shown(), (std::vector<std::string>{clear}));
  w.Advance(0.55f);
  EXPECT_TRUE(shown().empty());
  anim->state()->SetAnimation(0, "5 Clean", false);  // keys don't outlive their animation
  // With the bowl no longer hidden, the skin's picture appears. The shine has no picture of its
  // own and its key starts at 0.2 s, so it is not listed yet.
  EXPECT_EQ(shown(), (std::vector<std::string>{"bowl=emoji:🏆", clear}));

  // A key may move its slot while it holds; before its first key the slot is the skeleton's.
  w.Advance(0.3f);
  // At 0.3 s the key is active. Dirt is empty and left out, which makes shine the third part, and
  // the key's offset replaces the slot's (0.3, 0.8) instead of adding to it.
  auto pose = anim->CurrentPose();
  ASSERT_EQ(pose.size(), 3u);
  EXPECT_EQ(pose[2].picture, "emoji:✨");
  EXPECT_EQ(pose[2].offset, vec2(-0.3f, 0.9f));
  EXPECT_EQ(pose[2].rotation, 20);

  // The highest track that keys a slot wins it; slots it leaves alone show the lower track's.
  anim->state()->SetAnimation(0, "1 Dirty", true);
  // The upper track's bowl key holds from time 0 and hides the bowl, although the lower track
  // leaves that slot alone.
  anim->state()->SetAnimation(1, "Hide", true);
  EXPECT_EQ(shown(), (std::vector<std::string>{brown, dirt}));  // water keyed from 0.5 s only
  w.Advance(0.6f);
  // At 0.6 s the upper track's water key has been reached and hides the lower track's brown water.
  // Dirt is keyed only below, so it stays.
  EXPECT_EQ(shown(), (std::vector<std::string>{dirt}));
  anim->state()->ClearTrack(1);
  // Clearing the upper track gives its slots back at once, without a frame in between.
  EXPECT_EQ(shown(), (std::vector<std::string>{"bowl=emoji:🏆", brown, dirt}));
}

TEST(Skeleton, EachMotionMovesTheFigureAndComesBackEveryLoop) {
  struct Case {
    const char* animation;
    // The duration in the data times 60, such as 0.4 s × 60 = 24; it has to change along with the
    // data.
    int frames;  // one loop at 60 frames a second
    bool moves;
  } cases[] = {{"L_Idle", 30, true},
               {"L_Happy", 24, true},
               {"C_Char", 18, true},
               {"L_Like", 60, true},
               {"Still", 60, false}};
  for (const Case& c : cases) {
    SkelWorld sw;
    // The hat gives the pose a second part, at index 1, which the comparisons below follow.
    sw.anim->skeleton()->SetSkin("Equipment/Top/12");
    sw.state()->SetAnimation(0, c.animation, true);
    auto start = sw.anim->CurrentPose();
    ASSERT_EQ(start.size(), 2u);
    // About an eighth of the loop, such as 30 / 8 = 3 frames. At the half-way point a swing could
    // be passing through its start and look still.
    const int part = std::max(1, c.frames / 8);
    sw.w.Frames(part);
    auto moved = sw.anim->CurrentPose();
    // A motion may shift, turn or scale the part, so a change in one of them is enough. The
    // comparison is exact, so the animation without a motion has to leave all three untouched.
    const bool differs = moved[1].offset != start[1].offset ||
                         moved[1].rotation != start[1].rotation || moved[1].scale != start[1].scale;
    EXPECT_EQ(differs, c.moves) << c.animation;
    for (auto& p : moved) {  // light: the hat stays near the head
      // Measured from where each slot rests: the hat at (0, 1.05) turned by -8 degrees, the body
      // at the origin without a turn.
      EXPECT_LT(glm::length(p.offset - (p.slot == "hat" ? vec2(0, 1.05f) : vec2(0))), 0.35f)
          << c.animation;
      EXPECT_LT(std::abs(p.rotation - (p.slot == "hat" ? -8.0f : 0.0f)), 15.0f) << c.animation;
    }
    // With the frames already run this makes exactly one loop, such as 3 + 27 = 30. The tolerances
    // below allow for the rounding of summed frame times.
    sw.w.Frames(c.frames - part);  // a whole loop: back where it began
    auto again = sw.anim->CurrentPose();
    EXPECT_NEAR(again[1].offset.y, start[1].offset.y, 0.02f) << c.animation;
    EXPECT_NEAR(again[1].rotation, start[1].rotation, 1.0f) << c.animation;
  }
  SkelWorld sw;  // still pose: the slots as the file places them
  auto pose = sw.anim->CurrentPose();
  ASSERT_EQ(pose.size(), 1u);
  EXPECT_EQ(pose[0].offset, vec2(0));
  EXPECT_EQ(pose[0].scale, vec2(1));
}

TEST(Skeleton, BadFilesAndMissingAssetsAreReportedOnce) {
  engine::testing::World w;
  const std::string root = w.dataDir() + "/res";
  Resources::SetRoots({root});
  struct Case {
    const char* body;
    const char* says;
  } cases[] = {
      {R"("slots": ["body"], "skins": [{"name": "Skin/A", "attachments": {"tail": "emoji:🐒"}}])",
       "skins[0]: no slot \"tail\""},
      {R"("slots": ["body"], "animations": [{"name": "L_Idle", "duration": 1, "motion": "spin"}])",
       "animations[0]: expected a motion"},
      {R"("slots": ["body"], "animations": [{"name": "A", "duration": 1}, {"name": "A", "duration": 2}])",
       "animation \"A\" is listed twice"},
      {R"("slots": ["body"], "animations": [{"name": "A", "duration": -1}])", "0 or more seconds"},
      {R"("slots": [], "animations": [])", "slot names"},
      {R"("slots": ["body"], "bones": [])", "unknown key \"bones\""},
      {R"("slots": ["body"], "animations": [{"name": "A", "duration": 1, "slots": {"tail": [[0, null]]}}])",
       "animations[0].slots.tail: no slot \"tail\""},
      {R"("slots": ["body"], "animations": [{"name": "A", "duration": 1, "slots": {"body": [[1.5, null]]}}])",
       "lie in the animation"},
      {R"("slots": ["body"], "animations": [{"name": "A", "duration": 1, "slots": {"body": [[0.5, null], [0.5, true]]}}])",
       "body[1]: key times must increase"},
      {R"("slots": ["body"], "animations": [{"name": "A", "duration": 1, "slots": {"body": [[0, 3]]}}])",
       "a key shows a picture name"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case has a file name of its own, so the check for that name in the log cannot be met by
    // another case's message.
    const std::string name = "Bad/s" + std::to_string(i++);
    // A case holds only the keys that differ; the opening brace, the format and the type are put
    // before it and the closing brace after it.
    Write(root + "/" + name + ".json",
          std::string(R"({"format": "tidyhouse-asset", "type": "SkeletonData", )") + c.body + "}");
    Log::ClearCaptured();
    EXPECT_EQ(Resources::Load<SkeletonData>(name), nullptr) << c.body;
    // The log is cleared just before the load, so this is the count for one file: the fault must
    // not be reported again by an outer level.
    EXPECT_EQ(Log::Count(LogLevel::Error), 1) << c.body;
    EXPECT_TRUE(Log::Contains(c.says)) << c.says;
    EXPECT_TRUE(Log::Contains(name + ".json")) << c.says;
  }

  // No data: one error, and the component is an empty figure, not a crash.
  Log::ClearCaptured();
  auto* empty = GameObject::Create("Nobody")->AddComponent<SkeletonAnimation>();
  EXPECT_EQ(empty->state(), nullptr);
  EXPECT_EQ(empty->skeleton(), nullptr);
  EXPECT_TRUE(empty->CurrentPose().empty());
  // Three more frames, to see that the missing data is not reported again on each update.
  w.Frames(3);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains("Nobody"));

  // A layout naming a skeleton that is not there fails with the file and the field.
  const char* text = R"({"format": "tidyhouse-layout", "name": "Kid", "components": [
      {"type": "SkeletonAnimation", "skeletonDataAsset": "Character/nobody"}]})";
  try {
    // Unlike a plain Load, which logs and returns null, a broken reference in a layout throws. If
    // nothing is thrown, the next statement fails the test.
    Loader::BuildLayout(Loader::ParseDocument(text, "kid.json", kLayoutFormat), "kid.json",
                        nullptr);
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("kid.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("skeletonDataAsset"), std::string::npos) << e.what();
  }
}

TEST(Skeleton, LayoutsBuildWorldAndUiSkeletonsThatPlayOnTheirOwn) {
  // Used for its data file and resource root; its own panda plays no part in the checks.
  SkelWorld sw;
  const char* text = R"({"format": "tidyhouse-layout", "name": "Room", "components": [
      {"type": "SkeletonAnimation", "skeletonDataAsset": "Character/panda_skeleton",
       "initialSkinName": "Skin/Panda", "animationName": "L_Idle", "loop": true}],
    "children": [{"name": "Picker", "components": [
      {"type": "SkeletonGraphic", "skeletonDataAsset": "Character/panda_skeleton",
       "animationName": "C_Char", "loop": false, "raycastTarget": false}]}]})";
  GameObject* g = Loader::BuildLayout(Loader::ParseDocument(text, "room.json", kLayoutFormat),
                                      "room.json", nullptr);
  // Nothing below starts the two animations named in the layout: they are current as soon as the
  // objects are active.
  Loader::Activate({g});
  auto* world = g->GetComponent<SkeletonAnimation>();
  auto* ui = g->transform()->Find("Picker")->gameObject()->GetComponent<SkeletonGraphic>();
  ASSERT_TRUE(world && ui);
  EXPECT_TRUE(world->valid());
  EXPECT_EQ(world->state()->GetCurrent(0)->animationName(), "L_Idle");
  EXPECT_EQ(*world->skeleton()->SlotPicture("body"), "emoji:🐼");
  EXPECT_FALSE(ui->raycastTarget);

  std::vector<std::string> uiEvents;
  // Subscribed before any time passes, so the 0.3 s one-shot cannot complete unheard.
  ui->state()->Complete += [&](TrackEntry* e) { uiEvents.push_back(e->animationName()); };
  // A copy has a state of its own.
  GameObject* copy = Instantiate(g);
  auto* twin = copy->GetComponent<SkeletonAnimation>();
  EXPECT_NE(twin->state(), world->state());
  twin->state()->SetAnimation(0, "L_Like", true);
  // Long enough for the UI figure's one-shot to finish once, while the copy's 1 s loop is still
  // running. The original keeps its idle, so the animation set on the copy did not reach it.
  sw.w.Advance(0.6f);
  EXPECT_EQ(uiEvents, (std::vector<std::string>{"C_Char"}));
  EXPECT_EQ(world->state()->GetCurrent(0)->animationName(), "L_Idle");
  EXPECT_EQ(twin->state()->GetCurrent(0)->animationName(), "L_Like");

  // The UI renderer fits the figure's box (1 × 1.2) into the rect, keeping its shape.
  ui->rectTransform()->SetSizeDelta(vec2(300, 240));
  // The smaller of the two ratios wins: 300 / 1 = 300 across and 240 / 1.2 = 200 up, so the height
  // limits the figure.
  EXPECT_FLOAT_EQ(ui->FitScale(), 200);
}

}  // namespace
