// The dressing room: pages of eight cells, the order of items, the video cells, buying with
// stars (never more than the balance, once per item), the video unlocks, the more-stars video,
// taking things off, the back button, and the character dressed in the room, in the house and
// on the end-of-level screen; pictures of every tab with an item worn.
#include <gtest/gtest.h>

#include "engine/render/skeleton.h"
#include "foundation/player_data.h"
#include "house/c_player_level_done.h"
#include "house/dessing_panel.h"
#include "house/spine_util.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using namespace screens_test;

namespace {

DessingPanel* Panel() { return DessingPanel::instance.get(); }
DressingItemView* Cell(int k) { return Panel()->dressingItemViews.at(k).get(); }
bool Showing(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
DessingTab* Tab(DessingType t) {
  for (auto& tab : Panel()->dessingTabs)
    if (tab->dessingType == t) return tab.get();
  return nullptr;
}
const std::string Worn(Skeleton* s, const char* slot) {
  const std::string* p = s ? s->SlotPicture(slot) : nullptr;
  return p ? *p : "";
}
std::shared_ptr<DressingData> Item(DessingType t, const std::string& id) {
  for (auto& d : InGameData::instance.GetDressingDatas(t))
    if (d->id == id) return d;
  return nullptr;
}

TEST(DressingRoom, PagesOfEightWithThePickedFirstAndTwoVideoCells) {
  GameScreens s;
  s.OpenDressingRoom();
  ASSERT_TRUE(Panel());
  Tab(DessingType::Hat)->button->Press();
  EXPECT_EQ(Panel()->pageAmountTxt->text(), "1/2");  // eleven hats
  EXPECT_FALSE(Panel()->leftPageBtn->interactable);
  EXPECT_TRUE(Panel()->rightPageBtn->interactable);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    DressingItemView* c = Cell(k);
    ASSERT_NE(c->data, nullptr);
    const bool video = k == 3 || k == 7;
    EXPECT_EQ(Showing(c->watchBtn.get()), video);
    EXPECT_EQ(Showing(c->starBtn.get()), !video);
    EXPECT_FALSE(Showing(c->pickBtn.get()));
  }
  EXPECT_EQ(Cell(0)->starAmountTxt->text(), "3");
  Panel()->rightPageBtn->Press();
  EXPECT_EQ(Panel()->pageAmountTxt->text(), "2/2");
  EXPECT_TRUE(Panel()->leftPageBtn->interactable);
  EXPECT_FALSE(Panel()->rightPageBtn->interactable);
  int empty = 0;
  for (int k = 0; k < 8; ++k) empty += Cell(k)->data == nullptr && Showing(Cell(k)->noItem.get());
  EXPECT_EQ(empty, 5);

  // A hat that stood in a video cell costs stars once picked items come first.
  DressingData::SetPicked(*Item(DessingType::Hat, "7"));
  Item(DessingType::Hat, "7")->SetUnlocked(true);
  Panel()->TabClicked(DessingType::Hat, 1);
  EXPECT_EQ(Cell(0)->data->id, "7");
  EXPECT_EQ(Panel()->pickedItemView.get(), Cell(0));
  EXPECT_TRUE(Showing(Cell(0)->tick.get()));
  EXPECT_TRUE(Showing(Cell(0)->removeBtn.get()));

  // The character tab: the worn character never shows a remove button.
  Tab(DessingType::Character)->button->Press();
  for (int k = 0; k < 8; ++k) {
    if (Cell(k)->data) {
      EXPECT_FALSE(Showing(Cell(k)->removeBtn.get())) << k;
    }
  }
}

TEST(DressingRoom, StarsBuyOnceAndNeverBeyondTheBalance) {
  GameScreens s({true});
  PlayerData::SetStarAmount(7);
  s.OpenDressingRoom();
  Tab(DessingType::Shirt)->button->Press();
  DressingItemView* shirt = Cell(0);  // 8 stars
  EXPECT_FALSE(shirt->starBtn->interactable);
  EXPECT_EQ(shirt->starBtn->GetComponent<Image>()->sprite(), shirt->starDisableSp);
  shirt->starBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_EQ(PlayerData::StarAmount(), 7);

  // Ten stars from a video make it affordable at once.
  Panel()->moreStarBtn->Press();
  ASSERT_TRUE(s.w.WaitUntil([] { return PlayerData::StarAmount() == 17; }, 5));
  EXPECT_EQ(Panel()->starAmountTxt->text(), "17");
  EXPECT_TRUE(shirt->starBtn->interactable);
  EXPECT_EQ(shirt->starBtn->GetComponent<Image>()->sprite(), shirt->starEnableSp);

  auto bought = shirt->data;
  shirt->starBtn->Press();
  shirt->starBtn->Press();  // a double tap
  s.w.Advance(0.5f);
  shirt->starBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_EQ(PlayerData::StarAmount(), 9);
  EXPECT_TRUE(bought->Unlocked());
  EXPECT_EQ(DressingData::ShirtAnimName(), bought->id);
  EXPECT_EQ(Worn(Panel()->skeletonGraphic->skeleton(), "shirt"), "emoji:👕");

  // A stale cell that shows an affordable price cannot overspend.
  DressingItemView* other = Cell(1);
  ASSERT_TRUE(other->starBtn->interactable);
  PlayerData::SetStarAmount(2);  // spent elsewhere; the press was already on its way
  other->starBtn->interactable = true;
  other->starBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_EQ(PlayerData::StarAmount(), 2);
  EXPECT_FALSE(other->data->Unlocked());
}

TEST(DressingRoom, ATabChangedDuringThePressBuysTheTappedItem) {
  GameScreens s;
  PlayerData::SetStarAmount(20);
  s.OpenDressingRoom();
  Tab(DessingType::Hat)->button->Press();
  auto hat = Cell(0)->data;
  Cell(0)->starBtn->Press();
  Tab(DessingType::Shirt)->button->Press();  // the cell now shows a shirt
  s.w.Advance(0.5f);
  EXPECT_TRUE(hat->Unlocked());
  EXPECT_EQ(PlayerData::StarAmount(), 20 - hat->starPrice);
  EXPECT_EQ(DressingData::HatAnimName(), hat->id);
  EXPECT_EQ(DressingData::ShirtAnimName(), "");
  EXPECT_EQ(Panel()->curTab->dessingType, DessingType::Shirt);
}

TEST(DressingRoom, AVideoCellUnlocksOnlyWhenTheVideoIsWatched) {
  GameScreens s({false, true});
  s.OpenDressingRoom();
  Tab(DessingType::Glass)->button->Press();
  DressingItemView* cell = Cell(3);
  auto glasses = cell->data;
  cell->watchBtn->Press();
  s.w.Advance(3);
  EXPECT_FALSE(glasses->Unlocked());
  cell->watchBtn->Press();
  s.w.Advance(3);
  EXPECT_TRUE(glasses->Unlocked());
  EXPECT_EQ(DressingData::GlassAnimName(), glasses->id);
  EXPECT_EQ(Panel()->pickedItemView->data, glasses);

  // Taking it off: the cell offers it again and the face is bare.
  Panel()->pickedItemView->removeBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_EQ(DressingData::GlassAnimName(), "");
  EXPECT_EQ(Worn(Panel()->skeletonGraphic->skeleton(), "glasses"), "");
}

TEST(DressingRoom, BackUnloadsOnceAndTheCharacterWearsTheHatEverywhere) {
  GameScreens s;
  PlayerData::SetStarAmount(5);
  SkeletonAnimation* endChar = C_PlayerLevelDone::mc_thic->anim.get();
  s.OpenDressingRoom();
  Tab(DessingType::Hat)->button->Press();
  DressingItemView* hat = Cell(0);
  const std::string id = hat->data->id;
  hat->starBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_EQ(PlayerData::StarAmount(), 2);
  EXPECT_EQ(Prefs::GetInt(hat->data->UnlockKey(), 0), 1);  // stored at once
  const std::string picture = Worn(Panel()->skeletonGraphic->skeleton(), "hat");
  EXPECT_FALSE(picture.empty());

  int houseDressed = 0, unloads = 0;
  DessingPanel::rebuildHouseSkins = [&] { ++houseDressed; };
  const int token = SceneManager::sceneUnloaded.Add([&](const Scene&) { ++unloads; });
  Panel()->backBtn->Press();
  Panel()->backBtn->Press();
  s.w.Frames(13);  // the press is over: the handler runs, then a direct second call
  if (Panel()) Panel()->BackBtnOnClicked();
  s.w.Advance(0.5f);
  SceneManager::sceneUnloaded.Remove(token);
  EXPECT_FALSE(s.DressingRoomOpen());
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(houseDressed, 1);
  EXPECT_EQ(Worn(endChar->skeleton(), "hat"), picture);
  GameObject* house = GameObject::Create("HouseChar");
  house->SetActive(false);
  auto* houseChar = house->AddComponent<SkeletonAnimation>();
  houseChar->skeletonDataAsset = Resources::Load<SkeletonData>("Skeletons/Character");
  house->SetActive(true);
  HouseLinks::BuildSkin(houseChar);
  EXPECT_EQ(Worn(houseChar->skeleton(), "hat"), picture);

  // A second visit builds its page again from the pool's cells.
  s.OpenDressingRoom();
  ASSERT_TRUE(Panel());
  EXPECT_EQ(Panel()->dressingItemViews.size(), 8u);
}

TEST(DressingRoomPicture, EachTabWithAnItemWorn) {
  GameScreens s;
  PlayerData::SetStarAmount(40);
  s.OpenDressingRoom();
  s.w.Advance(1.5f);  // the opening cheer
  const std::pair<DessingType, const char*> tabs[] = {{DessingType::Character, "character"},
                                                      {DessingType::Hat, "hat"},
                                                      {DessingType::Glass, "glasses"},
                                                      {DessingType::Shirt, "shirt"}};
  for (auto [type, name] : tabs) {
    Tab(type)->button->Press();
    s.w.Advance(0.3f);
    DressingItemView* c = Cell(1);
    if (Showing(c->starBtn.get())) c->starBtn->Press();
    if (Showing(c->pickBtn.get())) c->pickBtn->Press();
    s.w.Advance(0.6f);
    EXPECT_TRUE(c->data->Picked()) << name;
    ASSERT_TRUE(Renderer::Screenshot(ShotPath(s.w, std::string("dressing_") + name + ".png")));
  }
}

}  // namespace
