// The end-of-level screen on its own: the walk-in, the stars of each way out (none, continue,
// a watched or an abandoned video), the one return to the house, the joy animation, the MREC,
// the analytics events and the routines that stop with the screen.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/level_ids.h"
#include "foundation/player_data.h"
#include "house/c_player_level_done.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using engine::testing::World;
using namespace screens_test;

namespace {

class Host : public Behaviour {};

struct EndScreen {
  World w{Portrait()};
  C_PlayerLevelDone* screen = nullptr;
  Host* chore = nullptr;
  std::vector<std::pair<int, int>> returns;
  std::vector<std::string> anims;

  explicit EndScreen(const std::vector<bool>& rewards = {}) {
    ScriptRewards(rewards);
    StartAds(w);
    AddCamera();
    GameObject* root = AddLayout("UI/LevelDone");
    screen = root->GetComponent<C_PlayerLevelDone>();
    chore = GameObject::Create("Chore")->AddComponent<Host>();
    C_PlayerLevelDone::returnWinLevel = [this](int r, int l) { returns.emplace_back(r, l); };
    C_PlayerLevelDone::roomNameSource = [] { return std::string("Room"); };
    w.Frames(2);
    screen->anim->state()->Complete.Add(
        [this](TrackEntry* e) { anims.push_back(e->animationName()); });
  }
  RoutineHandle Win() {
    return chore->StartRoutine(
        screen->IEActivAnimation(int(RoomId::Room), nullptr, int(E_Level::shoes)));
  }
  Button* Continue() const { return screen->continueBtn.get(); }
  Button* Reward() const { return screen->rewardBtn.get(); }
};

TEST(EndScreen, EachWayOutGivesItsStarsAndReturnsOnce) {
  struct Case {
    const char* name;
    bool pressContinue;
    std::vector<bool> video;  // rewarded shows taken, in order
    int stars;
    float returnAfter;  // seconds after the walk-in ends, or after the last stars came
  };
  const Case cases[] = {
      {"no button", false, {}, 1, 9},
      {"continue at 3 s", true, {}, 2, 3},
      {"video watched", false, {true}, 11, 3},
      {"video closed early, then the automatic return", false, {false}, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndScreen s(c.video);
    RoutineHandle run = s.Win();
    EXPECT_TRUE(s.w.WaitUntil([&] { return !run.running(); }, 2));  // the walk-in, ~1 s
    EXPECT_NEAR(C_PlayerLevelDone::mc_transform->localPosition().x, 0, 0.05f);
    EXPECT_EQ(PlayerData::StarAmount(), 1);
    const double opened = s.w.simulatedSeconds();
    if (c.pressContinue) {
      s.w.Advance(3.1f);
      ASSERT_TRUE(s.Continue()->gameObject()->activeInHierarchy());
      s.Continue()->Press();
    } else if (!c.video.empty()) {
      s.Reward()->Press();
    }
    double from = opened;
    if (c.stars > 1) {
      ASSERT_TRUE(s.w.WaitUntil([&] { return PlayerData::StarAmount() == c.stars; }, 5));
      from = s.w.simulatedSeconds();
    }
    ASSERT_TRUE(s.w.WaitUntil([&] { return !s.returns.empty(); }, 12));
    EXPECT_NEAR(s.w.simulatedSeconds() - from, c.returnAfter, 0.15);  // a video pauses time
    s.w.Advance(10);  // no second return, and nothing more given
    EXPECT_EQ(s.returns,
              (std::vector<std::pair<int, int>>{{int(RoomId::Room), int(E_Level::shoes)}}));
    EXPECT_EQ(PlayerData::StarAmount(), c.stars);
    EXPECT_EQ(s.screen->curStarTxt->text(), std::to_string(c.stars));
  }
}

TEST(EndScreen, AVideoWatchedAfterTheAutomaticReturnStillPaysOnce) {
  EndScreen s({true});
  s.Win();
  s.w.Advance(9.5f);  // the walk-in and most of the 9 s; the video plays over the return
  s.Reward()->Press();
  s.w.Advance(5);
  EXPECT_EQ(s.returns.size(), 1u);
  EXPECT_EQ(PlayerData::StarAmount(), 11);
}

TEST(EndScreen, TheJoyPlaysThreeTimesThenTheIdleLoops) {
  EndScreen s;
  s.Win();
  s.w.Advance(6);
  std::vector<std::string> happy;
  for (auto& a : s.anims)
    if (a == "L_Happy") happy.push_back(a);
  EXPECT_EQ(happy.size(), 3u);
  EXPECT_EQ(s.screen->anim->state()->GetCurrent(0)->animationName(), "L_Idle");
  EXPECT_TRUE(s.screen->anim->state()->GetCurrent(0)->loop);
}

TEST(EndScreen, TheMrecShowsOverThePanelAndGoesWithTheStars) {
  EndScreen s;
  s.Win();
  s.w.Advance(0.2f);
  EXPECT_FALSE(AdsManager::IsShowMrecRequest);
  s.w.Advance(0.2f);  // the panel's fade is over
  EXPECT_TRUE(AdsManager::IsShowMrecRequest);
  EXPECT_EQ(AdsManager::lastMrecPos, BannerPos::RightCenter);
  s.w.Advance(4);
  s.Continue()->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(AdsManager::IsShowMrecRequest);

  // Left by the automatic return, the screen's close takes the MREC away too.
  EndScreen t;
  t.Win();
  t.w.Advance(1);
  ASSERT_TRUE(AdsManager::IsShowMrecRequest);
  t.screen->f_OffPlayer();
  EXPECT_FALSE(AdsManager::IsShowMrecRequest);
}

TEST(EndScreen, EventsNameTheRoomAndTheLevelAndTheTimeSinceTheChoreOpened) {
  EndScreen s;
  s.screen->f_OffPlayer();  // the level controller's state change as the chore opens
  s.w.Advance(42.4f);
  s.Win();
  s.w.Frames(1);
  EXPECT_EQ(ads_test::Param(ads_test::LastSent("completelevelofroom"), "room"), "room");
  const auto* e = ads_test::LastSent("timeplaylevel");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ads_test::Param(e, "level"), "shoes");
  EXPECT_EQ(ads_test::Param(e, "time"), "42");
  EXPECT_TRUE(Log::Contains("time play:42"));
}

TEST(EndScreen, ClosingStopsEveryRoutineAndCancelsTheReturn) {
  EndScreen s;
  s.Win();
  s.w.Advance(1.5f);
  ASSERT_TRUE(s.screen->IsRoutineRunning("HintRewardBtn"));
  ASSERT_TRUE(s.screen->IsRoutineRunning("ShowButtons"));
  s.screen->f_OffPlayer();
  EXPECT_FALSE(s.screen->IsRoutineRunning("HintRewardBtn"));
  EXPECT_FALSE(s.screen->IsRoutineRunning("ShowButtons"));
  EXPECT_FALSE(s.screen->completePanel->gameObject()->activeSelf());
  EXPECT_NEAR(C_PlayerLevelDone::mc_transform->localPosition().x, -6, 1e-4f);
  s.w.Advance(10);
  EXPECT_TRUE(s.returns.empty());
  EXPECT_EQ(s.Reward()->transform()->localScale().x, 1);

  // Closed in the middle of the walk: the chore's routine ends, no star, no buttons.
  EndScreen t;
  RoutineHandle run = t.Win();
  t.w.Advance(0.4f);
  t.screen->f_OffPlayer();
  t.w.Frames(2);
  EXPECT_FALSE(run.running());
  EXPECT_EQ(PlayerData::StarAmount(), 0);
  EXPECT_FALSE(t.Reward()->gameObject()->activeSelf());
}

}  // namespace

namespace {
TEST(EndScreenPicture, TheCharacterStandsOverTheDarkenedPanel) {
  EndScreen s;
  s.Win();
  s.w.Advance(4.5f);  // walked in, buttons shown
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(s.w, "end_screen.png")));
  EXPECT_TRUE(s.Continue()->gameObject()->activeInHierarchy());
}
}  // namespace
