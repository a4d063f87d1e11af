// The ads overlay from its layout: notices that fill their bar and go, rotating messages and
// pictures, the loading hide that runs while the game is paused, and no overlay at all.
#include "ads/ads_toast.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"

namespace {

// gtest's ASSERT macros need a function returning void, so a missing template is recorded with
// EXPECT and handed on as null. Callers have to ASSERT on the result before using it.
AdsToast* MakeToast() {
  engine::GameObject* tmpl = engine::Resources::LoadTemplate("AdsToast");
  EXPECT_NE(tmpl, nullptr);
  if (!tmpl) return nullptr;
  return engine::Instantiate(tmpl)->GetComponent<AdsToast>();
}

// Looks at the whole parent chain, so the overlay also counts as hidden when an object above its
// content is off.
bool Shown(AdsToast* t) { return t->content->activeInHierarchy(); }

TEST(AdsToast, ANoticeFillsItsBarAndGoesASecondOneKeepsItUp) {
  engine::testing::World w;
  AdsToast* t = MakeToast();
  ASSERT_TRUE(t);
  EXPECT_FALSE(Shown(t));
  EXPECT_EQ(t->loadingSlider->value(), 0);

  AdsToast::ShowNotice("Video not ready, please try again...!", 1.5f);
  EXPECT_TRUE(Shown(t));
  EXPECT_FALSE(t->loadingObject->activeSelf());
  EXPECT_EQ(t->message->text(), "Video not ready, please try again...!");
  // One second into a fill of 1.5 s. The bounds below are wide, so they ask for a bar under way
  // and not for one exact curve.
  w.Advance(1.0f);
  const float atSecond = t->loadingSlider->value();
  EXPECT_GT(atSecond, 0.3f);
  EXPECT_LT(atSecond, 1.0f);

  // The second replaces the text; its fill starts where the bar stands.
  AdsToast::ShowNotice("Thanks for watching video...!", 1.5f);
  EXPECT_EQ(t->message->text(), "Thanks for watching video...!");
  // The new fill needs a frame to act; a restart from zero would show here as a value below the
  // saved one.
  w.Frames(1);
  EXPECT_GE(t->loadingSlider->value(), atSecond);
  w.Advance(1.3f);  // 2.3 s after the first: the first alone would have gone
  EXPECT_TRUE(Shown(t));
  // The second notice began at about 1.0 s and lasts 1.5 s, so it ends near 2.5 s. The check above
  // stood at about 2.3 s, and this step goes to 2.7 s, past the end.
  w.Advance(0.4f);
  EXPECT_FALSE(Shown(t));
  EXPECT_EQ(t->loadingSlider->value(), 0);
  EXPECT_TRUE(engine::Log::Contains("AdsToast ShowNotice"));
}

TEST(AdsToast, MessagesAndPicturesAreTakenInTurn) {
  engine::testing::World w;
  AdsToast* t = MakeToast();
  ASSERT_TRUE(t);
  AdsToast::ShowNotice("", 1);
  EXPECT_EQ(t->message->text(), AdsToast::messageDefault);

  // Empty text takes the next entry and wraps: one, two, one. Text that is given bypasses the list
  // but is still put in upper case.
  t->messages = {"one", "two"};
  t->isToUpperCase = true;
  AdsToast::ShowNotice("", 1);
  EXPECT_EQ(t->message->text(), "ONE");
  AdsToast::ShowNotice("", 1);
  EXPECT_EQ(t->message->text(), "TWO");
  AdsToast::ShowNotice("", 1);
  EXPECT_EQ(t->message->text(), "ONE");
  AdsToast::ShowNotice("given text", 1);
  EXPECT_EQ(t->message->text(), "GIVEN TEXT");

  t->loadingSpriteInReoucesFolder = {"shape:rect 2x1", "emoji:⏳"};
  AdsToast::ShowLoading("wait", 2);
  EXPECT_TRUE(t->loadingObject->activeSelf());
  ASSERT_TRUE(t->loadingImage->sprite());
  EXPECT_EQ(t->loadingImage->sprite()->name, "shape:rect 2x1");
  // The picture is 2 wide and 1 high, so the fitter has to take 2 / 1 = 2 from it.
  EXPECT_FLOAT_EQ(t->aspectRatioFitter->aspectRatio, 2.0f);
  AdsToast::ShowLoading("wait", 2);
  EXPECT_EQ(t->loadingImage->sprite()->name, "emoji:⏳");
  // After two pictures the counter stands at 2, one past the last entry. It has to be brought into
  // range before it serves as an index.
  EXPECT_EQ(t->loadingSpriteIndex, 2);
}

TEST(AdsToast, HideLoadingFillsInAQuarterSecondWhileTheGameIsPaused) {
  engine::testing::World w;
  AdsToast* t = MakeToast();
  ASSERT_TRUE(t);
  AdsToast::ShowLoading("", 2);
  w.Advance(1.0f);
  EXPECT_TRUE(Shown(t));
  // With the time scale at 0 a fill driven by game time would never finish. The hide has to run on
  // unscaled time: still up after 0.2 s, gone after 0.3 s.
  engine::Time::timeScale = 0;
  AdsToast::HideLoading();
  w.Advance(0.2f);
  EXPECT_TRUE(Shown(t));
  w.Advance(0.1f);
  EXPECT_FALSE(Shown(t));
  EXPECT_FALSE(t->loadingObject->activeSelf());
  EXPECT_EQ(t->loadingSlider->value(), 0);

  // A bar already full hides at once.
  AdsToast::SetUpdate("loading", 1, 0, false);
  w.Frames(2);
  EXPECT_TRUE(Shown(t));
  AdsToast::HideLoading();
  // No frame has run since HideLoading, so the hide must happen inside the call.
  EXPECT_FALSE(Shown(t));
}

TEST(AdsToast, TheSplashProgressNeverHidesByItself) {
  engine::testing::World w;
  AdsToast* t = MakeToast();
  ASSERT_TRUE(t);
  t->isToUpperCase = true;
  AdsToast::SetUpdate("loading data", 0.3f, 0.5f, true);
  EXPECT_EQ(t->message->text(), "LOADING DATA");
  EXPECT_TRUE(t->loadingObject->activeSelf());
  w.Advance(0.6f);
  EXPECT_NEAR(t->loadingSlider->value(), 0.3f, 1e-4);
  AdsToast::SetUpdate("ads", 0.6f, 0.5f, false);
  // Far beyond the half-second fill: reaching the target must not start a hide, as it does for a
  // notice.
  w.Advance(3);
  EXPECT_TRUE(Shown(t));
  EXPECT_FALSE(t->loadingObject->activeSelf());
  EXPECT_NEAR(t->loadingSlider->value(), 0.6f, 1e-4);
}

TEST(AdsToast, WithoutAnOverlayEverythingIsDropped) {
  engine::testing::World w;
  AdsToast::ShowNotice("x", 1);
  AdsToast::ShowLoading("x", 1);
  AdsToast::HideLoading();
  // One warning for each of the three calls. The log is then cleared so that the count for
  // SetUpdate, which drops its text silently, starts from zero.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 3);
  EXPECT_TRUE(engine::Log::Contains("AdsToast NULL"));
  engine::Log::ClearCaptured();
  AdsToast::SetUpdate("x", 0.5f, 1, true);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0);
}

}  // namespace
