// The reward after a chore, played from the house through the pointer driver: the shoes chore
// opened from its spot and won, the end-of-level screen with its events, stars and the
// interstitial through the ads facade (scripted stand-ins), then each way home: continue, the
// rewarded video (closed early, then watched), and the wait.
#include <gtest/gtest.h>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "foundation/data_manager.h"
#include "foundation/player_data.h"
#include "house/c_player.h"
#include "house/c_player_level_done.h"
#include "house/dessing_panel.h"
#include "house/dev_level.h"
#include "house/dialog_manager.h"
#include "house/dialogs.h"
#include "house/main_panel.h"
#include "house/room_manager.h"
#include "house/select_character.h"
#include "services/splash/build_list.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/house_play.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using engine::testing::World;
using namespace screens_test;

namespace {

struct Game {
  World w{Portrait()};
  ChorePlay play{w};

  explicit Game(const std::vector<bool>& rewards) {
    engine::SceneManager::SetBuildList(startup::BuildList());
    ScriptRewards(rewards);
    StartAds(w, false);
    DataManager::GameConfig()->FTUE_Room = "Room";
  }
  C_PlayerLevelDone* Screen() const { return C_PlayerLevelDone::mc_thic.get(); }
  // The house booted, the shoes chore opened from its spot and won by a child's hand; true
  // once the end screen is up.
  bool WinShoesFromTheHouse() {
    if (!house_play::BootHouse(w) || !house_play::OpenFromSpot(w, E_Level::shoes)) return false;
    Level* level = house_play::OpenLevel(E_Level::shoes);
    auto* m = level ? dynamic_cast<C_ShoesMananger*>(level->mananger.get()) : nullptr;
    if (!m || !Screen()) return false;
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
    return play.WaitFor([&] { return Screen()->completePanel->gameObject()->activeSelf(); }, 3);
  }
  void AdClosed() {
    w.WaitUntil([] { return Time::timeScale != 0; }, 10);
  }
  bool BackInTheHouse(float timeout) { return w.WaitUntil(house_play::Interactive, timeout); }
};

TEST(EndScreenE2E, ContinueGivesASecondStarAndGoesHome) {
  Game g({});
  ASSERT_TRUE(g.WinShoesFromTheHouse());
  EXPECT_EQ(ads_test::Param(ads_test::LastSent("completelevelofroom"), "room"), "room");
  EXPECT_EQ(ads_test::Param(ads_test::LastSent("timeplaylevel"), "level"), "shoes");
  g.w.Advance(1.2f);  // the walk-in
  EXPECT_EQ(PlayerData::StarAmount(), 1);
  EXPECT_EQ(sdk::Recorder::Count("admob", "InterstitialAd.Show"), 1);
  g.AdClosed();
  ASSERT_TRUE(
      g.w.WaitUntil([&] { return g.Screen()->continueBtn->gameObject()->activeSelf(); }, 4));
  g.w.Advance(0.4f);  // its label has faded in
  ASSERT_TRUE(g.play.Shot("end_screen_shoes.png"));
  house_play::TapUI(g.w, g.Screen()->continueBtn.get());
  ASSERT_TRUE(g.BackInTheHouse(8));
  EXPECT_EQ(PlayerData::StarAmount(), 2);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_FALSE(g.Screen()->completePanel->gameObject()->activeSelf());
  EXPECT_FALSE(AdsManager::IsShowMrecRequest);
  g.w.Advance(10);  // no second return
  EXPECT_TRUE(house_play::Interactive());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(EndScreenE2E, TheRewardedVideoPaysTenStarsOnlyWhenWatched) {
  Game g({false, true});
  ASSERT_TRUE(g.WinShoesFromTheHouse());
  g.w.Advance(1.2f);
  g.AdClosed();
  house_play::TapUI(g.w, g.Screen()->rewardBtn.get());  // closed early: nothing
  g.w.Advance(2);
  g.AdClosed();
  EXPECT_EQ(PlayerData::StarAmount(), 1);
  EXPECT_TRUE(g.Screen()->completePanel->gameObject()->activeSelf());
  house_play::TapUI(g.w, g.Screen()->rewardBtn.get());  // watched to the end
  ASSERT_TRUE(g.w.WaitUntil([] { return PlayerData::StarAmount() == 11; }, 5));
  ASSERT_TRUE(g.BackInTheHouse(8));
  g.w.Advance(10);
  EXPECT_EQ(PlayerData::StarAmount(), 11);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(EndScreenE2E, WithoutATouchItGoesHomeAfterNineSeconds) {
  Game g({});
  ASSERT_TRUE(g.WinShoesFromTheHouse());
  const double shown = g.w.simulatedSeconds();
  g.w.Advance(9.5f);
  EXPECT_FALSE(house_play::Interactive());
  ASSERT_TRUE(g.BackInTheHouse(5));
  EXPECT_LT(g.w.simulatedSeconds() - shown, 14);
  EXPECT_EQ(PlayerData::StarAmount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Back in the house after the third chore, the fourth win and the tenth star: the gift box of
// the room opens by itself and its dialog shows the item, the rate dialog asks, the dressing
// room's button pulses; OK on the gift opens the dressing room with the item worn, and the
// house character wears it once the room is left.
TEST(HouseAfterAWin, TheGiftTheRateDialogAndTheStarHint) {
  Game g({});
  PlayerData::SetMiniGameCount(2);
  PlayerData::SetWinGameCount(3);
  PlayerData::SetStarAmount(8);
  ASSERT_TRUE(g.WinShoesFromTheHouse());
  g.w.Advance(1.2f);
  g.AdClosed();
  ASSERT_TRUE(
      g.w.WaitUntil([&] { return g.Screen()->continueBtn->gameObject()->activeSelf(); }, 4));
  g.w.Advance(0.4f);
  house_play::TapUI(g.w, g.Screen()->continueBtn.get());
  ASSERT_TRUE(g.BackInTheHouse(8));
  EXPECT_EQ(PlayerData::StarAmount(), 10);

  ReceiveGiftDialog* gift = DialogManager::instance->receiveGiftDialog.get();
  ASSERT_TRUE(g.w.WaitUntil([&] { return gift->gameObject()->activeSelf(); }, 4));
  ASSERT_NE(gift->gifted(), nullptr);
  EXPECT_EQ(gift->icon->sprite(), gift->gifted()->icon);
  EXPECT_EQ(PlayerData::MiniGameCount(), 0);
  EXPECT_TRUE(DialogManager::instance->rateDialog->activeSelf());
  EXPECT_TRUE(PlayerData::IsRated());
  EXPECT_GT(MainPanel::instance->chooseCharacterBtn->transform()->localScale().x, 1.01f);
  ASSERT_TRUE(g.play.Shot("house_gift_dialog.png"));

  DialogManager::instance->rateDialog->SetActive(false);  // "later" is not a button: closed
  house_play::TapUI(g.w, gift->okBtn.get());
  ASSERT_TRUE(g.w.WaitUntil([] { return DessingPanel::instance.get() != nullptr; }, 2));
  const auto item = gift->gifted();
  EXPECT_TRUE(item->Picked());
  EXPECT_EQ(DessingPanel::instance->curTab->dessingType, item->dessingType);
  g.w.Advance(1);
  ASSERT_TRUE(g.play.Shot("house_dressing_room.png"));
  house_play::TapUI(g.w, DessingPanel::instance->backBtn.get());
  ASSERT_TRUE(g.w.WaitUntil([] { return !DessingPanel::instance; }, 2));
  // The first gift of an install is a shirt: the room's character and the end screen's wear it.
  ASSERT_EQ(item->dessingType, DessingType::Shirt);
  Room* room = RoomManager::instance->GetRoom("Room");
  ASSERT_TRUE(room && room->player && room->player->anim);
  const std::string* shirt = room->player->anim->skeleton()->SlotPicture("shirt");
  ASSERT_NE(shirt, nullptr);
  EXPECT_FALSE(shirt->empty());
  EXPECT_EQ(*g.Screen()->anim->skeleton()->SlotPicture("shirt"), *shirt);
  g.w.Advance(0.5f);
  ASSERT_TRUE(g.play.Shot("house_main_panel.png"));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

}  // namespace

namespace {

// A first start with the pick screen, in the real scenes: the game scene below waits while the
// child chooses, the choice dresses the house's character, and selection goes.
TEST(CharacterSelectionE2E, TheHouseWaitsForThePickAndWearsIt) {
  World w(Portrait());
  engine::SceneManager::SetBuildList(startup::BuildList());
  DevLevel::LoadPlayerData();
  w.Frames(2);
  DataManager::GameConfig()->SetFTUE_CharacterSelect(true);
  DataManager::GameConfig()->FTUE_Room = "Kitchen";
  engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Single);
  w.Frames(1);
  engine::SceneManager::LoadScene(2, engine::LoadSceneMode::Additive);
  w.Advance(5);
  EXPECT_TRUE(engine::SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  EXPECT_FALSE(house_play::Interactive());
  auto* select = FindObjectOfType<SelectCharacter>();
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "select_character_game.png")));
  house_play::TapUI(w, select->shibaBtn.get());
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 15));
  EXPECT_FALSE(engine::SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  EXPECT_EQ(DressingData::CharacterAnimName(), "Shiba");
  Room* kitchen = RoomManager::instance->GetRoom("Kitchen");
  ASSERT_TRUE(kitchen && kitchen->player && kitchen->player->anim);
  EXPECT_EQ(*kitchen->player->anim->skeleton()->SlotPicture("head"), "emoji:🐕");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

}  // namespace
