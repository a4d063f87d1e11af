// The main panel, the gift box and the dialogs: the gift after three chores and the one paid
// with a video, the item it reveals and where OK leads, the gift counter's kinds, the rate and
// feedback answers, the end-game offer, the switches and the gift bar.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/render/skeleton.h"
#include "foundation/level_ids.h"
#include "foundation/player_data.h"
#include "house/c_player_level_done.h"
#include "house/dessing_panel.h"
#include "house/dialog_manager.h"
#include "house/dialogs.h"
#include "house/gift.h"
#include "house/main_panel.h"
#include "house/panel_manager.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using namespace screens_test;

namespace {

// A gift box standing in a room, as the house's rooms hold it.
Gift* AddGiftBox() {
  GameObject* g = GameObject::Create("Gift");
  // The object stays inactive while it is put together, so its components wake only once the
  // skeleton asset is set and the collider has its size.
  g->SetActive(false);
  g->transform()->SetPosition({1.5f, -1, 0});
  auto* a = g->AddComponent<SkeletonAnimation>();
  a->skeletonDataAsset = Resources::Load<SkeletonData>("Skeletons/GiftBox");
  auto* box = g->AddComponent<BoxCollider>();
  // The box is one unit high and centred half a unit above the origin, so it rises from the
  // object's feet. With the object at y -1 it spans -1 to 0, and a tap aimed at position plus 0.5
  // hits its middle at -0.5.
  box->size = {1, 1, 0.2f};
  box->center = {0, 0.5f, 0};
  auto* gift = g->AddComponent<Gift>();
  g->SetActive(true);
  return gift;
}

ReceiveGiftDialog* GiftDialog() { return DialogManager::instance->receiveGiftDialog.get(); }
// Both overloads take null as not showing, and both ask for activeInHierarchy, so an object that
// is active itself but sits under a hidden parent counts as hidden.
bool Showing(GameObject* g) { return g && g->activeInHierarchy(); }
bool Showing(Component* c) { return c && c->gameObject()->activeInHierarchy(); }

TEST(GiftBox, ThreeChoresOpenItAndOkOpensTheDressingRoomOnTheItem) {
  GameScreens s;
  // The count is stored before the box exists, so the box finds three finished chores from its
  // first moment.
  PlayerData::SetMiniGameCount(3);
  Gift* gift = AddGiftBox();
  gift->ReceiveGift();
  gift->ReceiveGift();  // the scroll-end check for the same count: still one gift
  s.w.Advance(0.6f);
  EXPECT_TRUE(Showing(PanelManager::instance->ignoreInteract.get()));  // touches held meanwhile
  s.w.Advance(1.2f);                                                   // "Disappear" is over
  ReceiveGiftDialog* d = GiftDialog();
  ASSERT_TRUE(Showing(d));
  // The block on touches has to be gone by the time the dialog is up, or a player could not tap
  // its OK button.
  EXPECT_FALSE(Showing(PanelManager::instance->ignoreInteract.get()));
  ASSERT_NE(d->gifted(), nullptr);
  EXPECT_EQ(d->gifted()->dessingType, DessingType::Shirt);  // the first gift of an install
  EXPECT_TRUE(d->gifted()->Unlocked());
  EXPECT_EQ(d->icon->sprite(), d->gifted()->icon);
  EXPECT_EQ(PlayerData::MiniGameCount(), 0);
  // The counter moved by one although ReceiveGift ran twice, which shows that the second call gave
  // nothing.
  EXPECT_EQ(PlayerData::GiftId(), 1);
  s.w.Advance(3);
  EXPECT_EQ(gift->anim->state()->GetCurrent(0)->animationName(), "Idle2");

  d->okBtn->Press();
  // A button's handler runs only after its press animation, so the tests let half a second pass
  // before they look at the result.
  s.w.Advance(0.5f);
  EXPECT_FALSE(Showing(d));
  ASSERT_TRUE(s.DressingRoomOpen());
  ASSERT_TRUE(DessingPanel::instance);
  EXPECT_EQ(DessingPanel::instance->curTab->dessingType, DessingType::Shirt);
  EXPECT_EQ(DressingData::ShirtAnimName(), d->gifted()->id);
  // The item travels from the dialog to the dressing room in this shared field, which must be
  // empty again once the room has put the item on.
  EXPECT_EQ(DataRealTime::dressingDataFromGift, nullptr);
  EXPECT_EQ(DessingPanel::instance->dressingItemViews[0]->data, d->gifted());  // worn: first
}

TEST(GiftBox, ATapPaysWithAVideoAndAnEarlyCloseGivesNothing) {
  // The two scripted shows are used in order: the first tap gets a video closed early, the second
  // one watched to the end.
  GameScreens s({false, true});
  // Two chores are one short of the three that open the box for free, so a tap has to lead to a
  // video.
  PlayerData::SetMiniGameCount(2);
  Gift* gift = AddGiftBox();
  s.w.Frames(1);
  s.w.Tap(gift->transform()->position() + vec3(0, 0.5f, 0));
  s.w.Advance(3);
  // This proves that the video did play; without it, the missing dialog below could also mean that
  // the tap hit nothing.
  EXPECT_EQ(sdk::Recorder::Count("admob", "RewardedAd.Show"), 1);
  EXPECT_FALSE(Showing(GiftDialog()));
  // A video closed early must not move the gift counter either, or the next gift would be of
  // another kind.
  EXPECT_EQ(PlayerData::GiftId(), 0);

  s.w.Tap(gift->transform()->position() + vec3(0, 0.5f, 0));
  s.w.Advance(4);
  ASSERT_TRUE(Showing(GiftDialog()));
  EXPECT_TRUE(GiftDialog()->byAd);
  EXPECT_EQ(PlayerData::MiniGameCount(), 2);  // a paid gift takes no chores
  GiftDialog()->closeBtn->Press();            // too early: the close button is not there
  s.w.Advance(0.5f);
  EXPECT_TRUE(Showing(GiftDialog()));
  s.w.Advance(3);
  GiftDialog()->closeBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(Showing(GiftDialog()));
  // Closing the dialog, unlike OK, hands nothing on to the dressing room.
  EXPECT_EQ(DataRealTime::dressingDataFromGift, nullptr);
  EXPECT_FALSE(s.DressingRoomOpen());
}

TEST(GiftBox, WithEverythingUnlockedTheBoxOffersNothing) {
  GameScreens s;
  // The items are unlocked before the box is added, because the box decides while it is being
  // activated whether it has anything to offer. No frame runs between AddGiftBox and the check
  // that it is hidden.
  UnlockAllGifts();
  PlayerData::SetMiniGameCount(3);
  Gift* gift = AddGiftBox();
  EXPECT_FALSE(gift->gameObject()->activeSelf());
  gift->ReceiveGift(false);
  s.w.Advance(3);
  EXPECT_FALSE(Showing(GiftDialog()));
  // With nothing to give, the three chores must not be spent.
  EXPECT_EQ(PlayerData::MiniGameCount(), 3);
  EXPECT_EQ(sdk::Recorder::Count("admob", "RewardedAd.Show"), 0);
  MainPanel::instance->ShowProcessGift(true, true);  // the house's next state
  EXPECT_FALSE(Showing(MainPanel::instance->processGift.get()));
}

TEST(GiftDialog, TheCounterChoosesTheKindAndFallsBackInOrder) {
  // giftId is the counter before the dialog opens, allUnlocked lists the kinds with nothing left
  // to give, and gives is empty when no gift is possible.
  struct Case {
    int giftId;
    std::vector<DessingType> allUnlocked;
    std::optional<DessingType> gives;
  };
  using T = DessingType;
  // Counters 0, 1 and 2 give a shirt, a hat and glasses, and 3 gives a shirt again. When that kind
  // is used up the others are tried: at 3 without shirts comes a hat, and without hats too come
  // glasses, while at 1 without hats comes a shirt.
  const Case cases[] = {
      {0, {}, T::Shirt},       {1, {}, T::Hat},
      {2, {}, T::Glass},       {3, {}, T::Shirt},
      {3, {T::Shirt}, T::Hat}, {3, {T::Shirt, T::Hat}, T::Glass},
      {1, {T::Hat}, T::Shirt}, {2, {T::Glass, T::Shirt, T::Hat}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.giftId);
    // Each case needs a fresh world, since the items unlocked for one case would otherwise spoil
    // the next: the case at counter 1 without hats expects a shirt, though earlier cases unlocked
    // them all.
    GameScreens s;
    PlayerData::SetGiftId(c.giftId);
    for (T t : c.allUnlocked)
      for (auto& item : InGameData::instance.GetDressingDatas(t)) item->SetUnlocked(true);
    const bool shown = GiftDialog()->Show(false);
    // The counter moves on even when Show finds nothing, so the last case goes from 2 to 3 with no
    // dialog on screen.
    EXPECT_EQ(PlayerData::GiftId(), c.giftId + 1);
    EXPECT_EQ(shown, c.gives.has_value());
    EXPECT_EQ(Showing(GiftDialog()), c.gives.has_value());
    if (c.gives) {
      EXPECT_EQ(GiftDialog()->gifted()->dessingType, *c.gives);
    }
  }
}

TEST(Dialogs, RateFeedbackAndTheEndOfTheGame) {
  GameScreens s;
  auto* rate = DialogManager::instance->rateDialog->GetComponent<RateDialog>();
  DialogManager::instance->ShowRateDialog();
  ASSERT_TRUE(Showing(rate));
  rate->fiveBtn->Press();
  s.w.Advance(2);
  EXPECT_FALSE(Showing(rate));
  EXPECT_EQ(ads_test::Param(ads_test::LastSent("rate"), "star"), "5");
  EXPECT_TRUE(ads_test::WasSent("reviewdone"));

  // The same dialog is opened a second time, so it must be usable again after an answer. Four
  // stars lead to the feedback form, where five reported a finished review.
  DialogManager::instance->ShowRateDialog();
  rate->fourBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_EQ(ads_test::Param(ads_test::LastSent("rate"), "star"), "4");
  auto* feedback = DialogManager::instance->feedBackDialog.get();
  ASSERT_TRUE(Showing(feedback));
  feedback->GetComponent<FeedbackDialog>()->submitBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(Showing(feedback));
  GameObject* thanks = DialogManager::instance->feedOkDialog.get();
  ASSERT_TRUE(Showing(thanks));
  // The button is found by its path in the layout, so renaming Card or OkBtn there makes Find come
  // back empty and breaks this line.
  thanks->transform()->Find("Card/OkBtn")->gameObject()->GetComponent<Button>()->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(Showing(thanks));

  // The last room done: the end-game offer; "no" leaves the restart button in the house.
  EventDispatcherExtension::PostEvent(nullptr, EventID::EndGame);
  // No frame runs after the event is posted, so the panel has to open within the PostEvent call
  // itself.
  auto* end = PanelManager::instance->endGamePanel.get();
  ASSERT_TRUE(Showing(end));
  end->GetComponent<EndGamePanel>()->noBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(Showing(end));
  EXPECT_TRUE(Showing(MainPanel::instance->restartBtn.get()));
  EXPECT_FALSE(Showing(MainPanel::instance->chooseCharacterBtn.get()));
}

TEST(MainPanel, SwitchesStarsAndTheGiftBar) {
  GameScreens s;
  MainPanel* p = MainPanel::instance.get();
  ASSERT_TRUE(p);
  PlayerData::SetStarAmount(7);
  // The text is read with no frame in between, so setting the balance must update the label
  // directly.
  EXPECT_EQ(p->starAmountTxt->text(), "7");

  p->musicBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(PlayerData::Music());
  EXPECT_EQ(p->musicBtn->GetComponent<Image>()->sprite(), p->musicOffSp);
  p->musicBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_TRUE(PlayerData::Music());
  EXPECT_EQ(p->musicBtn->GetComponent<Image>()->sprite(), p->musicOnSp);
  p->soundBtn->Press();
  s.w.Advance(0.5f);
  EXPECT_FALSE(PlayerData::Sound());

  // The bar rises half a second late after a chore and drops at once after a gift.
  PlayerData::SetMiniGameCount(2);
  p->ShowProcessGift(true, false);
  s.w.Advance(0.4f);
  EXPECT_EQ(p->processGift->value(), 0);
  s.w.Advance(0.7f);
  EXPECT_EQ(p->processGift->value(), 2);
  PlayerData::SetMiniGameCount(0);
  // The arguments are the same as in the call above, so the direction of the change decides the
  // timing: from 0 to 2 the bar waits, from 2 to 0 it does not.
  p->ShowProcessGift(true, false);
  EXPECT_EQ(p->processGift->value(), 0);

  // In a chore only the small counter shows.
  p->ShowGameObjects(false);
  p->ShowChooseCharacterBtn(false);
  p->ShowStarInLevel(true);
  EXPECT_FALSE(Showing(p->starGo.get()));
  EXPECT_FALSE(Showing(p->musicBtn.get()));
  EXPECT_TRUE(Showing(p->starGo2.get()));
  EXPECT_EQ(p->starAmountTxt2->text(), "7");

  // Back in the house with ten stars: the dressing-room button pulses until pressed.
  p->ShowGameObjects(true);
  p->ShowChooseCharacterBtn(true);
  p->ShowHint();
  s.w.Advance(0.3f);
  EXPECT_GT(p->chooseCharacterBtn->transform()->localScale().x, 1.05f);
  p->chooseCharacterBtn->Press();
  s.w.Advance(0.6f);
  EXPECT_TRUE(s.DressingRoomOpen());
  s.w.Advance(1);
  // Stopping the pulse must bring the button back to its own size and not leave it at the scale it
  // had when pressed.
  EXPECT_NEAR(p->chooseCharacterBtn->transform()->localScale().x, 1, 1e-4f);
}

// An empty component that gives the tests an object to start a routine on, in the place of a
// chore.
class Host : public Behaviour {};

// A balance at the top of the counter stays there on every way stars are won, instead of
// wrapping round to a negative balance that would lock every bought item.
TEST(Stars, EveryGainStopsAtTheTopOfTheCounter) {
  struct Case {
    const char* name;
    std::vector<bool> video;  // rewarded shows taken, in order
    // Runs after the balance has been set to the top, and only has to start the gain; the loop
    // below waits for it to arrive.
    std::function<void(GameScreens&)> earn;
  };
  const auto win = [](GameScreens& s) {
    // The end screen calls these two static hooks, so they are filled with stubs: the return to
    // the house does nothing and the room has a fixed name.
    C_PlayerLevelDone::returnWinLevel = [](int, int) {};
    C_PlayerLevelDone::roomNameSource = [] { return std::string("Room"); };
    GameObject::Create("Chore")->AddComponent<Host>()->StartRoutine(
        C_PlayerLevelDone::mc_thic->IEActivAnimation(int(RoomId::Room), nullptr,
                                                     int(E_Level::shoes)));
    s.w.Advance(4.5f);  // the walk-in and the wait for the buttons
  };
  const Case cases[] = {
      {"the end screen's star", {}, win},
      {"the end screen's continue",
       {},
       [&](GameScreens& s) {
         win(s);
         C_PlayerLevelDone::mc_thic->continueBtn->Press();
       }},
      {"the end screen's video",
       {true},
       [&](GameScreens& s) {
         win(s);
         C_PlayerLevelDone::mc_thic->rewardBtn->Press();
       }},
      {"the end screen's video that ends after the screen is gone",
       {true},
       [&](GameScreens& s) {
         win(s);
         C_PlayerLevelDone::mc_thic->rewardBtn->Press();
         s.w.Frames(1);
         // The screen goes one frame after the press, while the scripted reward comes a second
         // into the show, so the payment must not depend on the screen still being there.
         Destroy(C_PlayerLevelDone::mc_thic->gameObject());
       }},
      {"the dressing room's video",
       {true},
       [](GameScreens& s) {
         s.OpenDressingRoom();
         DessingPanel::instance->moreStarBtn->Press();
       }},
      {"the star flying to the chore's counter",
       {},
       [](GameScreens&) { MainPanel::instance->IncReaseStar(); }},
  };
  // The largest int is the hardest start: a single star more, added without a limit, would already
  // overflow.
  constexpr int kTop = std::numeric_limits<int>::max();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScreens s(c.video);
    PlayerData::SetStarAmount(kTop);
    c.earn(s);
    // Five seconds leave room for the press, the scripted video with its reward after one second,
    // and the star's flight.
    s.w.Advance(5);
    EXPECT_EQ(PlayerData::StarAmount(), kTop);
  }
}

}  // namespace

namespace {
// The assertions check only that each picture could be taken; the images are not compared with
// anything.
TEST(PanelsPicture, TheMainPanelInTheHouseAndInAChoreAndTheGiftDialog) {
  GameScreens s;
  PlayerData::SetStarAmount(12);
  PlayerData::SetMiniGameCount(2);
  MainPanel* p = MainPanel::instance.get();
  p->ShowChooseCharacterBtn(true);
  p->ShowProcessGift(true, true);
  Gift* gift = AddGiftBox();
  s.w.Advance(0.5f);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(s.w, "main_panel_house.png")));
  p->ShowGameObjects(false);
  p->ShowChooseCharacterBtn(false);
  p->ShowStarInLevel(true);
  // The box belongs to the house, and no room is here to hide it, so the test does so before the
  // picture of the chore.
  gift->gameObject()->SetActive(false);
  s.w.Frames(1);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(s.w, "main_panel_chore.png")));
  p->ShowGameObjects(true);
  p->ShowStarInLevel(false);
  GiftDialog()->Show(false);
  s.w.Advance(3.5f);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(s.w, "gift_dialog.png")));
}
}  // namespace
