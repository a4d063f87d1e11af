// The showcase scene (assets/Scenes/showcase.json) loaded through the scene manager and read
// back from the drawn frame: every kind of sprite shows, the sorting stack, the UI over the
// world, texts, slicing, filled images, the layout group and the canvas group; then what moves
// and sounds: sparkles, the teddy's skins and loops, the music, and the widgets worked through
// the pointer driver.
#include "engine/showcase/showcase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/render/skeleton.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

WorldOptions Portrait() {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

Color Hex(const std::string& s) {
  unsigned v = std::stoul(s.substr(1), nullptr, 16);
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
bool Near(const Color& a, const Color& b, float tol = 0.05f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
         std::fabs(a.b - b.b) <= tol && std::fabs(a.a - b.a) <= tol;
}
std::string Str(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f %.2f)", c.r, c.g, c.b, c.a);
  return buf;
}
#define EXPECT_COLOR(got, want) EXPECT_TRUE(Near(got, want)) << Str(got) << " want " << Str(want)

// Screen pixels have their origin bottom-left; frame rows run from the top.
Color ScreenPixel(const raster::Image& f, vec2 s) {
  return f.ReadPixel(int(std::floor(s.x)), int(std::floor(float(f.Height()) - s.y)));
}
Color WorldPixel(const raster::Image& f, vec2 w) {
  vec3 s = Camera::main()->WorldToScreenPoint(vec3(w, 0));
  return ScreenPixel(f, {s.x, s.y});
}

GameObject* Obj(const std::string& path) {
  GameObject* g = GameObject::Find(path);
  EXPECT_NE(g, nullptr) << path;
  return g;
}
template <class T>
T* Get(const std::string& path) {
  GameObject* g = Obj(path);
  T* c = g ? g->GetComponent<T>() : nullptr;
  EXPECT_NE(c, nullptr) << path;
  return c;
}

// A UI object's rectangle on the screen (UI world space is screen pixels).
Rect ScreenRect(const std::string& path) {
  vec3 c[4];
  dynamic_cast<RectTransform*>(Obj(path)->transform())->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}
vec2 ScreenCentre(const std::string& path) {
  Rect r = ScreenRect(path);
  return {r.x + r.width / 2, r.y + r.height / 2};
}
Rect ScreenRectOfWorld(Rect w) {
  vec3 a = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
  vec3 b = Camera::main()->WorldToScreenPoint({w.xMax(), w.yMax(), 0});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Pixels of a screen rect for which pred holds.
template <class Pred>
int Count(const raster::Image& f, Rect r, Pred pred) {
  int n = 0;
  for (int y = int(std::ceil(r.y)); y < int(r.yMax()); ++y)
    for (int x = int(std::ceil(r.x)); x < int(r.xMax()); ++x)
      if (pred(ScreenPixel(f, {x + 0.5f, y + 0.5f}))) ++n;
  return n;
}

class ShowcaseScene : public ::testing::Test {
 protected:
  ShowcaseScene() : w(Portrait()) {
    SceneManager::SetBuildList({"showcase"});
    SceneManager::LoadScene("showcase");
    w.Frames(2);
    Renderer::Enable(true);
    w.Advance(1);
  }
  const raster::Image& Frame() { return Renderer::frame(); }
  Showcase* show() { return Get<Showcase>("Showcase"); }

  World w;
};

TEST_F(ShowcaseScene, LoadsByNameWithoutAComplaint) {
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_EQ(Log::Count(LogLevel::Exception), 0);
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->transform()->position(), vec3(0, 0, -10));
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "showcase");
  // The scene's own layers, back to front.
  EXPECT_LT(SpriteRenderer::SortingLayerIndex("Back"),
            SpriteRenderer::SortingLayerIndex("Default"));
  EXPECT_LT(SpriteRenderer::SortingLayerIndex("Default"),
            SpriteRenderer::SortingLayerIndex("Front"));
  auto* scaler = Get<CanvasScaler>("Canvas");
  EXPECT_EQ(scaler->uiScaleMode, CanvasScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, vec2(1080, 1920));
  EXPECT_EQ(Frame().Width(), 540);
  EXPECT_EQ(Frame().Height(), 960);
}

// Each kind of world sprite is its real picture, drawn: not a placeholder, and painting a
// good part of its box in something other than the card behind it.
TEST_F(ShowcaseScene, EverySpriteKindDraws) {
  struct Case {
    const char* path;
    const char* source;  // how its name begins
    SpriteDrawMode mode;
    float painted;  // the least share of its box that shows it
  } cases[] = {
      {"Emoji/EmojiPlain", "emoji:", SpriteDrawMode::Simple, 0.3f},
      {"Emoji/EmojiFlipX", "emoji:", SpriteDrawMode::Simple, 0.2f},
      {"Emoji/EmojiFlipY", "emoji:", SpriteDrawMode::Simple, 0.2f},
      {"Emoji/EmojiTinted", "emoji:", SpriteDrawMode::Simple, 0.3f},
      {"Shapes/ShapeRect", "shape:rect", SpriteDrawMode::Simple, 0.95f},
      {"Shapes/ShapeRounded", "shape:rounded", SpriteDrawMode::Simple, 0.85f},
      {"Shapes/ShapeEllipse", "shape:ellipse", SpriteDrawMode::Simple, 0.7f},
      {"Shapes/PngHouse", "file:", SpriteDrawMode::Simple, 0.5f},
      {"Stage/Panel", "file:", SpriteDrawMode::Sliced, 0.9f},
      {"Stage/Bunting", "file:", SpriteDrawMode::Tiled, 0.25f},
  };
  const Color card = Hex("#FFFDF9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto* r = Get<SpriteRenderer>(c.path);
    ASSERT_TRUE(r && r->sprite);
    EXPECT_FALSE(SpriteCatalogue::IsPlaceholder(*r->sprite));
    EXPECT_EQ(r->sprite->source.rfind(c.source, 0), 0u) << r->sprite->source;
    EXPECT_EQ(r->drawMode, c.mode);
    Rect box = ScreenRectOfWorld(r->WorldBounds());
    const int painted = Count(Frame(), box, [&](const Color& p) { return !Near(p, card, 0.03f); });
    EXPECT_GE(painted, c.painted * box.width * box.height);
  }
  // The white heart is drawn pink by its renderer's colour.
  Color heart = WorldPixel(Frame(), vec2(Obj("Emoji/EmojiTinted")->transform()->position()));
  EXPECT_GT(heart.r - heart.g, 0.2f) << Str(heart);
}

// The four cards overlap in a diagonal; in each overlap the card that should win does, and for
// the reason its label gives.
TEST_F(ShowcaseScene, SortingStackPutsTheRightCardOnTop) {
  auto colourOf = [&](const char* path) {  // a point of the card that nothing else covers
    vec2 p(Obj(path)->transform()->position());
    return WorldPixel(Frame(), p + vec2(-0.3f, -0.2f));
  };
  struct Case {
    const char* below;
    const char* above;
    const char* why;
  } cases[] = {
      {"Sorting/SortFar", "Sorting/SortNear", "same layer and order: the nearer z"},
      {"Sorting/SortNear", "Sorting/SortOrder", "higher order in layer, though farther"},
      {"Sorting/SortOrder", "Sorting/SortFront", "a later sorting layer, though lower order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Rect a = Get<SpriteRenderer>(c.below)->WorldBounds();
    Rect b = Get<SpriteRenderer>(c.above)->WorldBounds();
    vec2 lo(std::max(a.x, b.x), std::max(a.y, b.y)),
        hi(std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax()));
    ASSERT_LT(lo.x, hi.x);
    ASSERT_LT(lo.y, hi.y);
    // Low in the overlap, clear of the labels on the cards' top strips.
    const Color top = WorldPixel(Frame(), {(lo.x + hi.x) / 2, lo.y + 0.2f * (hi.y - lo.y)});
    const Color below = colourOf(c.below), above = colourOf(c.above);
    ASSERT_FALSE(Near(below, above, 0.1f));
    EXPECT_COLOR(top, above);
  }
}

// The widget card is UI and the lilac rug under it is world: the card wins, and the rug shows
// there once the canvas is off.
TEST_F(ShowcaseScene, UiDrawsOverTheWorld) {
  const vec2 spot = ScreenCentre("Canvas/WidgetCard");  // between the button and the toggle
  const Color rug = Hex("#EADCF5");
  EXPECT_COLOR(ScreenPixel(Frame(), spot), Hex("#FFFDF8"));
  Get<Canvas>("Canvas")->SetEnabled(false);
  raster::Image frame;
  Renderer::DrawFrame(frame);
  EXPECT_COLOR(ScreenPixel(frame, spot), rug);
}

// Texts are drawn in their colour inside their rectangles, emoji in colour among the letters.
TEST_F(ShowcaseScene, TextsRenderWithTheirEmoji) {
  struct Case {
    const char* path;
    const char* text;
    int inkPixels;  // at least this many pixels near the text's colour
  } cases[] = {
      {"Canvas/Banner/Title", "Tidy House showcase", 800},
      {"Canvas/Captions/EmojiCaption", "Emoji, flips and tints", 300},
      {"Canvas/Widgets/CheerButton/Label", "Tidy up! 🧹", 300},
      {"Canvas/Widgets/CheerLabel", "Tap the button!", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto* t = Get<Text>(c.path);
    EXPECT_EQ(t->text(), c.text);
    const Color ink = t->color;
    EXPECT_GE(
        Count(Frame(), ScreenRect(c.path), [&](const Color& p) { return Near(p, ink, 0.08f); }),
        c.inkPixels);
  }
  // The broom in the button's label: warm pixels, which neither the white letters nor the
  // green button (nor any blend of the two) can make.
  EXPECT_GE(Count(Frame(), ScreenRect("Canvas/Widgets/CheerButton/Label"),
                  [](const Color& p) { return p.r > p.g + 0.1f; }),
            40);
}

// A 9-sliced PNG keeps its corners and its outline's width at any box size: the stage panel is
// three units wide from a 0.64-unit picture. What stands on it is put away first.
TEST_F(ShowcaseScene, SlicedPanelKeepsItsCorners) {
  for (const char* other : {"Stage/Bunting", "Stage/Teddy", "Stage/Sparkles"})
    Obj(other)->SetActive(false);
  w.Frames(1);
  auto* panel = Get<SpriteRenderer>("Stage/Panel");
  Rect box = ScreenRectOfWorld(panel->WorldBounds());
  const float k =
      Camera::main()->pixelsPerUnit() / panel->sprite->pixelsPerUnit;  // screen px per PNG px
  auto tinted = [&](Color c) {
    return Color(c.r * panel->color.r, c.g * panel->color.g, c.b * panel->color.b, 1);
  };
  const Color outline = tinted(Hex("#C9B6E4")), fill = tinted(Hex("#FFFDF8")),
              card = Hex("#FFFDF9");
  const float midX = box.x + box.width / 2, midY = box.y + box.height / 2;
  struct Case {
    const char* where;
    vec2 at;
    Color want;
  } cases[] = {
      {"top-left corner, outside the curve", {box.x + 2.5f * k, box.yMax() - 2.5f * k}, card},
      {"bottom-right corner, outside the curve", {box.xMax() - 2.5f * k, box.y + 2.5f * k}, card},
      {"left edge, in the outline", {box.x + 2.5f * k, midY}, outline},
      {"left edge, past the outline", {box.x + 6.5f * k, midY}, fill},
      {"top edge, in the outline", {midX, box.yMax() - 2.5f * k}, outline},
      {"top edge, past the outline", {midX, box.yMax() - 6.5f * k}, fill},
      {"top-left corner, on the curve's outline",
       {box.x + 6.4f * k, box.yMax() - 6.4f * k},
       outline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_COLOR(ScreenPixel(Frame(), c.at), c.want);
  }
}

// The image row: a layout group spaces its four images; the radial one is filled 70% clockwise
// from the top, the bar 45% from the left; the canvas group halves the pill.
TEST_F(ShowcaseScene, ImagesLayoutAndCanvasGroup) {
  const char* row[] = {"ImageSimple", "ImageSliced", "ImageFilled", "ImageFilledBar"};
  const float scale = Get<Canvas>("Canvas")->scaleFactor();
  EXPECT_FLOAT_EQ(scale, 0.5f);
  const float spacing = Get<HorizontalLayoutGroup>("Canvas/Widgets/ImageRow")->spacing * scale;
  for (int i = 0; i + 1 < 4; ++i) {
    Rect a = ScreenRect(std::string("Canvas/Widgets/ImageRow/") + row[i]);
    Rect b = ScreenRect(std::string("Canvas/Widgets/ImageRow/") + row[i + 1]);
    EXPECT_NEAR(b.x - a.xMax(), spacing, 0.01f) << row[i];
    EXPECT_NEAR(a.y + a.height / 2, b.y + b.height / 2, 0.01f) << row[i];
  }
  EXPECT_EQ(Get<Image>("Canvas/Widgets/ImageRow/ImageSimple")->type, ImageType::Simple);
  EXPECT_EQ(Get<Image>("Canvas/Widgets/ImageRow/ImageSliced")->type, ImageType::Sliced);

  const Rect ring = ScreenRect("Canvas/Widgets/ImageRow/ImageFilled");
  const vec2 c(ring.x + ring.width / 2, ring.y + ring.height / 2);
  auto clock = [&](float hour) {  // a point two thirds out, at that hour of a clock face
    float a = hour / 12 * 2 * 3.14159265f;
    return c + vec2(std::sin(a), std::cos(a)) * (ring.width / 3);
  };
  const Color filled = Hex("#EE8F7A"), rest = Hex("#F7D4C9");
  EXPECT_COLOR(ScreenPixel(Frame(), clock(2)), filled);
  EXPECT_COLOR(ScreenPixel(Frame(), clock(7)), filled);
  EXPECT_COLOR(ScreenPixel(Frame(), clock(10)), rest);
  EXPECT_COLOR(ScreenPixel(Frame(), clock(11.5f)), rest);
  const Rect bar = ScreenRect("Canvas/Widgets/ImageRow/ImageFilledBar");
  const float barY = bar.y + bar.height / 2;
  EXPECT_COLOR(ScreenPixel(Frame(), {bar.x + 0.3f * bar.width, barY}), Hex("#7CC68A"));
  EXPECT_COLOR(ScreenPixel(Frame(), {bar.x + 0.7f * bar.width, barY}), Hex("#DDEFE2"));

  // Half of the pill's colour over the white card.
  EXPECT_FLOAT_EQ(Get<CanvasGroup>("Canvas/Widgets/Faded")->alpha, 0.5f);
  const Rect pill = ScreenRect("Canvas/Widgets/Faded");
  EXPECT_COLOR(ScreenPixel(Frame(), {pill.x + 30, pill.y + pill.height / 2}),
               Mix(Hex("#FFFDF8"), Hex("#B9A6D6"), 0.5f));
}

TEST_F(ShowcaseScene, SparklesLoop) {
  auto* ps = Get<ParticleSystem>("Stage/Sparkles");
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_GT(Renderer::lastStats().particles, 0);
  Renderer::Enable(false);      // seconds more of frames; nothing more to look at
  w.Advance(ps->duration * 2);  // past its duration: a looping system goes on
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(ShowcaseScene, TeddyWearsTwoSkinsAndCompletesEachLoop) {
  auto* teddy = Get<SkeletonAnimation>("Stage/Teddy");
  Skeleton* sk = teddy->skeleton();
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk->skin()->name(), Showcase::kCombinedSkin);
  struct Slot {
    const char* slot;
    const char* picture;
  } slots[] = {{"body", "emoji:🧸"}, {"hat", "emoji:👒"}, {"hand", "emoji:🧹"}, {"bow", ""}};
  for (const Slot& s : slots) {
    ASSERT_NE(sk->SlotPicture(s.slot), nullptr) << s.slot;
    EXPECT_EQ(*sk->SlotPicture(s.slot), s.picture) << s.slot;
  }
  EXPECT_EQ(teddy->CurrentPose().size(), 3u);  // the empty bow slot is not drawn
  EXPECT_GT(Renderer::lastStats().skeletons, 0);
  Renderer::Enable(false);

  std::vector<std::string> names;
  std::vector<float> times;
  teddy->state()->Complete += [&](TrackEntry* e) {
    names.push_back(e->animationName());
    times.push_back(Time::time);
  };
  w.Advance(4);
  const float loop = teddy->skeleton()->data()->FindAnimation("Idle")->duration;
  ASSERT_GE(names.size(), 3u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], "Idle");
    if (i > 0) {
      EXPECT_NEAR(times[i] - times[i - 1], loop, w.step() * 1.01f);
    }
  }
}

TEST_F(ShowcaseScene, MusicLoopsAndTheCheerWaits) {
  Renderer::Enable(false);  // many seconds of sound; nothing to look at
  auto* music = Get<AudioSource>("Sound/Music");
  ASSERT_TRUE(music->clip);
  EXPECT_GT(music->clip->length, 1.0f);
  EXPECT_FALSE(music->clip->silent());
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(Get<AudioSource>("Sound/Cheer")->isPlaying());
  w.Advance(music->clip->length + 0.5f);
  EXPECT_TRUE(music->isPlaying());
}

// The button cheers: the counter, a sparkle burst, the sound, a happy hop and back to idle.
TEST_F(ShowcaseScene, ButtonClicksThroughThePointer) {
  auto* teddy = Get<SkeletonAnimation>("Stage/Teddy");
  auto* sparkles = Get<ParticleSystem>("Stage/Sparkles");
  std::vector<std::string> completed;
  teddy->state()->Complete += [&](TrackEntry* e) { completed.push_back(e->animationName()); };
  const int before = sparkles->particleCount();

  w.PressScreen(ScreenCentre("Canvas/Widgets/CheerButton"));
  EXPECT_EQ(show()->cheers(), 0);  // a click is a press and a release
  w.Release();
  EXPECT_EQ(show()->cheers(), 1);
  EXPECT_GE(sparkles->particleCount(), before + show()->cheerBurst - 2);  // a few may die at once
  EXPECT_TRUE(Get<AudioSource>("Sound/Cheer")->isPlaying());
  EXPECT_EQ(teddy->state()->GetCurrent(0)->animationName(), "Happy");
  EXPECT_EQ(Get<Text>("Canvas/Widgets/CheerLabel")->text(), "Tidied once! 🎉");

  completed.clear();
  w.Advance(1);
  ASSERT_FALSE(completed.empty());
  EXPECT_EQ(completed.front(), "Happy");
  EXPECT_EQ(teddy->state()->GetCurrent(0)->animationName(), "Idle");

  // Pressed on the button and released off it: no click.
  w.PressScreen(ScreenCentre("Canvas/Widgets/CheerButton"));
  w.MoveToScreen(ScreenCentre("Canvas/WidgetCard"));
  w.Release();
  EXPECT_EQ(show()->cheers(), 1);
  w.PressScreen(ScreenCentre("Canvas/Widgets/CheerButton"));
  w.Release();
  EXPECT_EQ(Get<Text>("Canvas/Widgets/CheerLabel")->text(), "Tidied 2 times! 🎉");
}

// The toggle mutes the music and hides its check; the slider sets the music's volume where
// it is pressed.
TEST_F(ShowcaseScene, ToggleAndSliderDriveTheMusic) {
  auto* music = Get<AudioSource>("Sound/Music");
  auto* toggle = Get<Toggle>("Canvas/Widgets/MusicToggle");
  const vec2 check = ScreenCentre("Canvas/Widgets/MusicToggle/Box/Check");
  const Color checked = ScreenPixel(Frame(), check);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(music->mute);

  w.PressScreen(ScreenCentre("Canvas/Widgets/MusicToggle/Box"));
  w.Release();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(music->mute);
  EXPECT_TRUE(music->isPlaying());  // muted, not stopped
  EXPECT_COLOR(ScreenPixel(Frame(), check), Hex("#FFFFFF"));
  w.PressScreen(ScreenCentre("Canvas/Widgets/MusicToggle/Label"));  // the label is part of it
  w.Release();
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(music->mute);
  EXPECT_COLOR(ScreenPixel(Frame(), check), checked);

  auto* slider = Get<Slider>("Canvas/Widgets/VolumeSlider");
  EXPECT_FLOAT_EQ(slider->value(), music->volume());
  const Rect area = ScreenRect("Canvas/Widgets/VolumeSlider/HandleArea");
  const vec2 at(area.x + 0.8f * area.width, area.y + area.height / 2);
  w.PressScreen(at);
  w.Release();
  EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
  EXPECT_NEAR(music->volume(), 0.8f, 0.01f);
  EXPECT_NEAR(ScreenCentre("Canvas/Widgets/VolumeSlider/HandleArea/Handle").x, at.x, 1.0f);
}

TEST_F(ShowcaseScene, ScreenshotIsThePortraitFrame) {
  const std::string path = w.dataDir() + "/shots/showcase.png";
  ASSERT_TRUE(Renderer::Screenshot(path));
  auto png = raster::LoadPng(path);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->Width(), 540);
  EXPECT_EQ(png->Height(), 960);
  EXPECT_TRUE(*png == Frame());
}

}  // namespace
