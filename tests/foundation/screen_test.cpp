// Screen adaptation: aspect bands and their events, the canvas match, orientation, the guards
// for odd screens, the band-driven camera changes, the layout refresh and the screenshot tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "foundation/camera_take_screen_shot.h"
#include "foundation/common_service.h"
#include "foundation/content_fitter_refresh.h"
#include "foundation/screen_process.h"
#include "foundation/screen_utils.h"

using engine::GameObject;

namespace {
// A canvas with its scaler and a ScreenUtils, which notes the band events in the order they fire.
// Create it after the World and before the first frame, so the listeners catch the first
// evaluation. The listeners hold `this`, so a Root must stay where it was built while frames run.
struct Root {
  GameObject* g;
  ScreenUtils* utils;
  engine::CanvasScaler* scaler;
  std::vector<std::string> events;

  Root() {
    g = engine::CreateUIObject("Canvas");
    g->AddComponent<engine::Canvas>();
    scaler = g->AddComponent<engine::CanvasScaler>();
    // None of the tests expects 0.5 afterwards, so a different value shows that ScreenUtils wrote
    // the match.
    scaler->matchWidthOrHeight = 0.5f;
    utils = g->AddComponent<ScreenUtils>();
    utils->canvasScaler = scaler;
    // Builds a listener that records "name=value". The number is cut to four characters, not
    // rounded: 1.125 is noted as "1.12".
    auto note = [this](const char* name) {
      return [this, name](float v) {
        events.push_back(name + std::string("=") + std::to_string(v).substr(0, 4));
      };
    };
    utils->is129.AddListener(note("is129"));
    utils->is159.AddListener(note("is159"));
    utils->is189.AddListener(note("is189"));
    utils->is219.AddListener(note("is219"));
  }
};
}  // namespace

// The ratio is the long side over the short one, so 1080 x 1920 and 1920 x 1080 share the band and
// differ only in orientation. The reduced form divides both sides by their greatest common
// divisor: for 1080 x 2340 that is 180, which gives 13:6.
TEST(ScreenUtils, BandsOfAspectRatio) {
  struct Case {
    int w, h;
    ScreenOrientation orientation;
    float ratio;
    const char* event;  // "" for none
    glm::ivec2 reduced;
  };
  using O = ScreenOrientation;
  const Case cases[] = {
      {1080, 1920, O::Portrait, 1.7778f, "is159=1.00", {16, 9}},
      {1536, 2048, O::Portrait, 1.3333f, "is129=1.12", {4, 3}},
      {1200, 1800, O::Portrait, 1.5f, "is159=1.02", {3, 2}},
      {1080, 2160, O::Portrait, 2.f, "is189=0.96", {2, 1}},
      {1000, 2040, O::Portrait, 2.04f, "is189=0.95", {51, 25}},
      {1080, 2340, O::Portrait, 2.1667f, "is219=0.90", {13, 6}},
      {1000, 1000, O::Portrait, 1.f, "", {1, 1}},
      {1920, 1080, O::Landscape, 1.7778f, "is159=1.00", {16, 9}},
  };
  for (const Case& c : cases) {
    // Each row gets its own World and Root, so events of an earlier size cannot leak into the
    // list.
    engine::testing::World w(
        engine::testing::WorldOptions{.screenWidth = c.w, .screenHeight = c.h});
    Root root;
    w.Frames(1);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(ScreenUtils::currentOrientation, c.orientation);
    // The table holds four decimals, so the tolerance absorbs the rounding: 2340 / 1080 = 2.16667
    // against 2.1667.
    EXPECT_NEAR(root.utils->screenRatio, c.ratio, 1e-4);
    // Builds a list of one entry, or an empty one for "", so the check also fails when a second
    // band fires. The square screen is the row that expects none.
    EXPECT_EQ(root.events, std::vector<std::string>(*c.event ? 1 : 0, c.event));
    EXPECT_EQ(ScreenUtils::uiScreenRect.ratio, c.reduced);
    EXPECT_EQ(ScreenUtils::uiScreenRect.size, engine::vec2(c.w, c.h));
    EXPECT_EQ(root.scaler->matchWidthOrHeight, 0) << "the first entry, 12:9, is below every band";
  }
}

TEST(ScreenUtils, EvaluatedOnceAndAgainAfterAResize) {
  engine::testing::World w;
  Root root;
  std::vector<engine::vec2> sizes;
  root.utils->onSizeChanged.AddListener([&](engine::vec2 s) { sizes.push_back(s); });
  // Widest first: the first band below the screen's ratio picks the match.
  root.utils->deviceScreenRatioScales = {DeviceScreenRatioScale::Of(21, 9, 0.8f),
                                         DeviceScreenRatioScale::Of(18, 9, 0.6f),
                                         DeviceScreenRatioScale::Of(15, 9, 0.4f)};
  // Several frames at one size, to show that the evaluation is tied to a change of the rectangle
  // and not to the frame.
  w.Frames(3);
  EXPECT_EQ(sizes.size(), 1u) << "an unchanged rectangle triggers nothing";
  // The entries are 21:9 = 2.33, 18:9 = 2 and 15:9 = 1.67. Getting 0.4 means the first two were
  // passed over, so the order of the list decides the result.
  EXPECT_EQ(root.scaler->matchWidthOrHeight, 0.4f);
  EXPECT_TRUE(engine::Log::Contains("Screen Portrait scaleRatio 1"));
  EXPECT_TRUE(engine::Log::Contains("Getting device inches: 5.24"));
  EXPECT_FALSE(engine::Log::Contains("Tablets: "));

  // The diagonal is sqrt(2048² + 1536²) = 2560 pixels, and 2560 / 264 = 9.697 inches, hence the
  // "9.69" looked for below. The earlier 5.24 inches must not be logged as a tablet.
  engine::Screen::Set(2048, 1536, 264);  // a tablet turned sideways
  w.Frames(2);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes.back(), engine::vec2(2048, 1536));
  EXPECT_EQ(ScreenUtils::currentOrientation, ScreenOrientation::Landscape);
  EXPECT_EQ(root.scaler->matchWidthOrHeight, 0.8f) << "none below 1.33: the first entry";
  EXPECT_TRUE(engine::Log::Contains("Tablets: 9.69"));
}

TEST(ScreenUtils, OddScreensAreGuarded) {
  engine::testing::World w;
  Root root;
  w.Frames(1);
  engine::Screen::Set(0, 0, 0);
  w.Frames(2);  // the rectangle collapses: nothing is evaluated
  // The single event is the one from the first frame, before the screen collapsed.
  EXPECT_EQ(root.events.size(), 1u);
  // Sets the rectangle by hand and calls the update directly, as the frames above evaluate nothing
  // on a collapsed screen. The screen itself stays 0 x 0, so the reduced ratio has no divisor
  // while the rectangle still yields 600 / 300 = 2.
  root.utils->uiRect = {0, 0, 300, 600};
  root.utils->UpdateUIScreenRect();
  EXPECT_EQ(ScreenUtils::uiScreenRect.ratio, glm::ivec2(0)) << "no divisor on a 0 x 0 screen";
  EXPECT_EQ(root.utils->screenRatio, 2);
  EXPECT_EQ(root.utils->DeviceDiagonalSizeInInches(), 0) << "DPI 0: size unknown";
  root.utils->uiRect = {0, 0, 0, 0};
  root.utils->UpdateUIScreenRect();
  EXPECT_EQ(root.utils->screenRatio, 2) << "an empty rectangle keeps the last ratio";
  EXPECT_EQ(ScreenUtils::Factor(1080, 1920), 120);
  // With one side 0 the divisor is the other side.
  EXPECT_EQ(ScreenUtils::Factor(0, 7), 7);
}

TEST(ScreenProcess, BandEventsDriveTheCameraAndLayout) {
  engine::testing::World w(
      engine::testing::WorldOptions{.screenWidth = 1536, .screenHeight = 2048});
  Root root;
  auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
  auto* process = GameObject::Create("process")->AddComponent<ScreenProcess>();
  process->cam = cam;
  process->scaler = root.scaler;
  GameObject* extra = GameObject::Create("extra");
  // Starts inactive, so finding it active later proves that the band event switched it on.
  extra->SetActive(false);
  // The null entry checks that a gap in the list is skipped.
  process->onTfs = {extra, nullptr};
  // A wired call finds its method by this string, unlike the listeners in Root, so the text has to
  // match the name that ScreenProcess answers to. A 1536 x 2048 screen is in the is129 band, so
  // the first frame triggers it.
  root.utils->is129.wired.calls.push_back({process, "", "ProcessScreen43", {}});
  GameObject::Create("service")->AddComponent<CommonService>();
  w.Frames(1);
  EXPECT_EQ(cam->orthographicSize, 7.1f);
  EXPECT_TRUE(extra->activeSelf());
  EXPECT_EQ(engine::Application::targetFrameRate, 60);
  // Moved away from 0 first, so the 0 checked below must come from ProcessDressingUI.
  root.scaler->matchWidthOrHeight = 1;
  process->ProcessDressingUI();
  EXPECT_EQ(cam->orthographicSize, 7.3f);
  EXPECT_EQ(root.scaler->matchWidthOrHeight, 0);
}

namespace {
// Records when it lays out, so the refresh order shows.
class RecordingGroup : public engine::VerticalLayoutGroup {
 public:
  // Null until the test sets it, so a layout that runs before then is not recorded.
  std::vector<std::string>* log = nullptr;
  void SetLayoutHorizontal() override {
    if (log) log->push_back(gameObject()->name);
    // The real layout still has to run, otherwise the groups would not be arranged at all.
    VerticalLayoutGroup::SetLayoutHorizontal();
  }
};
}  // namespace

TEST(ContentFitterRefresh, TextChangesRelayOutNestedGroupsChildrenFirst) {
  engine::testing::World w;
  GameObject* canvas = engine::CreateUIObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* outer = engine::CreateUIObject("outer", canvas->transform());
  GameObject* inner = engine::CreateUIObject("inner", outer->transform());
  GameObject* label = engine::CreateUIObject("label", inner->transform());
  auto* text = label->AddComponent<engine::Text>();
  std::vector<std::string> log;
  for (GameObject* g : {outer, inner}) {
    g->AddComponent<RecordingGroup>()->log = &log;
    auto* fit = g->AddComponent<engine::ContentSizeFitter>();
    fit->verticalFit = engine::FitMode::PreferredSize;
  }
  // Switched off while the component is added, so that it first becomes active with its text
  // already set. Without a text it logs an exception, as the orphan at the end shows.
  outer->SetActive(false);
  auto* refresh = outer->AddComponent<ContentFitterRefresh>();
  refresh->contentText = text;
  outer->SetActive(true);
  w.Frames(1);
  // Drops the entries of the first frame's layout. No frame runs between here and the checks, so
  // what they see was recorded inside SetText.
  log.clear();
  text->SetText("a longer line\nand another");
  ASSERT_GE(log.size(), 2u) << "laid out at once, inside the text's change";
  // The outer group is sized from its content, so the inner one has to be laid out before it.
  EXPECT_EQ(log[0], "inner");
  EXPECT_EQ(log[1], "outer");

  // Destroys the listening component together with its text; the frame after it must pass without
  // an exception.
  engine::Destroy(outer);
  w.Frames(1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 0);

  auto* orphan =
      engine::CreateUIObject("orphan", canvas->transform())->AddComponent<ContentFitterRefresh>();
  w.Frames(1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 1) << "no text: logged, then ignored";
  EXPECT_TRUE(orphan->isActiveAndEnabled());
}

TEST(CameraTakeScreenShot, WritesWhatTheRendererDraws) {
  engine::testing::World w(engine::testing::WorldOptions{.screenWidth = 8, .screenHeight = 4});
  auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
  auto* shot = GameObject::Create("shot")->AddComponent<CameraTakeScreenShot>();
  shot->cameraMain = cam;
  shot->UpScale = 2;
  // The camera has no MainCamera tag yet, so the engine's renderer declines and the path comes
  // back empty. The same call succeeds at the end, once the tag is set.
  EXPECT_EQ(shot->SaveScreenshotToPersistentData("none.png"), "") << "not the main camera";
  EXPECT_TRUE(engine::Log::Contains("only the main camera can be drawn"));

  std::vector<std::string> drawn;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  // Stands in for the engine's renderer and notes which objects were active and how large the
  // target was: 8 x 4 at UpScale 2 gives 16 x 8. It refers to locals of this test, so
  // UseEngineRenderer has to replace it before they go out of scope.
  CameraTakeScreenShot::SetRenderer([&](engine::Camera* c, engine::raster::Image& target) {
    drawn.push_back(std::string(c == cam ? "cam" : "?") + (a->activeSelf() ? "+a" : "") +
                    (b->activeSelf() ? "+b" : "") + " " + std::to_string(target.Width()) + "x" +
                    std::to_string(target.Height()));
    target.Fill(engine::Color(1, 0, 0, 1));
    return true;
  });
  // An empty name asks for a generated one. The check below covers only its start, as rfind at
  // position 0 tests for a prefix.
  std::string path = shot->SaveScreenshotToPersistentData("");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("SS-2026.03.02.", 0), 0u);
  auto png = engine::raster::LoadPng(path);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 16);
  EXPECT_EQ(png->ReadPixel(3, 3), engine::Color(1, 0, 0, 1));

  std::string desktop = w.dataDir() + "/Desktop";
  std::filesystem::create_directories(desktop);
  // Sends the desktop files into the World's data directory instead of the user's desktop. The
  // variable applies to the whole process, so it must be unset again.
  setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
  shot->gameObjects = {a, b};
  shot->SaveAllScreenshot();
  w.Frames(5);
  EXPECT_TRUE(std::filesystem::exists(desktop + "/a.png"));
  EXPECT_TRUE(std::filesystem::exists(desktop + "/b.png"));
  CameraTakeScreenShot::UseEngineRenderer();
  // The first entry is the single shot with both objects active. The other two come from
  // SaveAllScreenshot, which shows one listed object at a time and names the file after it.
  EXPECT_EQ(drawn, (std::vector<std::string>{"cam+a+b 16x8", "cam+a 16x8", "cam+b 16x8"}));

  engine::Renderer::Enable(true);  // the engine's own frame, at the screen's size
  w.Frames(1);
  std::string captured = shot->CaptureScreenshot();
  // Unset before the next ASSERT, which would leave the test on failure and pass the setting on to
  // later tests.
  unsetenv("XDG_DESKTOP_DIR");
  ASSERT_FALSE(captured.empty());
  // This capture keeps the screen's width of 8; UpScale does not apply to it.
  EXPECT_EQ(engine::raster::LoadPng(captured)->Width(), 8);

  // The engine's renderer draws the main camera's whole frame at UpScale times the screen.
  cam->gameObject()->tag = "MainCamera";
  // Blue, unlike the red of the replaced renderer, so the pixel read below proves that the engine
  // drew this picture.
  cam->backgroundColor = engine::Color(0, 0, 1, 1);
  std::string big = shot->SaveScreenshotToPersistentData("big.png");
  ASSERT_FALSE(big.empty());
  auto bigPng = engine::raster::LoadPng(big);
  EXPECT_EQ(bigPng->Width(), 16);
  EXPECT_EQ(bigPng->ReadPixel(5, 5), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(engine::Screen::width, 8) << "the screen is back to its size";
}
