// Panel show and hide: timing in unscaled time, the status events, exclusivity of screens and
// popups, forced and interrupted hides, children and off-screen positions.
#include "foundation/ui_anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/ui_anim_manager.h"

using engine::GameObject;
using engine::vec2;

namespace {

// Shared set-up for the panel tests. The world is declared first, so it exists before the
// constructor makes objects and is destroyed last. The lambdas handed out here capture this, so a
// Ui must stay where it was built.
struct Ui {
  engine::testing::World w;
  GameObject* root;
  // Status events and callback notes go into the same list, so their order relative to each other
  // can be checked.
  std::vector<std::string> log;

  Ui() {
    root = engine::CreateUIObject("Canvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<UIAnimManager>();
  }
  // Fields are set before the panel wakes, as a layout would set them.
  UIAnim* Panel(const std::string& name, NavigationType nav = NavigationType::None,
                engine::Transform* parent = nullptr, AnimType in = AnimType::SlideIn) {
    GameObject* g = engine::CreateUIObject(name, parent ? parent : root->transform());
    g->SetActive(false);
    auto* a = g->AddComponent<UIAnim>();
    a->navigation = nav;
    a->animationIn = in;
    // Subscribed before the panel wakes, so a status change during waking would be logged too. The
    // name is captured by value because the handler outlives this call.
    a->OnAnimStatusChanged.Add(
        [this, name](UIAnimStatus s) { log.push_back(name + ":" + engine::EnumName(s)); });
    g->SetActive(true);
    return a;
  }
  std::function<void()> Note(std::string s) {
    return [this, s] { log.push_back(s); };
  }
  int Warnings() { return engine::Log::Count(engine::LogLevel::Warning); }
};

vec2 Pos(UIAnim* a) { return a->rectTransform->anchoredPosition(); }

}  // namespace

// A frame is 1/60 s here, so 6 frames make 0.1 s. Showing takes 0.25 s (15 frames) and hiding
// 0.175 s (between 10 and 11 frames); the frame counts below are picked around those ends.
TEST(UIAnim, SlidesInAndOutInUnscaledTimeWithDefaults) {
  Ui ui;
  UIAnim* p = ui.Panel("panel");
  ui.w.Frames(1);
  EXPECT_FALSE(p->gameObject()->activeSelf()) << "a panel not shown at start is switched off";
  engine::Time::timeScale = 0;  // the game paused: panels still move

  // The third action is kept by the panel and runs when the later SetHide completes.
  p->Show(ui.Note("start"), ui.Note("shown"), ui.Note("hidden"));
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_TRUE(p->isAnimation());
  // With a height of 100 and a pivot of 0.5 this is -(960 + 50) = -1010.
  const float edge = -(1920 / 2.f + 100 * 0.5f);  // below the screen: H/2 + h * pivot
  EXPECT_EQ(Pos(p), vec2(0, edge));
  ui.w.Frames(6);  // 0.1 s of 0.25
  // OutCubic at 0.4 is 1 - 0.6^3 = 0.784, so 0.216 of the way is left and y is about -218.
  EXPECT_NEAR(Pos(p).y, edge * (1 - engine::EaseValue(engine::Ease::OutCubic, 0.4f)), 0.05f);
  // 14 frames are 0.233 s, just short of the end; the next one reaches 0.25 s and completes the
  // show.
  ui.w.Frames(8);
  EXPECT_EQ(p->status(), UIAnimStatus::IsShowing);
  ui.w.Frames(1);
  EXPECT_EQ(p->status(), UIAnimStatus::IsShow);
  EXPECT_EQ(Pos(p), vec2(0));

  p->SetHide(false);
  ui.w.Frames(6);  // 0.1 s of 0.175
  // InCubic at 0.571 is about 0.187, so the panel has moved to a y of about -188.
  EXPECT_NEAR(Pos(p).y, edge * engine::EaseValue(engine::Ease::InCubic, 0.1f / 0.175f), 0.05f);
  ui.w.Frames(5);
  EXPECT_EQ(p->status(), UIAnimStatus::IsHide);
  EXPECT_EQ(Pos(p), vec2(0, edge));
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // In each pair the status event comes before the callback, so a callback already sees the new
  // status.
  EXPECT_EQ(ui.log, (std::vector<std::string>{"panel:IsShowing", "start", "panel:IsShow", "shown",
                                              "panel:IsHiding", "panel:IsHide", "hidden"}));
}

TEST(UIAnim, ScreensAndPopupsWaitForTheirKind) {
  struct Case {
    NavigationType first, second;
    bool refused;
  };
  // Two panels of the same kind exclude each other while the first is still moving in. A popup
  // does not hold up a screen, and None neither blocks nor is blocked.
  const Case cases[] = {
      {NavigationType::Popup, NavigationType::Popup, true},
      {NavigationType::Screen, NavigationType::Screen, true},
      {NavigationType::Popup, NavigationType::Screen, false},
      {NavigationType::Screen, NavigationType::None, false},
      {NavigationType::None, NavigationType::Popup, false},
  };
  for (const Case& c : cases) {
    // A new Ui for each case gives a clean log and no panels left over from the case before.
    Ui ui;
    UIAnim* a = ui.Panel("a", c.first);
    UIAnim* b = ui.Panel("b", c.second);
    ui.w.Frames(1);
    a->SetShow();
    b->SetShow();
    SCOPED_TRACE(engine::EnumName(c.first) + " then " + engine::EnumName(c.second));
    EXPECT_EQ(b->status(), c.refused ? UIAnimStatus::IsHide : UIAnimStatus::IsShowing);
    EXPECT_EQ(engine::Log::Contains("b Show IsHide"), c.refused);
    // The rest checks the retry, which has a meaning for refused panels only.
    if (!c.refused) continue;
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // 0.25 s completes the first show. The block ends there, although a is still on screen: it
    // covers the movement, not the time a panel stays open.
    ui.w.Advance(0.25f);
    ASSERT_EQ(a->status(), UIAnimStatus::IsShow);
    b->SetShow();
    EXPECT_EQ(b->status(), UIAnimStatus::IsShowing) << "asked again once the first is shown";
  }
}

TEST(UIAnim, DestroyedPanelNoLongerBlocksItsKind) {
  Ui ui;
  UIAnim* a = ui.Panel("a", NavigationType::Popup);
  UIAnim* b = ui.Panel("b", NavigationType::Popup);
  ui.w.Frames(1);
  a->SetShow();
  // The panel dies while IsShowing, so it can never report that its show is finished. Its entry in
  // PopupList would block other popups for good if a dead reference still counted.
  engine::Destroy(a->gameObject());  // a scene change takes it away mid-show
  ui.w.Frames(1);
  b->SetShow();
  EXPECT_EQ(b->status(), UIAnimStatus::IsShowing);
  ASSERT_EQ(UIAnimManager::PopupList.size(), 1u) << "the dead entry is dropped";
  EXPECT_EQ(UIAnimManager::PopupList[0].get(), b);
}

TEST(UIAnim, RefusedShowAndForcedHide) {
  Ui ui;
  UIAnim* p = ui.Panel("panel");
  ui.w.Frames(1);
  // An unforced hide looks at the status first and returns without an event when the panel is
  // already hidden. Compare the forced hide further down.
  p->SetHide(false);
  ui.w.Advance(0.5f);
  EXPECT_TRUE(ui.log.empty()) << "hiding a hidden panel does nothing";

  p->Show();
  ui.w.Advance(0.3f);
  // The earlier steps may have logged warnings of their own, so the refused show is measured as a
  // difference from this count.
  int warnings = ui.Warnings();
  bool called = false;
  p->Show([&] { called = true; });
  EXPECT_EQ(ui.Warnings(), warnings + 1);
  EXPECT_TRUE(engine::Log::Contains("panel Show IsShow"));
  EXPECT_EQ(p->status(), UIAnimStatus::IsShow);
  ui.w.Advance(0.3f);
  EXPECT_FALSE(called) << "the actions of a refused show are dropped";

  p->SetHide(false);
  ui.w.Advance(0.3f);
  // Cleared so that the list holds the events of the forced hide alone.
  ui.log.clear();
  int hidden = 0;
  p->onHideCompleted.AddListener([&] { ++hidden; });
  // Forced, the hide runs in full from IsHide: both status events, the animation time and
  // onHideCompleted.
  p->SetHide(true);
  EXPECT_EQ(p->status(), UIAnimStatus::IsHiding);
  ui.w.Advance(0.2f);
  EXPECT_EQ(ui.log, (std::vector<std::string>{"panel:IsHiding", "panel:IsHide"}));
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// A hide that arrives 0.05 s into the 0.25 s show does not cut it off. The hide announces
// IsHiding, then completes the show on the spot, which sends IsShow and runs "shown". The status
// therefore reads IsShow while the hide is moving, and turns to IsHide at its end.
TEST(UIAnim, HideDuringShowCompletesTheShowFirst) {
  Ui ui;
  UIAnim* p = ui.Panel("panel");
  ui.w.Frames(1);
  p->Show({}, ui.Note("shown"), ui.Note("hidden once"));
  ui.w.Frames(3);
  p->Hide(ui.Note("hide done"));
  EXPECT_EQ(p->status(), UIAnimStatus::IsShow) << "the show finished inside the hide";
  EXPECT_EQ(Pos(p), vec2(0));
  ui.w.Advance(0.2f);
  EXPECT_EQ(p->status(), UIAnimStatus::IsHide);
  // At the end of the hide the action stored by Show runs before the one given to Hide.
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{"panel:IsShowing", "panel:IsHiding", "panel:IsShow", "shown",
                                      "panel:IsHide", "hidden once", "hide done"}));

  // A second round without actions: "hidden once" was used up by the first hide and must not turn
  // up again.
  ui.log.clear();
  p->SetShow();
  ui.w.Advance(0.3f);
  p->SetHide(false);
  ui.w.Advance(0.2f);
  EXPECT_EQ(std::count(ui.log.begin(), ui.log.end(), "hidden once"), 0)
      << "the hide action of a show runs at the next completed hide only";
}

TEST(UIAnim, FadingPanelStaysInPlaceAndDelaysCount) {
  Ui ui;
  UIAnim* p = ui.Panel("fader", NavigationType::None, nullptr, AnimType::FadeIn);
  // The panel adds the group itself on waking, which works because Panel() sets animationIn before
  // switching the object on.
  ASSERT_TRUE(p->canvasGroup) << "a fading panel gets a canvas group";
  p->positionStart = MovePosition::ParentPosition;
  p->timeDelayIn = 0.1f;
  ui.w.Frames(1);
  p->Show(ui.Note("start"));
  // Alpha drops to 0 at once, not after the delay, so the panel is not seen at full strength while
  // it waits.
  EXPECT_EQ(p->canvasGroup->alpha, 0);
  // 5 frames are 0.083 s, inside the 0.1 s delay: the single entry is the IsShowing event. Two
  // more frames make 0.117 s and the start action runs.
  ui.w.Frames(5);
  EXPECT_TRUE(ui.log.size() == 1) << "start waits for the delay";
  ui.w.Frames(2);
  EXPECT_EQ(ui.log.back(), "start");
  // Now 0.367 s have passed, beyond the delay and the fade together (0.1 + 0.25 = 0.35 s).
  ui.w.Advance(0.25f);
  EXPECT_EQ(p->canvasGroup->alpha, 1);
  EXPECT_EQ(Pos(p), UIAnimManager::GetPosBy(p->rectTransform.get(), MovePosition::ParentPosition));
  p->SetHide(false);  // fades out too
  ui.w.Advance(0.2f);
  EXPECT_EQ(p->canvasGroup->alpha, 0);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST(UIAnim, ChildrenFollowTheirParent) {
  Ui ui;
  UIAnim* parent = ui.Panel("parent");
  UIAnim* follower = ui.Panel("follower", NavigationType::None, parent->transform());
  UIAnim* loner = ui.Panel("loner", NavigationType::None, parent->transform());
  // The loner opts out after waking but before the first frame, and the parent still leaves it
  // out: listAnimation ends up with the follower alone.
  loner->playWithParent = false;
  ui.w.Frames(1);
  parent->SetShow();
  ui.w.Advance(0.25f);
  EXPECT_EQ(parent->status(), UIAnimStatus::IsShow);
  EXPECT_EQ(follower->status(), UIAnimStatus::IsShowing) << "children start when the parent is in";
  EXPECT_EQ(loner->status(), UIAnimStatus::IsHide);
  ASSERT_EQ(parent->listAnimation.size(), 1u);
  // Lets the follower finish its own show, so that the hide below finds it in IsShow and not
  // halfway in.
  ui.w.Advance(0.25f);
  parent->SetHide(false);
  ui.w.Frames(1);
  EXPECT_EQ(follower->status(), UIAnimStatus::IsHiding) << "children go when the hide starts";
}

TEST(UIAnimManager, OffScreenPositionsAndNewestInstance) {
  Ui ui;
  auto* r = static_cast<engine::RectTransform*>(engine::CreateUIObject("p")->transform());
  r->SetSizeDelta({200, 300});
  // Unequal sides and an off-centre pivot make a mixed-up axis or an assumed pivot of 0.5 visible.
  // Half the screen plus size times pivot gives 960 + 210 = 1170 upwards and 540 + 40 = 580
  // sideways.
  r->SetPivot({0.2f, 0.7f});
  struct Case {
    MovePosition at;
    vec2 want;
  };
  const Case cases[] = {
      {MovePosition::TopScreenEdge, {0, 960 + 300 * 0.7f}},
      {MovePosition::BottomScreenEdge, {0, -(960 + 300 * 0.7f)}},
      {MovePosition::RightScreenEdge, {540 + 200 * 0.2f, 0}},
      {MovePosition::LeftScreenEdge, {-(540 + 200 * 0.2f), 0}},
  };
  for (const Case& c : cases) {
    vec2 got = UIAnimManager::GetPosBy(r, c.at);
    EXPECT_NEAR(got.x, c.want.x, 1e-3) << engine::EnumName(c.at);
    EXPECT_NEAR(got.y, c.want.y, 1e-3) << engine::EnumName(c.at);
  }
  // A value outside the enum falls through to the origin and logs an error text instead of
  // failing.
  EXPECT_EQ(UIAnimManager::GetPosBy(r, static_cast<MovePosition>(9)), vec2(0));
  EXPECT_TRUE(engine::Log::Contains("[UIAnimaion] This should not happen!"));

  engine::Ref<GameObject> first = ui.root;
  GameObject* second = engine::CreateUIObject("Canvas2");
  second->AddComponent<engine::Canvas>();
  // The second manager takes over and the first one's object is destroyed with its canvas. The
  // rect r has no parent, so it survives and can be measured again.
  second->AddComponent<UIAnimManager>();
  ui.w.Frames(1);
  EXPECT_FALSE(first) << "the newest manager wins";
  EXPECT_EQ(UIAnimManager::instance.get(), second->GetComponent<UIAnimManager>());
  // Must be checked before the next GetPosBy, because that call looks the root up again and fills
  // the field.
  EXPECT_EQ(UIAnimManager::RootRectTransform.get(), nullptr) << "the old root went with it";
  EXPECT_NEAR(UIAnimManager::GetPosBy(r, MovePosition::TopScreenEdge).y, 960 + 300 * 0.7f, 1e-3);
  EXPECT_EQ(UIAnimManager::RootRectTransform.get(), second->transform())
      << "the root is taken again from the live manager";
}

TEST(UIAnimManager, WithoutARootThePanelAnimatesFromTheOrigin) {
  engine::testing::World w;
  auto* r = static_cast<engine::RectTransform*>(engine::CreateUIObject("lost")->transform());
  // Without a manager there is no screen size to measure from, so the result is the origin and one
  // error that names the object.
  EXPECT_EQ(UIAnimManager::GetPosBy(r, MovePosition::BottomScreenEdge), vec2(0));
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(engine::Log::Contains("[UIAnimaion] GetPosition: lost "));
  EXPECT_EQ(UIAnimManager::GetPosBy(r, MovePosition::ParentPosition), vec2(0));
}
