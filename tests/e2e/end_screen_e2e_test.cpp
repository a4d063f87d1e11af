// The reward after a chore, played end to end through the pointer driver: the shoes chore won,
// the end-of-level screen with its events, stars and the interstitial through the ads facade,
// then each way home: continue, the rewarded video (watched, or closed early), and the wait.
#include <gtest/gtest.h>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/log.h"
#include "foundation/player_data.h"
#include "house/c_player_level_done.h"
#include "tests/e2e/chore_play.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using engine::testing::World;
using namespace screens_test;

namespace {

struct Game {
  World w{Portrait()};
  ChorePlay play{w};
  C_PlayerLevelDone* screen = nullptr;
  int returns = 0;

  explicit Game(const std::vector<bool>& rewards) {
    ScriptRewards(rewards);
    StartAds(w);
    screen = AddLayout("UI/LevelDone")->GetComponent<C_PlayerLevelDone>();
    C_PlayerLevelDone::returnWinLevel = [this](int, int) { ++returns; };
  }
  // The shoes chore opened and won by a child's hand; true once the screen is up.
  bool WinShoes() {
    screen->f_OffPlayer();  // the state change that opens a chore
    auto* m = play.Open<C_ShoesMananger>("shoes");
    if (!m) return false;
    auto ready = [&] {
      for (auto& s : m->c_shoesMover)
        if (!s->_activ) return false;
      return true;
    };
    if (!play.WaitFor(ready, 3)) return false;
    for (auto& ref : m->c_shoesMover) {
      C_ShoesMover* s = ref.get();
      play.Drag(s->transform()->position(),
                s->c_target->transform()->Find(s->gameObject()->name)->position());
      play.Wait(0.6f);
    }
    return play.WaitFor([&] { return screen->completePanel->gameObject()->activeSelf(); }, 3);
  }
  // A finger on a button of the overlay canvas (its world space is screen pixels).
  void TapButton(Button* b) {
    const vec3 p = b->transform()->position();
    w.PressScreen({p.x, p.y});
    w.Frames(1);
    w.Release();
    w.Frames(1);
  }
};

TEST(EndScreenE2E, ContinueGivesASecondStarAndGoesHome) {
  Game g({});
  ASSERT_TRUE(g.WinShoes());
  EXPECT_TRUE(ads_test::WasSent("completelevelofroom"));
  EXPECT_EQ(ads_test::Param(ads_test::LastSent("timeplaylevel"), "level"), "shoes");
  g.w.Advance(1.2f);  // the walk-in
  EXPECT_EQ(PlayerData::StarAmount(), 1);
  EXPECT_EQ(sdk::Recorder::Count("admob", "InterstitialAd.Show"), 1);
  g.w.WaitUntil([] { return engine::Time::timeScale != 0; }, 10);  // the interstitial closes
  ASSERT_TRUE(g.w.WaitUntil([&] { return g.screen->continueBtn->gameObject()->activeSelf(); }, 4));
  g.w.Advance(0.4f);  // its label has faded in
  ASSERT_TRUE(g.play.Shot("end_screen_shoes.png"));
  g.TapButton(g.screen->continueBtn.get());
  ASSERT_TRUE(g.w.WaitUntil([&] { return g.returns > 0; }, 5));
  EXPECT_EQ(PlayerData::StarAmount(), 2);
  g.w.Advance(10);
  EXPECT_EQ(g.returns, 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(EndScreenE2E, TheRewardedVideoPaysTenStarsOnlyWhenWatched) {
  Game g({false, true});
  ASSERT_TRUE(g.WinShoes());
  g.w.Advance(1.2f);
  g.w.WaitUntil([] { return engine::Time::timeScale != 0; }, 10);
  g.TapButton(g.screen->rewardBtn.get());  // closed early: nothing
  g.w.Advance(2);
  g.w.WaitUntil([] { return engine::Time::timeScale != 0; }, 10);
  EXPECT_EQ(PlayerData::StarAmount(), 1);
  EXPECT_EQ(g.returns, 0);
  g.TapButton(g.screen->rewardBtn.get());  // watched to the end
  ASSERT_TRUE(g.w.WaitUntil([] { return PlayerData::StarAmount() == 11; }, 5));
  ASSERT_TRUE(g.w.WaitUntil([&] { return g.returns > 0; }, 5));
  g.w.Advance(10);
  EXPECT_EQ(g.returns, 1);
  EXPECT_EQ(PlayerData::StarAmount(), 11);
}

TEST(EndScreenE2E, WithoutATouchItGoesHomeAfterNineSeconds) {
  Game g({});
  ASSERT_TRUE(g.WinShoes());
  const double shown = g.w.simulatedSeconds();
  ASSERT_TRUE(g.w.WaitUntil([&] { return g.returns > 0; }, 15));
  EXPECT_NEAR(g.w.simulatedSeconds() - shown, 10, 1.5);  // the walk-in, then 9 s of real time
  EXPECT_EQ(PlayerData::StarAmount(), 1);
}

}  // namespace
