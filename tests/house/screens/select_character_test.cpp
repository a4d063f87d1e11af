// Character selection: the pick screen of a first start (a tap, or a pick after 20 s), the
// start without it, the hand-off to the game scene, and the progress rules of every start.
#include "house/select_character.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "foundation/data_manager.h"
#include "foundation/player_data.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using engine::testing::World;
using namespace screens_test;

namespace {

struct Start {
  World w{Portrait()};
  explicit Start(bool pickScreen, bool restartOnOpen = true) {
    SceneManager::SetBuildList({{"Start", [] {}}, "SelectCharacter", {"Game", [] {}}});
    GameObject* data = GameObject::Create("DataManager");
    data->AddComponent<DataManager>();
    DontDestroyOnLoad(data);
    w.Frames(1);
    DataManager::GameConfig()->SetFTUE_CharacterSelect(pickScreen);
    DataManager::GameConfig()->restartOnOpenGame = restartOnOpen;
  }
  // The start-up's step: selection alone, then the game scene on top.
  SelectCharacter* Open(bool withGame = true) {
    SceneManager::LoadScene(1, LoadSceneMode::Single);
    w.Frames(1);
    if (withGame) SceneManager::LoadScene(2, LoadSceneMode::Additive);
    return FindObjectOfType<SelectCharacter>();
  }
  bool SelectionLoaded() const {
    Scene* s = SceneManager::GetSceneByBuildIndex(1);
    return s && s->isLoaded;
  }
};

TEST(SelectCharacter, AFirstStartWithoutATouchPicksAfterTwentySeconds) {
  Start s(true);
  SelectCharacter* sel = s.Open();
  ASSERT_NE(sel, nullptr);
  s.w.Advance(19);
  EXPECT_TRUE(PlayerData::IsFirstChooseCharacter());
  EXPECT_TRUE(s.SelectionLoaded());
  EXPECT_TRUE(sel->bgAudioSource->isPlaying());
  s.w.Advance(1.5f);
  EXPECT_FALSE(PlayerData::IsFirstChooseCharacter());
  const std::string picked = DressingData::CharacterAnimName();
  EXPECT_TRUE(picked == "Rabbit" || picked == "Panda" || picked == "Shiba") << picked;
  ASSERT_TRUE(s.w.WaitUntil([&] { return !s.SelectionLoaded(); }, 3));  // after the cheer
}

TEST(SelectCharacter, ATapPicksOnceAndTheGameSceneIsAwaited) {
  Start s(true);
  SelectCharacter* sel = s.Open(false);
  sel->shibaBtn->Press();
  sel->pandaBtn->Press();  // a second tap changes nothing
  EXPECT_EQ(DressingData::CharacterAnimName(), "Shiba");
  EXPECT_EQ(sel->shiba->state()->GetCurrent(0)->animationName(), "L_Happy");
  s.w.Advance(0.5f);
  EXPECT_LT(sel->bgAudioSource->volume(), 0.6f);  // the music fades under the click
  s.w.Advance(25);  // the cheer is over and the 20 s timer ran out: still the shiba
  EXPECT_EQ(DressingData::CharacterAnimName(), "Shiba");
  EXPECT_TRUE(s.SelectionLoaded());  // no game scene yet: the hand-off waits
  SceneManager::LoadScene(2, LoadSceneMode::Additive);
  ASSERT_TRUE(s.w.WaitUntil([&] { return !s.SelectionLoaded(); }, 1));
}

TEST(SelectCharacter, WithoutThePickScreenAFirstStartGetsThePanda) {
  Start s(false);
  s.Open();
  s.w.Frames(3);
  EXPECT_EQ(DressingData::CharacterAnimName(), "Panda");
  EXPECT_FALSE(PlayerData::IsFirstChooseCharacter());
  EXPECT_FALSE(s.SelectionLoaded());
}

TEST(SelectCharacter, TheProgressRulesOfAStart) {
  struct Case {
    const char* name;
    bool restartOnOpen;
    bool allDone;
    std::string lastRoom;
    std::vector<int> doneAfter;  // levels still done
    int doneRooms;
  };
  std::vector<int> all;
  for (int i = 1; i <= 36; ++i) all.push_back(i);
  const Case cases[] = {
      {"restart on every start", true, true, "Kitchen", {}, 0},
      {"a finished house reopens with the last room clean",
       false,
       true,
       "kitchen",
       {1, 2, 3, 4},
       1},
      {"the rooftop room last", false, true, "Tum", {33, 34, 35, 36}, 1},
      {"a last room that names no room", false, true, "Attic", {}, 0},
      {"an unfinished house stays", false, false, "Room", {5, 6}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start s(false, c.restartOnOpen);
    if (c.allDone)
      for (int i : all) PlayerData::DoneLevel(static_cast<E_Level>(i));
    else
      for (int i : {5, 6}) PlayerData::DoneLevel(static_cast<E_Level>(i));
    PlayerData::SetDoneRoomCnt(c.allDone ? 9 : 2);
    PlayerData::SetLastPlayRoomID(c.lastRoom);
    PlayerData::SetMusic(false);
    s.Open();
    s.w.Frames(2);
    std::vector<int> done;
    for (int i : all)
      if (PlayerData::IsDoneLevel(static_cast<E_Level>(i))) done.push_back(i);
    EXPECT_EQ(done, c.doneAfter);
    EXPECT_EQ(PlayerData::DoneRoomCnt(), c.doneRooms);
    EXPECT_FALSE(PlayerData::Music());  // the switches survive every rule
  }
}

}  // namespace

namespace {
TEST(SelectCharacterPicture, TheThreeFriendsOnOffer) {
  Start s(true);
  s.Open(false);
  s.w.Advance(1);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(s.w, "select_character.png")));
}
}  // namespace
