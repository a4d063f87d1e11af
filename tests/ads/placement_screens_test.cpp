// What a player sees of the placements, drawn in the stand-ins' local mode: the house screen
// with the test banner under its banner strip and the test MREC, and the house screen with the
// native ad card. Each screenshot is checked where it matters; TIDY_ADS_SHOTS=dir keeps copies
// to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ads/admob_mrec.h"
#include "ads/admob_native_ui.h"
#include "ads/ads_banner_obj.h"
#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/sdk/admob/banner_view.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "placements_test_util.h"

using engine::Color;
using engine::GameObject;
using engine::vec2;
namespace raster = engine::raster;
namespace admob = engine::sdk::admob;

namespace {
constexpr Color kRoom{0.96f, 0.89f, 0.76f, 1};

engine::testing::WorldOptions Phone() {
  engine::testing::WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  o.dpi = 240;
  return o;
}

// The house screen: a warm room with the house in it, and the game's canvas over it.
struct Screen {
  placements_test::AdsRun run{true, Phone()};
  GameObject* canvas = nullptr;

  Screen() {
    engine::sdk::SetMode(engine::sdk::Mode::Local);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->backgroundColor = kRoom;
    GameObject* house = GameObject::Create("House");
    house->transform()->SetLocalScale({4, 4, 1});
    house->transform()->SetPosition({0, 1.2f, 0});
    house->AddComponent<engine::SpriteRenderer>()->sprite =
        engine::Resources::Load<engine::Sprite>("Showcase/house");
    canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    run.AllowAds();
  }

  raster::Image Shot(const std::string& name) {
    engine::Renderer::Enable(true);
    run.w.Frames(2);
    const std::string path = run.w.dataDir() + "/" + name + ".png";
    EXPECT_TRUE(engine::Renderer::Screenshot(path));
    if (const char* keep = std::getenv("TIDY_ADS_SHOTS"))
      std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    auto img = raster::LoadPng(path);
    EXPECT_TRUE(img) << path;
    return img ? *img : raster::Image();
  }
};

// The share of pixels in a screen rectangle (origin bottom-left) that differ from a colour.
float ShareNot(const raster::Image& img, engine::Rect r, Color c) {
  int differ = 0, all = 0;
  for (int y = int(r.y); y < int(r.y + r.height); ++y)
    for (int x = int(r.x); x < int(r.x + r.width); ++x) {
      const Color p = img.ReadPixel(x, img.Height() - 1 - y);
      const bool same = std::abs(p.r - c.r) < 0.015f && std::abs(p.g - c.g) < 0.015f &&
                        std::abs(p.b - c.b) < 0.015f;
      differ += !same;
      ++all;
    }
  return all ? float(differ) / float(all) : 0;
}
}  // namespace

TEST(PlacementScreens, TheHouseWithItsTestBannerUnderTheBannerStripAndTheTestMrec) {
  Screen s;
  // The banner strip along the bottom, tinted so the room kept for the banner shows.
  GameObject* strip = engine::CreateUIObject("BannerStrip", s.canvas->transform());
  auto* rt = strip->GetComponent<engine::RectTransform>();
  rt->SetPlacement({0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 100});
  rt->SetPivot({0.5f, 0});
  strip->AddComponent<engine::Image>()->color = Color{0.2f, 0.23f, 0.29f, 0.35f};
  strip->AddComponent<engine::AspectRatioFitter>();
  strip->AddComponent<AdsBannerObj>();

  auto banner = admob::BannerView::Create(
      admob::SampleAdUnitIds::Banner(engine::RuntimePlatform::Android),
      admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
          admob::AdSize::FullWidth),
      admob::AdPosition::Bottom);
  banner->LoadAd({});

  AdsManager::IsShowMrecRequest = true;
  auto* mrec = GameObject::Create("Mrec")->AddComponent<AdmobMrec>();
  mrec->InitAd(AdsManager::SettingsAds().ADMOB_Android.mrecIds);
  s.run.RunToEnd(
      mrec->IELoadAd(nullptr, BannerPos::Center, glm::ivec2(0, 0), "", "level_end", "default", 5));
  s.run.w.Frames(2);
  ASSERT_TRUE(banner->IsVisible());
  ASSERT_TRUE(mrec->ad && mrec->ad->IsVisible());
  EXPECT_EQ(AdsManager::SettingsAds().customSafeBannerArea, 158);  // 1080 / 6.8

  raster::Image shot = s.Shot("house_test_banner");
  ASSERT_EQ(shot.Width(), 540);
  const float px = 1.5f;  // pixels per unit of the ad network at 240 dpi
  const float bannerHeight = float(banner->size().height) * px;
  EXPECT_GT(ShareNot(shot, {0, 0, 540, bannerHeight - 2}, kRoom), 0.95f) << "the banner";
  EXPECT_GT(ShareNot(shot, {270 - 200, 480 - 160, 400, 320}, kRoom), 0.9f) << "the MREC";
}

TEST(PlacementScreens, TheHouseWithItsNativeAdCard) {
  Screen s;
  AdsManager::GameConfig()->adUseNative = true;
  GameObject* tmpl = engine::Resources::LoadTemplate("Ads/NativeAd");
  ASSERT_TRUE(tmpl);
  auto* ui = engine::Instantiate(tmpl, s.canvas->transform())->GetComponent<AdmobNativeUI>();
  ui->LoadAd();
  s.run.w.WaitUntil([&] { return ui->status() == AdEvent::Show; }, 5);
  ASSERT_EQ(ui->status(), AdEvent::Show);
  EXPECT_EQ(ui->adHeadLine->text().rfind("TEST AD", 0), 0u) << ui->adHeadLine->text();

  raster::Image shot = s.Shot("house_native_ad");
  // The card: 1040 x 300 canvas units, 24 above the bottom edge; half a pixel a unit here.
  EXPECT_GT(ShareNot(shot, {20, 14, 500, 140}, kRoom), 0.97f) << "the card";
  EXPECT_LT(ShareNot(shot, {20, 180, 500, 60}, kRoom), 0.05f) << "the room above it";
}
