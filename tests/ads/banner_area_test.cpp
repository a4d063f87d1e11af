// The banner strip's measurement, the fixed banner area and the in-game-ad placeholder.
#include <gtest/gtest.h>

#include "ads/ads_banner_area_custom.h"
#include "ads/ads_banner_obj.h"
#include "ads/ads_manager.h"
#include "ads/adverty_helper.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "foundation/data_manager.h"
#include "placements_test_util.h"

using engine::vec2;
using placements_test::AdsRun;

namespace {
// A canvas holding an area, and the strip inside it. The tests resize the area and read the strip.
// The run is declared first, so it exists before the constructor builds any object and is
// destroyed last.
struct Strip {
  AdsRun run;
  engine::RectTransform* area = nullptr;
  AdsBannerObj* strip = nullptr;

  Strip() {
    engine::GameObject* root = engine::CreateUIObject("Canvas");
    root->AddComponent<engine::Canvas>();
    engine::GameObject* a = engine::CreateUIObject("Area", root->transform());
    area = a->GetComponent<engine::RectTransform>();
    engine::GameObject* s = engine::CreateUIObject("BannerStrip", a->transform());
    // Put on before the strip's component, so the fitter is already there when AdsBannerObj
    // starts.
    s->AddComponent<engine::AspectRatioFitter>();
    strip = s->AddComponent<AdsBannerObj>();
    strip->isDebug = true;
  }
  vec2 StripSize() {
    engine::Rect r = strip->rectTransform->rect();
    return {r.width, r.height};
  }
};
}  // namespace

TEST(BannerStrip, MeasuresTheBannerFromTheShorterSideInEitherOrientation) {
  Strip t;
  t.area->SetSizeDelta({1080, 1920});
  t.run.w.Frames(1);
  EXPECT_NEAR(t.StripSize().x, 1080, 1e-3);
  // The height is the shorter side divided by 6.8: 1080 / 6.8 = 158.82. The setting is a whole
  // number and drops the fraction, giving 158.
  EXPECT_NEAR(t.StripSize().y, 158.82f, 0.01f);
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, 158);
  EXPECT_NEAR(t.strip->aspectRatio, 2.25f, 1e-5);
  EXPECT_TRUE(engine::Log::Contains("customSafeBannerArea Changed: 158 aspectRatio: 2.250"));

  t.area->SetSizeDelta({1920, 1080});  // the screen turned
  // Layout and measurement happen in the frame, so sizes are read after it. The shorter side is
  // still 1080, and so is the result.
  t.run.w.Frames(1);
  EXPECT_NEAR(t.StripSize().x, 1080, 1e-3);
  EXPECT_NEAR(t.StripSize().y, 158.82f, 0.01f);
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, 158);
}

TEST(BannerStrip, AnUnchangedParentLeavesAValueWrittenElsewhere) {
  Strip t;
  t.area->SetSizeDelta({720, 1280});
  t.run.w.Frames(1);
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, 105);  // 720 / 6.8
  // Plays another writer of the setting. While the parent keeps its size the strip must not
  // measure again and overwrite it.
  AdsManager::SettingsAds().customSafeBannerArea = 77;
  t.run.w.Frames(5);
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, 77);
  // Only the longer side changes, yet that is enough to measure anew. The shorter side is still
  // 720, so 105 (105.88 cut down, not rounded) replaces the 77.
  t.area->SetSizeDelta({720, 1200});
  t.run.w.Frames(1);
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, 105);

  // Called on the component, but it is the game object that is switched off.
  t.strip->SetActive(false);
  EXPECT_FALSE(t.strip->gameObject()->activeSelf());
}

TEST(BannerStrip, WithoutAParentRectangleNothingIsMeasured) {
  AdsRun run;
  // Made without a parent, so there is no rectangle above it to measure.
  engine::GameObject* s = engine::CreateUIObject("LoneStrip");
  s->AddComponent<engine::AspectRatioFitter>();
  s->AddComponent<AdsBannerObj>();
  const int before = AdsManager::SettingsAds().customSafeBannerArea;
  run.w.Frames(3);
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, before);
}

TEST(BannerArea, TheLaidOutOffsetsComeBackEachTimeTheAreaIsEnabled) {
  AdsRun run;
  engine::GameObject* root = engine::CreateUIObject("Canvas");
  root->AddComponent<engine::Canvas>();
  engine::GameObject* g = engine::CreateUIObject("Area", root->transform());
  auto* rt = g->GetComponent<engine::RectTransform>();
  // Anchors at 0 and 1 stretch the area over its parent, so the offsets act as margins: 150 from
  // the bottom and, being negative at the top, 40 below the upper edge.
  rt->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
  rt->SetOffsetMin({0, 150});
  rt->SetOffsetMax({0, -40});
  // The component records the offsets when it is added, so they have to be set before this line.
  auto* custom = g->AddComponent<AdsBannerAreaCustom>();
  EXPECT_EQ(custom->offsetMin, vec2(0, 150));
  EXPECT_EQ(custom->offsetMax, vec2(0, -40));
  rt->SetOffsetMin({0, 0});  // moved by someone else
  // The moved offsets are put back on enabling, so the object has to go off and on again.
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(rt->offsetMin(), vec2(0, 150));
  EXPECT_EQ(rt->offsetMax(), vec2(0, -40));
}

TEST(InGameAdPlaceholder, WaitsOnlyForTheSaveDataAndRemovesLeftOverObjects) {
  {
    AdsRun run;
    EXPECT_LT(run.RunToEnd(AdvertyHelper::DOInit()), 1e-9) << "no helper: ends at once";
  }
  {
    AdsRun run;
    engine::GameObject::Create("Adverty")->AddComponent<AdvertyHelper>();
    // Started by hand and not with RunToEnd, because this routine cannot finish until the data
    // manager exists. The handle lets the test watch it across frames.
    engine::RoutineHandle h = run.host->StartRoutine(AdvertyHelper::DOInit());
    run.w.Frames(5);
    EXPECT_TRUE(h.running()) << "waits while the save data is not loaded";
    engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    run.w.Frames(2);
    EXPECT_TRUE(DataManager::IsLoaded());
    EXPECT_FALSE(h.running());
    // RunToEnd gives the time that passed; practically zero means that no frame was waited for.
    EXPECT_LT(run.RunToEnd(AdvertyHelper::DOInit()), 1e-9) << "loaded already: at once";
  }
  {
    AdsRun run;
    engine::GameObject* left = engine::GameObject::Create("AdvertyGO");
    left->AddComponent<AdvertyGO>();
    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle and
    // could not be tested.
    engine::Ref<engine::GameObject> ref = left;
    run.w.Frames(1);
    EXPECT_FALSE(ref);
  }
}
