// UI layout: anchors, pivots and the canvas scaler against rectangles worked out by hand, the
// layout groups, the fitters and the safe area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/loader.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"

using namespace engine;

namespace {

// A rectangle in screen pixels: x, y of the lower-left corner, then width and height.
Rect ScreenRect(RectTransform* r) {
  vec3 c[4];
  r->GetWorldCorners(c);
  return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  const float tol = 0.01f;
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.width, want.width, tol) << what;
  EXPECT_NEAR(got.height, want.height, tol) << what;
}

GameObject* MakeCanvas(float constantScale = 1) {
  GameObject* g = CreateUIObject("Canvas");
  g->AddComponent<Canvas>();
  auto* scaler = g->AddComponent<CanvasScaler>();
  scaler->scaleFactor = constantScale;
  return g;
}

RectTransform* MakeRect(Transform* parent, const std::string& name, vec2 amin, vec2 amax,
                        vec2 pivot, vec2 sizeDelta, vec2 anchoredPosition) {
  auto* r = static_cast<RectTransform*>(CreateUIObject(name, parent)->transform());
  r->SetAnchorMin(amin);
  r->SetAnchorMax(amax);
  r->SetPivot(pivot);
  r->SetSizeDelta(sizeDelta);
  r->SetAnchoredPosition(anchoredPosition);
  return r;
}

RectTransform* Fixed(Transform* parent, const std::string& name, vec2 size) {
  return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0});
}

}  // namespace

TEST(UiLayout, AnchorsAndPivotsGiveTheHandCalculatedRectangles) {
  engine::testing::World w;  // 1080 x 1920
  GameObject* canvas = MakeCanvas();
  // The parent: 400 x 300 centred at (540 + 100, 960 + 50), so (440, 860) to (840, 1160).
  RectTransform* parent = MakeRect(canvas->transform(), "panel", {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {400, 300}, {100, 50});
  ExpectRect(ScreenRect(parent), {440, 860, 400, 300}, "parent");

  struct Case {
    const char* name;
    vec2 amin, amax, pivot, sizeDelta, anchoredPosition;
    Rect screen;
  };
  const Case cases[] = {
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {440, 860, 400, 300}},
      // 380 x 260 around the parent's centre moved right by 5.
      {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {5, 0}, {455, 880, 380, 260}},
      // Pivot at its lower-left corner, 10 and 20 in from the parent's lower-left corner.
      {"lower-left", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {10, 20}, {450, 880, 50, 60}},
      // Pivot at its upper-right corner, 10 and 20 in from the parent's upper-right corner.
      {"upper-right", {1, 1}, {1, 1}, {1, 1}, {50, 60}, {-10, -20}, {780, 1080, 50, 60}},
      // Centre anchor, top-left pivot: the rectangle hangs right and down from the centre.
      {"pivot offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 80}, {0, 0}, {640, 930, 100, 80}},
      // Full width less 100, 50 high, 30 above the middle.
      {"horizontal stretch",
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 0.5f},
       {-100, 50},
       {0, 30},
       {490, 1015, 300, 50}},
      // Half the width and half the height; pivot (0.5, 0) sits at the anchors' bottom centre.
      {"partial anchors",
       {0.25f, 0},
       {0.75f, 0.5f},
       {0.5f, 0},
       {0, 0},
       {0, 0},
       {540, 860, 200, 150}},
  };
  for (const Case& c : cases) {
    RectTransform* r =
        MakeRect(parent, c.name, c.amin, c.amax, c.pivot, c.sizeDelta, c.anchoredPosition);
    ExpectRect(ScreenRect(r), c.screen, c.name);
    // rect() is the same size, with its origin at the pivot.
    Rect local = r->rect();
    ExpectRect(local,
               {-c.pivot.x * c.screen.width, -c.pivot.y * c.screen.height, c.screen.width,
                c.screen.height},
               std::string(c.name) + " local");
  }

  // Nested: a 20 x 20 box in the middle of the lower-left one, which spans (450, 880) to
  // (500, 940); and a stretched one inside that with 5 cut from each side.
  RectTransform* lowerLeft = static_cast<RectTransform*>(parent->Find("lower-left"));
  RectTransform* inner = Fixed(lowerLeft, "inner", {20, 20});
  ExpectRect(ScreenRect(inner), {465, 900, 20, 20}, "nested");
  RectTransform* innermost =
      MakeRect(inner, "innermost", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {0, 0});
  ExpectRect(ScreenRect(innermost), {470, 905, 10, 10}, "nested twice");

  // Resizing the parent carries the stretched children along at once.
  parent->SetSizeDelta({200, 100});  // now (540, 960) to (740, 1060)
  ExpectRect(ScreenRect(static_cast<RectTransform*>(parent->Find("stretch"))), {540, 960, 200, 100},
             "stretch after resize");
  ExpectRect(ScreenRect(static_cast<RectTransform*>(parent->Find("upper-right"))),
             {680, 980, 50, 60}, "upper-right after resize");
}

TEST(UiLayout, OffsetsAndEdgeInsets) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  RectTransform* r =
      MakeRect(canvas->transform(), "r", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  r->SetOffsetMin({10, 20});
  r->SetOffsetMax({-30, -40});
  EXPECT_EQ(r->offsetMin(), vec2(10, 20));
  EXPECT_EQ(r->offsetMax(), vec2(-30, -40));
  ExpectRect(ScreenRect(r), {10, 20, 1080 - 40, 1920 - 60}, "offsets");
  EXPECT_EQ(r->sizeDelta(), vec2(-40, -60));
  EXPECT_EQ(r->anchoredPosition(), vec2(-10, -10));

  r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 200);
  ExpectRect(ScreenRect(r), {10, 1920 - 300, 1080 - 40, 200}, "inset from the top");
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_NEAR(ScreenRect(r).width, 500, 0.01f);
}

TEST(UiLayout, MovingTheTransformMovesTheAnchoredPosition) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas(2);  // 540 x 960 canvas units
  RectTransform* r = Fixed(canvas->transform(), "r", {100, 100});
  w.Frames(1);  // the scaler's new factor reaches the transforms at the flush
  EXPECT_EQ(r->position(), vec3(540, 960, 0));
  r->SetPosition({640, 1060, 0});  // 100 screen pixels = 50 canvas units each way
  EXPECT_NEAR(r->anchoredPosition().x, 50, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition().y, 50, 1e-3f);
  // Re-parenting keeps the world position and works out the new anchored position.
  RectTransform* corner =
      MakeRect(canvas->transform(), "corner", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
  r->SetParent(corner, true);
  EXPECT_NEAR(r->position().x, 640, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition().x, (640 - 0) / 2.0f - 100, 1e-3f);  // from corner's centre
  // Without keeping the world position, the anchored position stays and the object moves.
  r->SetParent(canvas->transform(), false);
  EXPECT_NEAR(r->anchoredPosition().x, 220, 1e-3f);
  EXPECT_NEAR(r->position().x, 540 + 2 * 220, 1e-3f);
}

TEST(UiLayout, ScalerMatchesWidthOrHeightInLogSpace) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Reference 1080 x 1920. A taller phone (1080 x 2400) and a 4:3 tablet (1536 x 2048):
  // match 0 follows the width ratio, 1 the height ratio, 0.5 their geometric mean.
  const Case cases[] = {
      {1080, 1920, 0.0f, 1.0f},      {2160, 3840, 0.5f, 2.0f},
      {1080, 2400, 0.0f, 1.0f},      {1080, 2400, 1.0f, 1.25f},
      {1080, 2400, 0.5f, 1.118034f}, {1536, 2048, 0.0f, 1.422222f},
      {1536, 2048, 1.0f, 1.066667f}, {1536, 2048, 0.5f, 1.231680f},
      {1536, 2048, 3.0f, 1.066667f},  // clamped to 1
  };
  for (const Case& c : cases) {
    engine::testing::WorldOptions o;
    o.screenWidth = c.w;
    o.screenHeight = c.h;
    engine::testing::World w(o);
    GameObject* g = MakeCanvas();
    auto* scaler = g->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = c.match;
    std::string what =
        std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
    auto* root = static_cast<RectTransform*>(g->transform());
    EXPECT_NEAR(g->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-5f) << what;
    ExpectRect(root->rect(), {-c.w / c.scale / 2, -c.h / c.scale / 2, c.w / c.scale, c.h / c.scale},
               what);
    // A stretched child covers the screen; a 100-unit box is 100 * scale pixels wide.
    RectTransform* full = MakeRect(root, "full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ExpectRect(ScreenRect(full), {0, 0, float(c.w), float(c.h)}, what + " full");
    RectTransform* box = Fixed(root, "box", {100, 100});
    EXPECT_NEAR(ScreenRect(box).width, 100 * c.scale, 1e-3f) << what;
  }
}

TEST(UiLayout, CanvasFollowsTheScreenAndItsScaler) {
  engine::testing::World w;
  GameObject* g = MakeCanvas(2);
  auto* root = static_cast<RectTransform*>(g->transform());
  RectTransform* full = MakeRect(root, "full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  EXPECT_EQ(root->rect().width, 540);
  Canvas* canvas = g->GetComponent<Canvas>();
  EXPECT_NEAR(canvas->CanvasToScreen({10, 20}).x, 540 + 20, 1e-3f);
  EXPECT_NEAR(canvas->ScreenToCanvas({560, 1000}).y, 20, 1e-3f);

  Screen::Set(1920, 1080);  // turned to landscape
  EXPECT_EQ(full->rect().width, 960);
  ExpectRect(ScreenRect(full), {0, 0, 1920, 1080}, "landscape");
  // The scaler's fields are read at every flush; turning it off means a factor of 1.
  g->GetComponent<CanvasScaler>()->scaleFactor = 4;
  EXPECT_EQ(full->rect().width, 480);
  g->GetComponent<CanvasScaler>()->SetEnabled(false);
  EXPECT_EQ(full->rect().width, 1920);
  ExpectRect(ScreenRect(full), {0, 0, 1920, 1080}, "no scaler");
}

TEST(UiLayout, HorizontalGroupPlacesChildrenByPaddingSpacingAndAlignment) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  // 500 x 100 with its lower-left corner at (100, 200): its top edge is at y 300.
  RectTransform* row =
      MakeRect(canvas->transform(), "row", {0, 0}, {0, 0}, {0, 0}, {500, 100}, {100, 200});
  auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->padding = {10, 10, 5, 5};
  group->spacing = 10;
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  RectTransform* a = Fixed(row, "a", {100, 50});
  RectTransform* b = Fixed(row, "b", {60, 40});
  RectTransform* c = Fixed(row, "c", {80, 80});
  // Upper left: x from the left padding, each after the last plus spacing; tops 5 below the top.
  ExpectRect(ScreenRect(a), {110, 300 - 5 - 50, 100, 50}, "a upper left");
  ExpectRect(ScreenRect(b), {220, 300 - 5 - 40, 60, 40}, "b upper left");
  ExpectRect(ScreenRect(c), {290, 300 - 5 - 80, 80, 80}, "c upper left");

  // Middle right: the 260-wide run ends at the right padding (starts at 10 + 220); each child
  // is centred in the 90 between top and bottom padding.
  group->childAlignment = TextAnchor::MiddleRight;
  ExpectRect(ScreenRect(a), {330, 300 - 25 - 50, 100, 50}, "a middle right");
  ExpectRect(ScreenRect(c), {510, 300 - 10 - 80, 80, 80}, "c middle right");
  EXPECT_NEAR(group->preferredWidth(), 280, 1e-3f);
  EXPECT_NEAR(group->preferredHeight(), 90, 1e-3f);

  // A child switched off leaves the row at the next flush; a new one joins it.
  b->gameObject()->SetActive(false);
  // The run is now 190 wide: it starts at 10 + (480 - 190) = 300.
  ExpectRect(ScreenRect(a), {100 + 300, 300 - 25 - 50, 100, 50}, "a without b");
  Fixed(row, "d", {20, 20});
  w.Frames(1);
  EXPECT_NEAR(group->preferredWidth(), 10 + 100 + 10 + 80 + 10 + 20 + 10, 1e-3f);
}

TEST(UiLayout, VerticalGroupControlsAndExpandsChildren) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  RectTransform* column =
      MakeRect(canvas->transform(), "column", {0, 0}, {0, 0}, {0, 0}, {200, 400}, {0, 0});
  auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  RectTransform* a = Fixed(column, "a", {10, 10});
  RectTransform* b = Fixed(column, "b", {10, 10});
  // Controlled and expanded (the defaults): each takes the full width and half the height,
  // the first at the top.
  ExpectRect(ScreenRect(a), {0, 200, 200, 200}, "a expanded");
  ExpectRect(ScreenRect(b), {0, 0, 200, 200}, "b expanded");

  // Without expansion, texts get their preferred height (the headless estimate: 1.15 em).
  group->childForceExpandHeight = false;
  group->spacing = 4;
  auto* ta = a->gameObject()->AddComponent<Text>();
  ta->SetFontSize(20);
  ta->SetText("one");
  auto* tb = b->gameObject()->AddComponent<Text>();
  tb->SetFontSize(40);
  tb->SetText("two");
  ExpectRect(ScreenRect(a), {0, 400 - 23, 200, 23}, "a by text");
  ExpectRect(ScreenRect(b), {0, 400 - 23 - 4 - 46, 200, 46}, "b by text");
  EXPECT_NEAR(group->preferredHeight(), 23 + 4 + 46, 1e-3f);
}

TEST(UiLayout, GridFillsRowsThenColumns) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  // 350 x 300, top edge at y 300: three 100-wide cells with 10 between fit in a row.
  RectTransform* area =
      MakeRect(canvas->transform(), "grid", {0, 0}, {0, 0}, {0, 0}, {350, 300}, {0, 0});
  auto* grid = area->gameObject()->AddComponent<GridLayoutGroup>();
  grid->spacing = {10, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Fixed(area, "cell" + std::to_string(i), {30, 30}));
  struct At {
    float x, top;
  };
  auto expect = [&](const std::vector<At>& at, const std::string& what) {
    for (size_t i = 0; i < at.size(); ++i)
      ExpectRect(ScreenRect(cells[i]), {at[i].x, 300 - at[i].top - 100, 100, 100},
                 what + " cell " + std::to_string(i));
  };
  expect({{0, 0}, {110, 0}, {220, 0}, {0, 110}, {110, 110}}, "flexible");
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  expect({{0, 0}, {110, 0}, {0, 110}, {110, 110}, {0, 220}}, "two columns");
  grid->startCorner = GridCorner::UpperRight;
  expect({{110, 0}, {0, 0}, {110, 110}, {0, 110}, {110, 220}}, "two columns from the right");
}

TEST(UiLayout, ContentSizeFitterFollowsTextAndGroups) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  RectTransform* label =
      MakeRect(canvas->transform(), "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 0});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("Hello");
  auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = fitter->verticalFit = FitMode::PreferredSize;
  int dirty = 0;
  text->RegisterDirtyLayoutCallback([&] { ++dirty; });
  // Half an em per character, 1.15 em per line.
  EXPECT_NEAR(label->rect().width, 50, 1e-3f);
  EXPECT_NEAR(label->rect().height, 23, 1e-3f);
  // A new text is measured when the rectangle is next read, no frame needed.
  text->SetText("Hello world!");
  EXPECT_EQ(dirty, 1);
  EXPECT_NEAR(label->rect().width, 120, 1e-3f);
  text->SetText("Hello world!");  // the same text: nothing to do
  EXPECT_EQ(dirty, 1);
  // Two lines, the widest counts.
  text->SetText("ab\nabcd");
  EXPECT_NEAR(label->rect().width, 40, 1e-3f);
  EXPECT_NEAR(label->rect().height, 46, 1e-3f);
  // Rich-text tags take no room.
  text->SetText("<b>ab</b><color=#ff0000ff>cd</color>");
  EXPECT_NEAR(label->rect().width, 40, 1e-3f);

  // A vertical group sized to its children: padding, children and spacing.
  RectTransform* list =
      MakeRect(canvas->transform(), "list", {0, 1}, {0, 1}, {0, 1}, {300, 10}, {0, 0});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {0, 0, 10, 10};
  group->spacing = 5;
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  auto* listFit = list->gameObject()->AddComponent<ContentSizeFitter>();
  listFit->verticalFit = FitMode::PreferredSize;
  Fixed(list, "a", {100, 30});
  Fixed(list, "b", {100, 40});
  RectTransform* c = Fixed(list, "c", {100, 50});
  EXPECT_NEAR(list->rect().height, 10 + 30 + 5 + 40 + 5 + 50 + 10, 1e-3f);
  c->gameObject()->SetActive(false);
  w.Frames(1);
  EXPECT_NEAR(list->rect().height, 10 + 30 + 5 + 40 + 10, 1e-3f);
  // A child resized by hand is not something the group hears about; a forced rebuild is.
  static_cast<RectTransform*>(list->Find("b"))->SetSizeDelta({100, 100});
  w.Frames(1);
  EXPECT_NEAR(list->rect().height, 95, 1e-3f);
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_NEAR(list->rect().height, 10 + 30 + 5 + 100 + 10, 1e-3f);
}

TEST(UiLayout, WrappedTextGrowsDownwards) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  RectTransform* box = MakeRect(canvas->transform(), "box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1},
                                {100, 10}, {0, 0});
  auto* text = box->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);  // 10 per character: "aaaa bbbb cccc" is 140 wide, so two lines at 100
  text->SetText("aaaa bbbb cccc");
  auto* fitter = box->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = FitMode::PreferredSize;
  EXPECT_NEAR(box->rect().width, 100, 1e-3f);
  EXPECT_NEAR(box->rect().height, 46, 1e-3f);
  ExpectRect(ScreenRect(box), {490, 960 - 46, 100, 46}, "hangs from its top pivot");
}

TEST(UiLayout, BestFitTakesTheLargestSizeThatFits) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  RectTransform* box = Fixed(canvas->transform(), "box", {100, 50});
  auto* text = box->gameObject()->AddComponent<Text>();
  text->SetText("aaaa bbbb cccc");
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 5;
  text->resizeTextMaxSize = 40;
  // At 22 two lines fit across (99 wide) but not down (50.6 high); 21 fits both ways.
  EXPECT_EQ(text->BestFitFontSize(), 21);
  box->SetSizeDelta({10, 10});
  EXPECT_EQ(text->BestFitFontSize(), 5);  // nothing fits: the smallest
  text->resizeTextForBestFit = false;
  EXPECT_EQ(text->BestFitFontSize(), text->fontSize());
}

TEST(UiLayout, AspectRatioFitterModes) {
  engine::testing::World w;  // canvas 1080 x 1920
  GameObject* canvas = MakeCanvas();
  RectTransform* r = Fixed(canvas->transform(), "r", {300, 10});
  auto* fitter = r->gameObject()->AddComponent<AspectRatioFitter>();
  fitter->aspectRatio = 2;
  fitter->aspectMode = AspectMode::WidthControlsHeight;
  EXPECT_NEAR(r->rect().height, 150, 1e-3f);
  r->SetSizeDelta({400, 10});  // the width drives: the fitter answers the change
  EXPECT_NEAR(r->rect().height, 200, 1e-3f);
  fitter->aspectMode = AspectMode::HeightControlsWidth;
  fitter->aspectRatio = 0.5f;
  EXPECT_NEAR(r->rect().width, 100, 1e-3f);

  struct Case {
    AspectMode mode;
    float ratio;
    Rect screen;
  };
  const Case cases[] = {
      {AspectMode::FitInParent, 1, {0, 420, 1080, 1080}},      // square inside the portrait screen
      {AspectMode::EnvelopeParent, 1, {-420, 0, 1920, 1920}},  // square around it
      {AspectMode::FitInParent, 0.5f, {60, 0, 960, 1920}},     // narrower than the screen
      {AspectMode::EnvelopeParent, 0.5f, {0, -120, 1080, 2160}},
  };
  for (const Case& c : cases) {
    fitter->aspectMode = c.mode;
    fitter->aspectRatio = c.ratio;
    ExpectRect(ScreenRect(r), c.screen, EnumName(c.mode) + " " + std::to_string(c.ratio));
  }
  // It follows the parent: the screen turned to landscape.
  Screen::Set(1920, 1080);
  fitter->aspectMode = AspectMode::FitInParent;
  fitter->aspectRatio = 1;
  ExpectRect(ScreenRect(r), {420, 0, 1080, 1080}, "landscape");
  // A ratio of 0 would make an infinite rectangle; it is used as 0.001.
  fitter->aspectMode = AspectMode::WidthControlsHeight;
  fitter->aspectRatio = 0;
  EXPECT_TRUE(std::isfinite(r->rect().height));
}

TEST(UiLayout, SafeAreaFollowsTheScreen) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas(2);
  Screen::Set(1080, 1920, 420, Rect{0, 100, 1080, 1700});  // 100 at the bottom, 120 at the top
  RectTransform* safe = Fixed(canvas->transform(), "safe", {10, 10});
  safe->gameObject()->AddComponent<SafeArea>();
  RectTransform* bar = MakeRect(safe, "bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 50}, {0, 0});
  ExpectRect(ScreenRect(safe), {0, 100, 1080, 1700}, "safe");
  EXPECT_NEAR(safe->rect().height, 850, 1e-3f);  // canvas units at scale 2
  ExpectRect(ScreenRect(bar), {0, 1800 - 100, 1080, 100}, "bar under the notch");
  // A new safe area (the phone turned, a bar appeared) is taken at the next frame.
  Screen::Set(1080, 1920, 420, Rect{40, 0, 1000, 1920});
  w.Frames(1);
  ExpectRect(ScreenRect(safe), {40, 0, 1000, 1920}, "second safe area");
  ExpectRect(ScreenRect(bar), {40, 1920 - 100, 1000, 100}, "bar moved with it");
}

TEST(UiLayout, LayoutFilesSetUiFieldsByName) {
  engine::testing::World w;
  const char* text = R"({
    "format": "tidyhouse-layout",
    "name": "Canvas",
    "rect": {},
    "components": [
      {"type": "Canvas", "sortingOrder": 2},
      {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
       "referenceResolution": [540, 960], "matchWidthOrHeight": 0}
    ],
    "children": [{
      "name": "list",
      "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
               "sizeDelta": [300, 10], "anchoredPosition": [20, -20]},
      "components": [
        {"type": "VerticalLayoutGroup", "padding": [5, 5, 10, 10], "spacing": 4,
         "childControlHeight": false, "childForceExpandHeight": false},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}
      ],
      "children": [
        {"name": "title", "rect": {"sizeDelta": [100, 40]},
         "components": [{"type": "Text", "text": "Hi", "fontSize": 30, "alignment": "MiddleCenter"}]},
        {"name": "ok", "rect": {"sizeDelta": [100, 60]},
         "components": [
           {"type": "Image", "color": "#ff0000", "imageType": "Filled", "fillMethod": "Horizontal",
            "fillAmount": 0.5},
           {"type": "Button", "interactable": false}
         ],
         "children": [{"name": "shine"}]},
        {"name": "tab", "rect": {"sizeDelta": [100, 30]},
         "components": [{"type": "Button", "targetGraphic": "Canvas/list/ok#Image"}]}
      ]
    }, {"name": "figure", "layer": 0, "rect": {}, "children": [{"name": "hand"}]}]
  })";
  GameObject* root = Loader::BuildLayout(Loader::ParseDocument(text, "ui.json", kLayoutFormat),
                                         "ui.json", nullptr);
  ASSERT_NE(root, nullptr);
  Loader::Activate({root});
  EXPECT_EQ(root->GetComponent<Canvas>()->scaleFactor(), 2);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 2);
  auto* list = static_cast<RectTransform*>(root->transform()->Find("list"));
  // 540 x 960 canvas units at 2 pixels each; the list hangs 20 units in from the top left and
  // is as tall as its padding, children and spacing: 10 + 40 + 4 + 60 + 4 + 30 + 10.
  ExpectRect(ScreenRect(list), {40, 1880 - 316, 600, 316}, "list");
  auto* title = static_cast<RectTransform*>(list->Find("title"));
  ExpectRect(ScreenRect(title), {50, 1860 - 80, 580, 80}, "title");
  auto* label = title->GetComponent<Text>();
  EXPECT_EQ(label->text(), "Hi");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  auto* image = list->Find("ok")->GetComponent<Image>();
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
  EXPECT_EQ(image->fillAmount(), 0.5f);
  EXPECT_EQ(image->color, Color(1, 0, 0, 1));
  EXPECT_FALSE(list->Find("ok")->GetComponent<Button>()->interactable);
  // A button shows itself through its target graphic: its own image unless the layout names one.
  EXPECT_EQ(list->Find("ok")->GetComponent<Button>()->image(), image);
  EXPECT_EQ(list->Find("tab")->GetComponent<Button>()->image(), image);

  // UI objects and what hangs below them sit on the UI layer unless they name another.
  for (const char* path : {"list", "list/ok", "list/ok/shine"})
    EXPECT_EQ(root->transform()->Find(path)->gameObject()->layer, kUILayer) << path;
  EXPECT_EQ(root->layer, kUILayer);
  EXPECT_EQ(root->transform()->Find("figure")->gameObject()->layer, 0);
  EXPECT_EQ(root->transform()->Find("figure/hand")->gameObject()->layer, 0);
  GameObject* world = Loader::BuildLayout(
      Loader::ParseDocument(
          R"({"format": "tidyhouse-layout", "name": "Room", "children": [{"name": "Sofa"}]})",
          "room.json", kLayoutFormat),
      "room.json", nullptr);
  EXPECT_EQ(world->layer, 0);
  EXPECT_EQ(world->transform()->GetChild(0)->gameObject()->layer, 0);
}

TEST(UiLayout, SetNativeSizeTakesTheSpritesSizeAtItsAnchor) {
  engine::testing::World w;
  GameObject* canvas = CreateUIObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* icon = CreateUIObject("icon", canvas->transform())->AddComponent<Image>();
  auto* rt = icon->rectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  icon->SetNativeSize();  // no sprite: nothing
  EXPECT_EQ(rt->anchorMax(), vec2(1, 1));
  icon->SetSprite(Resources::Load<Sprite>("shape:rect 1.28x0.64"));
  icon->SetNativeSize();
  EXPECT_EQ(rt->anchorMax(), vec2(0, 0));
  EXPECT_NEAR(rt->rect().width, 128, 1e-3);
  EXPECT_NEAR(rt->rect().height, 64, 1e-3);
}

TEST(UiLayout, CopiesKeepTheirRectangles) {
  engine::testing::World w;
  GameObject* canvas = MakeCanvas();
  RectTransform* slot =
      MakeRect(canvas->transform(), "slot", {0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100});
  RectTransform* card =
      MakeRect(canvas->transform(), "card", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -10});
  RectTransform* face = MakeRect(card, "face", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
  face->gameObject()->AddComponent<Image>()->color = Color(0, 1, 0, 1);
  card->gameObject()->SetActive(false);

  GameObject* copy = Instantiate(card->gameObject(), slot);
  copy->SetActive(true);
  auto* copyRect = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(copyRect, nullptr);
  EXPECT_EQ(copyRect->anchorMin(), vec2(1, 1));
  EXPECT_EQ(copyRect->sizeDelta(), vec2(200, 100));
  // Placed in its new parent at once, transform included: the slot spans (100, 100) to
  // (500, 500), so the card's upper-right corner sits at (490, 490).
  auto* copyFace = static_cast<RectTransform*>(copy->transform()->Find("face"));
  EXPECT_NEAR(copyFace->position().x, 490 - 100, 1e-3f);
  EXPECT_NEAR(copyFace->position().y, 490 - 50, 1e-3f);
  ExpectRect(ScreenRect(copyFace), {300, 400, 180, 80}, "copied face");
  EXPECT_EQ(copyFace->GetComponent<Image>()->color, Color(0, 1, 0, 1));
}
