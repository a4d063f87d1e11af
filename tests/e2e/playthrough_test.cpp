// The whole game as a child plays it over many days: a fresh install through the splash,
// consent, character selection and the house, every chore opened from its spot and won through
// the pointer driver, room by room in the house's order, to the finished house and its offer to
// start again. The end-of-level screen after each chore (continue, now and then the rewarded
// video), the gifts, the rate dialog and one visit to the dressing room come on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/ads_toast.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "foundation/data_manager.h"
#include "foundation/data_manager_base.h"
#include "foundation/dressing_data.h"
#include "foundation/file_data.h"
#include "foundation/player_data.h"
#include "house/c_player_level_done.h"
#include "house/dessing_panel.h"
#include "house/dialog_manager.h"
#include "house/dialogs.h"
#include "house/dressing_item_view.h"
#include "house/main_panel.h"
#include "house/panel_manager.h"
#include "house/room_manager.h"
#include "house/select_character.h"
#include "services/splash/build_list.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using engine::testing::World;

namespace {

enum class Consent { Given, Declined };

// What the run did, to check the totals the game keeps against.
struct Tally {
  int wins = 0;
  int videos = 0;      // rewarded videos watched on the end-of-level screen
  int starsSpent = 0;  // in the dressing room
  int gifts = 0;
  int rateDialogs = 0;
  int winsAtRateDialog = 0;
  int dressingVisits = 0;
  int rooms = 0;  // room completions seen
};

bool EndOfTheGameShown() {
  return PanelManager::instance && PanelManager::instance->endGamePanel &&
         PanelManager::instance->endGamePanel->activeSelf();
}

class Playthrough {
 public:
  explicit Playthrough(Consent consent) : consent_(consent) {}

  World w{screens_test::Portrait()};
  ChorePlay play{w};
  Tally tally;
  int picks = 0;  // times the pick screen waited for the child

  // The splash with the scripted services, the pick screen, the house; true once it takes taps.
  bool Start() {
    Script();
    SceneManager::SetBuildList(startup::BuildList());
    SceneManager::LoadScene(0);
    SelectCharacter* select = nullptr;
    const bool picked = w.WaitUntil(
        [&] {
          select = FindObjectOfType<SelectCharacter>();
          return house_play::Interactive() || (select && select->pandaBtn &&
                                               select->pandaBtn->gameObject()->activeInHierarchy());
        },
        90);
    if (!picked) return false;
    // A first start waits for the child's pick; a later one picks what was picked before.
    w.Advance(0.5f);
    select = FindObjectOfType<SelectCharacter>();
    if (select && select->pandaBtn->gameObject()->activeInHierarchy()) {
      ++picks;
      house_play::TapUI(w, select->pandaBtn.get());
    }
    // The splash's overlay goes last, after the opening ad's try; it takes the taps until then.
    return w.WaitUntil(
        [] {
          return house_play::Interactive() && !(AdsToast::instance && AdsToast::instance->content &&
                                                AdsToast::instance->content->activeInHierarchy());
        },
        30);
  }

  // A quit and a new start of the process: the same data folder, the splash again.
  bool Restart() {
    w.Restart();
    return Start();
  }

  // Every chore of the room opened from its spot and won, the reward screen passed, then the
  // room's completion and whatever the house offers on the way.
  void PlayRoom(RoomId room) {
    SCOPED_TRACE(ToString(room));
    ASSERT_TRUE(house_play::Interactive());
    ASSERT_NO_FATAL_FAILURE(AnswerTheHouse());  // a new start may offer a gift at once
    ASSERT_TRUE(house_play::GoToRoom(w, room));
    ASSERT_NO_FATAL_FAILURE(AnswerTheHouse());  // the end of a scroll may offer a gift
    const int completionsBefore = Completions();
    for (int k = 1; k <= 4; ++k) {
      const auto level = static_cast<E_Level>(static_cast<int>(room) * 4 + k);
      SCOPED_TRACE(ToString(level));
      const chore_wins::Win* win = chore_wins::Find(level);
      ASSERT_NE(win, nullptr) << "no win registered";
      ASSERT_TRUE(house_play::OpenFromSpot(w, level));
      ASSERT_TRUE((*win)(w));
      ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::IsDoneLevel(level); }, 5));
      ++tally.wins;
      ASSERT_NO_FATAL_FAILURE(PassEndScreen());
      ASSERT_NO_FATAL_FAILURE(AnswerTheHouse());
      EXPECT_TRUE(house_play::Spot(level)->_clean);
    }
    ASSERT_TRUE(w.WaitUntil([&] { return Completions() > completionsBefore; }, 20));
    ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
    ASSERT_NO_FATAL_FAILURE(AnswerTheHouse());
    EXPECT_EQ(Completions(), completionsBefore + 1);
    ++tally.rooms;
  }

  bool AdsMayBeAsked() const { return consent_ == Consent::Given; }

  static int Completions() {
    int n = 0;
    for (const auto& line : Log::Captured())
      if (line.text.rfind("doneeeeeee 2:", 0) == 0) ++n;
    return n;
  }

  Consent consent_;

  void Script() {
    const Consent consent = consent_;
    sdk::Script::Edit([consent](sdk::ScriptData& s) {
      s.firebase.remote["FTUE_CharacterSelect"] = "true";
      // The consent form is asked for; the child's parent answers it.
      s.ump.updates = {{.status = sdk::ump::ConsentStatus::Required}};
      s.ump.forms = {{.status = consent == Consent::Given ? sdk::ump::ConsentStatus::Obtained
                                                          : sdk::ump::ConsentStatus::Required}};
    });
    // Rewarded videos watched to the end.
    screens_test::ScriptRewards(std::vector<bool>(40, true));
  }

  // The end-of-level screen: its interstitial (when ads may show) closes by itself; continue,
  // or every fifth win the rewarded video; back in the house.
  void PassEndScreen() {
    C_PlayerLevelDone* screen = C_PlayerLevelDone::mc_thic.get();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(w.WaitUntil([&] { return screen->completePanel->gameObject()->activeSelf(); }, 6));
    ASSERT_TRUE(w.WaitUntil([] { return Time::timeScale != 0; }, 15));
    ASSERT_TRUE(w.WaitUntil([&] { return screen->continueBtn->gameObject()->activeSelf(); }, 6));
    w.Advance(0.4f);  // the label has faded in
    const bool video = AdsMayBeAsked() && tally.wins % 5 == 0;
    const int stars = PlayerData::StarAmount();
    if (video) {
      house_play::TapUI(w, screen->rewardBtn.get());
      ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::StarAmount() == stars + 10; }, 8));
      ++tally.videos;
    } else {
      house_play::TapUI(w, screen->continueBtn.get());
    }
    ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 20));
  }

  // What the house shows on the way back: the gift (the first one opens the dressing room, where
  // the child also buys something with stars), the rate dialog.
  void AnswerTheHouse() {
    w.Advance(1.5f);                  // the house's offers come after the cover has gone
    if (EndOfTheGameShown()) return;  // it lies over everything: the finale answers it
    if (GameObject* rate = DialogManager::instance->rateDialog.get(); rate->activeSelf()) {
      ++tally.rateDialogs;
      tally.winsAtRateDialog = tally.wins;
      house_play::TapUI(w, rate->GetComponent<RateDialog>()->fiveBtn.get());
      ASSERT_TRUE(w.WaitUntil([&] { return !rate->activeSelf(); }, 5));
    }
    ReceiveGiftDialog* gift = DialogManager::instance->receiveGiftDialog.get();
    if (gift->gameObject()->activeSelf()) {
      ++tally.gifts;
      if (tally.dressingVisits == 0) {
        house_play::TapUI(w, gift->okBtn.get());
        ASSERT_NO_FATAL_FAILURE(VisitTheDressingRoom());
      } else {
        ASSERT_TRUE(w.WaitUntil(
            [&] {
              return gift->closeBtn->gameObject()->activeSelf() && gift->closeBtn->interactable;
            },
            5));
        house_play::TapUI(w, gift->closeBtn.get());
      }
      ASSERT_TRUE(w.WaitUntil([&] { return !gift->gameObject()->activeSelf(); }, 5));
    }
    ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 10));
  }

  // The dressing room, opened by the gift: the cheapest affordable locked item bought with
  // stars, then back to the house.
  void VisitTheDressingRoom() {
    ASSERT_TRUE(w.WaitUntil([] { return DessingPanel::instance.get() != nullptr; }, 3));
    ++tally.dressingVisits;
    w.Advance(1);
    DessingPanel* panel = DessingPanel::instance.get();
    DressingItemView* buy = nullptr;
    for (auto& tab : panel->dessingTabs) {
      house_play::TapUI(w, tab->button.get());
      w.Advance(0.5f);
      for (auto& v : panel->dressingItemViews)
        if (v && v->gameObject()->activeInHierarchy() && v->starBtn &&
            v->starBtn->gameObject()->activeInHierarchy() && v->starBtn->interactable &&
            !v->data->Unlocked() && v->data->starPrice > 0 &&
            v->data->starPrice <= PlayerData::StarAmount())
          if (!buy || v->data->starPrice < buy->data->starPrice) buy = v.get();
      if (buy) break;
    }
    ASSERT_NE(buy, nullptr) << "nothing affordable in the dressing room";
    const int stars = PlayerData::StarAmount();
    const auto item = buy->data;
    house_play::TapUI(w, buy->starBtn.get());
    ASSERT_TRUE(w.WaitUntil([&] { return item->Unlocked(); }, 3));
    tally.starsSpent += stars - PlayerData::StarAmount();
    EXPECT_EQ(stars - PlayerData::StarAmount(), item->starPrice);
    house_play::TapUI(w, panel->backBtn.get());
    ASSERT_TRUE(w.WaitUntil([] { return !DessingPanel::instance; }, 3));
  }
};

// Ad requests made while the consent service did not allow them.
int AdRequestsWithoutConsent() {
  int n = 0;
  for (const auto& c : sdk::Recorder::Calls())
    if (c.consentAllowed.has_value() && !*c.consentAllowed) ++n;
  return n;
}

int AdRequests() {
  int n = 0;
  for (const auto& c : sdk::Recorder::Calls())
    if (c.consentAllowed.has_value()) ++n;
  return n;
}

// The rooms from the bottom of the house up.
std::vector<RoomId> HouseOrder() {
  std::vector<RoomId> order;
  for (int i = 1; RoomManager::instance && RoomManager::instance->GetRoom(i); ++i)
    order.push_back(RoomManager::instance->GetRoom(i)->roomId);
  return order;
}

// The finished house: every chore won and every room completed once, the totals as the game
// counts them, the save file read back. Finishing the last room clears the others so that play
// can go on (only the last stays stored as finished) and offers to start again; answered "no",
// the restart button stays on the main panel; "yes" starts the whole house over.
void ExpectTheFinishedHouse(Playthrough& p, bool startAgain) {
  EXPECT_EQ(p.tally.rooms, kRoomCount);
  EXPECT_TRUE(PlayerData::IsDoneGame());
  const RoomId last = HouseOrder().back();
  EXPECT_EQ(PlayerData::DoneRoomCnt(), 1);
  EXPECT_EQ(PlayerData::DoneRoomIds(), std::vector<RoomId>{last});
  for (int l = 1; l <= 36; ++l) {
    const auto level = static_cast<E_Level>(l);
    const bool inLast = RoomOfLevel(level) == last;
    EXPECT_EQ(PlayerData::IsDoneLevel(level), inLast) << l;
    EXPECT_EQ(house_play::Spot(level)->_clean, inLast) << l;
  }
  // The stars: two per chore (one at the walk-in, one for continue), ten more for each video
  // watched instead of continue, less what was bought.
  EXPECT_EQ(PlayerData::StarAmount(),
            2 * (p.tally.wins - p.tally.videos) + 11 * p.tally.videos - p.tally.starsSpent);
  EXPECT_EQ(p.tally.wins, 36);
  EXPECT_EQ(PlayerData::WinGameCount(), 36);
  EXPECT_EQ(p.tally.rateDialogs, 1);
  EXPECT_EQ(p.tally.winsAtRateDialog, 4);
  EXPECT_EQ(p.tally.dressingVisits, 1);
  // What the save file holds is what the game holds, and it reads back.
  DataManager::Save();
  p.w.Frames(2);
  std::optional<GameData> saved = FileData::Load(DataManagerBase::SAVEFILE);
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(*saved == *DataManager::GameData());

  ASSERT_TRUE(p.w.WaitUntil(EndOfTheGameShown, 10));
  ASSERT_TRUE(p.play.Shot("playthrough_end.png"));
  auto* panel = PanelManager::instance->endGamePanel->GetComponent<EndGamePanel>();
  if (!startAgain) {
    house_play::TapUI(p.w, panel->noBtn.get());
    ASSERT_TRUE(p.w.WaitUntil(
        [] { return MainPanel::instance->restartBtn->gameObject()->activeInHierarchy(); }, 3));
    ASSERT_NO_FATAL_FAILURE(p.AnswerTheHouse());  // the last gift, if one came with the end
    EXPECT_EQ(p.tally.gifts, p.tally.wins / 3);   // one after every third chore
    return;
  }
  const int stars = PlayerData::StarAmount();
  house_play::TapUI(p.w, panel->yesBtn.get());
  p.w.Frames(2);
  ASSERT_TRUE(p.w.WaitUntil(house_play::Interactive, 30));
  ASSERT_NO_FATAL_FAILURE(p.AnswerTheHouse());
  for (int l = 1; l <= 36; ++l) {
    EXPECT_FALSE(PlayerData::IsDoneLevel(static_cast<E_Level>(l))) << l;
    EXPECT_FALSE(house_play::Spot(static_cast<E_Level>(l))->_clean) << l;
  }
  EXPECT_EQ(PlayerData::DoneRoomCnt(), 0);
  EXPECT_FALSE(PlayerData::IsDoneGame());
  EXPECT_EQ(PlayerData::StarAmount(), stars);  // what was earned stays
}

// The whole game in one run of the process, or with a quit and a new start after every room.
void PlayTheHouse(Playthrough& p, bool restartBetweenRooms, bool startAgain = false) {
  ASSERT_TRUE(p.Start());
  if (restartBetweenRooms) {
    // A house that carries across starts: the shipped configuration clears the progress at
    // every start; the saved configuration turns that off.
    DataManager::GameConfig()->restartOnOpenGame = false;
    DataManager::Save();
  }
  int played = 0;
  for (RoomId room : HouseOrder()) {
    ASSERT_NO_FATAL_FAILURE(p.PlayRoom(room));
    ++played;
    if (restartBetweenRooms && played < kRoomCount) {
      const int rooms = PlayerData::DoneRoomCnt();
      const int stars = PlayerData::StarAmount();
      ASSERT_TRUE(p.Restart());
      EXPECT_EQ(PlayerData::DoneRoomCnt(), rooms);
      EXPECT_EQ(PlayerData::StarAmount(), stars);
      EXPECT_TRUE(house_play::Spot(static_cast<E_Level>(static_cast<int>(room) * 4 + 1))->_clean);
    }
  }
  EXPECT_EQ(played, kRoomCount);
  EXPECT_EQ(p.picks, 1);  // the pick screen came on the first start only
  EXPECT_EQ(DressingData::CharacterAnimName(), "Panda");
  ASSERT_NO_FATAL_FAILURE(ExpectTheFinishedHouse(p, startAgain));
}

TEST(Playthrough, AFreshInstallToTheFinishedHouse) {
  const auto wallStart = std::chrono::steady_clock::now();
  Playthrough p(Consent::Given);
  ASSERT_NO_FATAL_FAILURE(PlayTheHouse(p, false));
  EXPECT_GT(AdRequests(), 0);
  EXPECT_EQ(AdRequestsWithoutConsent(), 0) << sdk::Recorder::Dump();
  EXPECT_EQ(ChorePlay::Errors(), 0);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("playthrough_36: %.2f s (simulated %.0f s)\n", wall, p.w.simulatedSeconds());
}

TEST(Playthrough, QuitAndStartedAgainBetweenRooms) {
  Playthrough p(Consent::Given);
  ASSERT_NO_FATAL_FAILURE(PlayTheHouse(p, true));
  EXPECT_EQ(AdRequestsWithoutConsent(), 0) << sdk::Recorder::Dump();
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(Playthrough, ConsentDeclinedNoAdIsAskedForAndTheGameIsWhole) {
  Playthrough p(Consent::Declined);
  ASSERT_NO_FATAL_FAILURE(PlayTheHouse(p, false, true));
  EXPECT_EQ(AdRequests(), 0) << sdk::Recorder::Dump();
  // The ad network says once, as an error, why it does not start; nothing else goes wrong.
  int errors = 0;
  for (const auto& l : Log::Captured())
    if (l.level >= LogLevel::Error &&
        l.text.find("CanRequestAds: FALSE --> NOT INIT") == std::string::npos)
      ADD_FAILURE() << l.text, ++errors;
  EXPECT_EQ(errors, 0);
}

}  // namespace
