// The renderer read back pixel by pixel: sprites land where the camera maths puts them, in the
// sorting order, with their colour, flips and draw modes; the UI over the world; text, emoji,
// particles and skeletons show; the sprite catalogue and its placeholders; textures on the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/render/skeleton.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

constexpr Color kBackground{1, 1, 1, 1};
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kGreen{0.1f, 0.8f, 0.2f, 1};
const char* kSquare = "shape:rect fill=#FFFFFF";  // 1 x 1, tinted by the renderer's colour

WorldOptions Portrait() {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

// The main camera at z -10 looking along +z over a white room.
Camera* MakeCamera(vec3 at = {0, 0, -10}, float size = 5) {
  GameObject* g = GameObject::Create("Main Camera");
  g->tag = "MainCamera";
  g->transform()->SetPosition(at);
  auto* c = g->AddComponent<Camera>();
  c->orthographicSize = size;
  c->backgroundColor = kBackground;
  return c;
}

SpriteRenderer* AddSprite(const std::string& sprite, vec3 at, Color colour = Color::white(),
                          const std::string& name = "Sprite") {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(at);
  auto* r = g->AddComponent<SpriteRenderer>();
  r->sprite = Resources::Load<Sprite>(sprite);
  r->color = colour;
  return r;
}

// TIDY_RENDER_DUMP=dir keeps each drawn frame as a PNG there, to look at.
raster::Image Draw() {
  raster::Image frame;
  Renderer::DrawFrame(frame);
  if (const char* dir = std::getenv("TIDY_RENDER_DUMP")) {
    static int n = 0;
    raster::SavePng(frame, std::string(dir) + "/" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               "_" + std::to_string(n++) + ".png");
  }
  return frame;
}

// Screen pixels have their origin bottom-left; frame rows run from the top.
Color ScreenPixel(const raster::Image& f, vec2 s) {
  return f.ReadPixel(int(std::floor(s.x)), int(std::floor(float(f.Height()) - s.y)));
}
Color WorldPixel(const raster::Image& f, vec3 w) {
  vec3 s = Camera::main()->WorldToScreenPoint(w);
  return ScreenPixel(f, {s.x, s.y});
}

bool Near(const Color& a, const Color& b, float tol = 0.04f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
         std::fabs(a.b - b.b) <= tol && std::fabs(a.a - b.a) <= tol;
}
std::string Str(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f %.2f)", c.r, c.g, c.b, c.a);
  return buf;
}
#define EXPECT_COLOR(got, want) EXPECT_TRUE(Near(got, want)) << Str(got) << " want " << Str(want)

// Pixels of a screen rect (origin bottom-left) that differ from the background.
int Painted(const raster::Image& f, Rect r, Color bg = kBackground) {
  int n = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(f.Height(), int(r.yMax())); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(f.Width(), int(r.xMax())); ++x)
      if (!Near(ScreenPixel(f, {x + 0.5f, y + 0.5f}), bg, 0.05f)) ++n;
  return n;
}

// A texture with a red frame `edge` pixels wide around a blue middle.
Texture2D FramedTexture(int w, int h, int edge) {
  Texture2D t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool rim = x < edge || y < edge || x >= w - edge || y >= h - edge;
      t.SetPixel(x, y, rim ? 0xFF1A1AE6u : 0xFFE6331Au);  // bytes R G B A
    }
  t.name = "framed";
  return t;
}

GameObject* MakeCanvas() {
  GameObject* g = CreateUIObject("Canvas");
  g->AddComponent<Canvas>();
  g->AddComponent<CanvasScaler>();
  return g;
}

RectTransform* MakeRect(Transform* parent, vec2 size, vec2 at = {0, 0}) {
  auto* r = static_cast<RectTransform*>(CreateUIObject("Rect", parent)->transform());
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(at);
  return r;
}

// A folder of its own as the resources root, removed afterwards.
struct TempResources {
  std::filesystem::path dir;
  TempResources() {
    dir = std::filesystem::temp_directory_path() /
          ("tidy-sprites-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "Sprites");
    Resources::SetRoots({dir.string()});
  }
  ~TempResources() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
};

// Still particles of one size and colour, emitted at once where the object stands.
ParticleSystem* StillParticles(GameObject* g, int count, float size, Color colour,
                               const char* sprite = "shape:ellipse") {
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0;
  ps->shape = ParticleShape::Point;
  ps->startSpeed = 0;
  ps->startSize = size;
  ps->startColor = colour;
  ps->sprite = Resources::Load<Sprite>(sprite);
  ps->Emit(count);
  return ps;
}

}  // namespace

// --- Where and how sprites land --------------------------------------------------------------

TEST(RenderTest, SpriteLandsWhereTheCameraMathsSays) {
  struct Case {
    const char* what;
    vec3 camera;
    float size;
    vec3 at;
    vec3 scale;
    Color colour;
  };
  const Case cases[] = {
      {"centre", {0, 0, -10}, 5, {0, 0, 0}, {1, 1, 1}, kRed},
      {"off centre", {0, 0, -10}, 5, {1.5f, -2.5f, 0}, {1, 1, 1}, kBlue},
      {"camera moved and zoomed in", {3, 2, -10}, 2.5f, {3.5f, 1.5f, 3}, {1, 1, 1}, kGreen},
      {"scaled up, half transparent",
       {0, 0, -10},
       5,
       {-1, 3, 0},
       {2, 2, 1},
       {0.2f, 0.4f, 0.9f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Portrait());
    MakeCamera(c.camera, c.size);
    SpriteRenderer* r = AddSprite(kSquare, c.at, c.colour);
    r->transform()->SetLocalScale(c.scale);
    raster::Image f = Draw();
    ASSERT_EQ(f.Width(), 540);
    ASSERT_EQ(f.Height(), 960);
    Color want = Color::Lerp(kBackground, Color(c.colour.r, c.colour.g, c.colour.b, 1), c.colour.a);
    // The middle and just inside each corner carry the colour; just outside is the room.
    EXPECT_COLOR(WorldPixel(f, c.at), want);
    const float in = 0.45f * c.scale.x, out = 0.56f * c.scale.x;
    for (vec2 d : {vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1)}) {
      EXPECT_COLOR(WorldPixel(f, c.at + vec3(d * in, 0)), want);
      EXPECT_COLOR(WorldPixel(f, c.at + vec3(d.x * out, 0, 0)), kBackground);
      EXPECT_COLOR(WorldPixel(f, c.at + vec3(0, d.y * out, 0)), kBackground);
    }
    // The sprite covers (size × pixels per unit)² pixels.
    float side = c.scale.x * Camera::main()->pixelsPerUnit();
    vec3 s = Camera::main()->WorldToScreenPoint(c.at);
    int painted = Painted(f, {s.x - side, s.y - side, 2 * side, 2 * side});
    EXPECT_NEAR(painted, side * side, side * 4) << "side " << side;
  }
}

TEST(RenderTest, TurnsFlipsAndPivotsFollowTheTransform) {
  World w(Portrait());
  MakeCamera();
  // A 2 x 0.5 bar turned a quarter: tall, not wide.
  SpriteRenderer* bar = AddSprite("shape:rect w=2 h=0.5 fill=#E61A1A", {-1.5f, 0, 0});
  bar->transform()->SetEulerAngles({0, 0, 90});
  // A bar pivoted at its left end, flipped: it reaches left of its position instead of right.
  SpriteRenderer* flag = AddSprite("shape:rect w=2 h=0.5 pivot=0,0.5 fill=#1A33E6", {2, 2, 0});
  flag->flipX = true;
  raster::Image f = Draw();
  EXPECT_COLOR(WorldPixel(f, {-1.5f, 0.9f, 0}), kRed);
  EXPECT_COLOR(WorldPixel(f, {-1.5f, -0.9f, 0}), kRed);
  EXPECT_COLOR(WorldPixel(f, {-0.6f, 0, 0}), kBackground);
  EXPECT_COLOR(WorldPixel(f, {1.0f, 2, 0}), kBlue);
  EXPECT_COLOR(WorldPixel(f, {2.6f, 2, 0}), kBackground);
  Rect b = flag->WorldBounds();
  EXPECT_NEAR(b.x, 0, 1e-4);
  EXPECT_NEAR(b.width, 2, 1e-4);
}

TEST(RenderTest, SortingLayerOrderAndDepthDecideWhatIsOnTop) {
  struct Side {
    const char* layer;
    int order;
    float z;
  };
  struct Case {
    const char* what;
    Side first, second;  // created in this order; first is red, second blue
    Color top;
  };
  const Case cases[] = {
      {"all equal: the later one", {"Default", 0, 0}, {"Default", 0, 0}, kBlue},
      {"higher order wins", {"Default", 2, 0}, {"Default", 1, 0}, kRed},
      {"a later layer beats any order", {"Front", -5, 0}, {"Default", 9, 0}, kRed},
      {"unknown layer counts as Default", {"Nowhere", 1, 0}, {"Default", 0, 0}, kRed},
      {"same order: nearer is on top", {"Default", 0, -1}, {"Default", 0, 1}, kRed},
      {"order before depth", {"Default", 0, -3}, {"Default", 1, 3}, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Portrait());
    SpriteRenderer::SetSortingLayers({"Back", "Default", "Front"});
    MakeCamera();
    for (int i = 0; i < 2; ++i) {
      const Side& s = i == 0 ? c.first : c.second;
      SpriteRenderer* r = AddSprite(kSquare, {0, 0, s.z}, i == 0 ? kRed : kBlue);
      r->sortingLayerName = s.layer;
      r->sortingOrder = s.order;
    }
    EXPECT_COLOR(WorldPixel(Draw(), {0, 0, 0}), c.top);
  }
}

TEST(RenderTest, WhatIsOffTheViewOrHiddenIsNotDrawn) {
  World w(Portrait());
  MakeCamera();
  AddSprite(kSquare, {0, 0, 0}, kRed);
  AddSprite(kSquare, {20, 0, 0}, kRed);   // off the side
  AddSprite(kSquare, {0, 0, -20}, kRed);  // behind the camera
  AddSprite(kSquare, {1, 1, 0}, kRed)->enabled = false;
  AddSprite(kSquare, {2, 2, 0}, kRed)->gameObject()->SetActive(false);
  raster::Image f = Draw();
  EXPECT_EQ(Renderer::lastStats().sprites, 1);
  EXPECT_EQ(Renderer::lastStats().culled, 2);
  EXPECT_COLOR(WorldPixel(f, {1, 1, 0}), kBackground);
  EXPECT_COLOR(WorldPixel(f, {2, 2, 0}), kBackground);
}

// --- Draw modes ------------------------------------------------------------------------------

TEST(RenderTest, SlicedSpriteKeepsItsCorners) {
  World w(Portrait());
  MakeCamera();
  // A rounded shape: the corner radius stays 0.4 units however wide the box.
  SpriteRenderer* panel = AddSprite("shape:rounded r=0.4 fill=#1A33E6", {0, 2.5f, 0});
  panel->drawMode = SpriteDrawMode::Sliced;
  panel->size = {4, 1};
  // A picture with a 10-pixel frame (0.1 units at 100 pixels per unit): the frame keeps its
  // width on a 4 x 2 box while the middle stretches.
  Texture2D tex = FramedTexture(100, 100, 10);
  auto framed = std::shared_ptr<Sprite>(Sprite::Create(tex, {0, 0, 100, 100}, {0.5f, 0.5f}));
  framed->border = vec4(0.1f);
  GameObject* g = GameObject::Create("Framed");
  g->transform()->SetPosition({0, -2.5f, 0});
  auto* box = g->AddComponent<SpriteRenderer>();
  box->sprite = framed;
  box->drawMode = SpriteDrawMode::Sliced;
  box->size = {4, 2};
  // The same picture simply scaled stretches its frame with it (0.4 units on the sides).
  GameObject* plain = GameObject::Create("Plain");
  plain->transform()->SetPosition({0, 0.25f, 0});
  plain->transform()->SetLocalScale({4, 2, 1});
  plain->AddComponent<SpriteRenderer>()->sprite = framed;
  raster::Image f = Draw();

  // Corner region of the sliced panel is rounded (room at 0.06 units in from the corner), the
  // middle of its top edge is filled.
  EXPECT_COLOR(WorldPixel(f, {-1.94f, 2.94f, 0}), kBackground);
  EXPECT_COLOR(WorldPixel(f, {-1.7f, 2.7f, 0}), kBlue);
  EXPECT_COLOR(WorldPixel(f, {0, 2.96f, 0}), kBlue);

  EXPECT_COLOR(WorldPixel(f, {-1.95f, -2.5f, 0}), kRed);  // inside the 0.1 frame
  EXPECT_COLOR(WorldPixel(f, {-1.8f, -2.5f, 0}), kBlue);  // past it
  EXPECT_COLOR(WorldPixel(f, {0, -1.55f, 0}), kRed);
  EXPECT_COLOR(WorldPixel(f, {0, -1.7f, 0}), kBlue);
  EXPECT_COLOR(WorldPixel(f, {-1.8f, 0.25f, 0}), kRed);
  EXPECT_COLOR(WorldPixel(f, {-1.5f, 0.25f, 0}), kBlue);
}

TEST(RenderTest, TiledSpriteRepeatsAtItsOwnSize) {
  World w(Portrait());
  MakeCamera();
  // Left half red, right half blue, 1 unit wide: tiled over 3 units it alternates every half.
  Texture2D tex(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) tex.SetPixel(x, y, x < 50 ? 0xFF1A1AE6u : 0xFFE6331Au);
  GameObject* g = GameObject::Create("Tiles");
  auto* r = g->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(tex, {0, 0, 100, 100}, {0.5f, 0.5f});
  r->drawMode = SpriteDrawMode::Tiled;
  r->size = {3, 1};
  raster::Image f = Draw();
  for (int i = 0; i < 6; ++i)
    EXPECT_COLOR(WorldPixel(f, {-1.5f + 0.25f + 0.5f * i, 0, 0}), i % 2 ? kBlue : kRed) << i;
}

// --- Catalogue: emoji, shapes, files, placeholders -------------------------------------------

TEST(RenderTest, EmojiSpriteIsColourfulAndNotBlank) {
  World w(Portrait());
  MakeCamera();
  SpriteRenderer* r = AddSprite("emoji:🧦", {0, 0, 0});
  ASSERT_TRUE(r->sprite);
  EXPECT_EQ(r->sprite->size, vec2(1, 1));
  EXPECT_FALSE(SpriteCatalogue::IsPlaceholder(*r->sprite));
  raster::Image f = Draw();
  float side = Camera::main()->pixelsPerUnit();
  vec3 s = Camera::main()->WorldToScreenPoint({0, 0, 0});
  Rect box{s.x - side / 2, s.y - side / 2, side, side};
  EXPECT_GT(Painted(f, box), side * side * 0.25f);
  // Colour, not a grey silhouette or the magenta box: some strongly saturated pixels that
  // are not magenta.
  int saturated = 0, magenta = 0;
  for (int y = int(box.y); y < int(box.yMax()); ++y)
    for (int x = int(box.x); x < int(box.xMax()); ++x) {
      Color c = ScreenPixel(f, {x + 0.5f, y + 0.5f});
      float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      if (hi - lo > 0.3f) ++saturated;
      if (c.r > 0.9f && c.b > 0.9f && c.g < 0.2f) ++magenta;
    }
  EXPECT_GT(saturated, side * side * 0.05f);
  EXPECT_LT(magenta, side * side * 0.05f);
}

TEST(RenderTest, ShapeLanguage) {
  struct Case {
    const char* desc;
    bool ok;
    vec2 size;
    vec4 border;
  };
  const Case cases[] = {
      {"rect", true, {1, 1}, vec4(0)},
      {"rounded w=2 h=1 r=0.2 fill=#F6C6A0 outline=#8A5A44 ow=0.05", true, {2, 1}, vec4(0.25f)},
      {"rounded 4x0.4 #b07040", true, {4, 0.4f}, vec4(0.08f)},  // short forms: size, fill
      {"ellipse w=1.5 fill=#fff8 pivot=0.5,0", true, {1.5f, 1}, vec4(0)},
      {"rect border=0.1,0.2,0.3,0.4", true, {1, 1}, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"blob", false, {}, {}},
      {"rect w=-1", false, {}, {}},
      {"rect fill=red", false, {}, {}},
      {"rect colour=#fff", false, {}, {}},
      {"rect pivot=0.5", false, {}, {}},
      {"", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    ShapeSpec s;
    std::string why;
    ASSERT_EQ(SpriteCatalogue::ParseShape(c.desc, &s, &why), c.ok) << why;
    if (!c.ok) {
      EXPECT_NE(why.find(c.desc), std::string::npos) << why;
      continue;
    }
    EXPECT_NEAR(s.size.x, c.size.x, 1e-5);
    EXPECT_NEAR(s.size.y, c.size.y, 1e-5);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.border[i], c.border[i], 1e-5) << i;
  }
  ShapeSpec s;
  std::string why;
  ASSERT_TRUE(SpriteCatalogue::ParseShape("ellipse fill=#FF000080 pivot=0.5,0", &s, &why));
  EXPECT_EQ(s.kind, raster::ShapeKind::Ellipse);
  EXPECT_COLOR(s.fill, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(s.pivot, vec2(0.5f, 0));
}

TEST(RenderTest, CatalogueEntriesAndPngFiles) {
  World w(Portrait());
  TempResources res;
  res.Write("Sprites/shoe_cabinet.json",
            R"({"format": "tidyhouse-sprite", "shape": "rounded r=0.1 fill=#C89B6D",
                "size": [1.5, 2], "pivot": [0.5, 0], "border": [0.1, 0.1, 0.1, 0.1]})");
  res.Write("Sprites/sock.json",
            R"({"format": "tidyhouse-sprite", "emoji": "🧦", "size": [0.8, 0.8]})");
  res.Write("Sprites/Icons/hat.json",
            R"({"format": "tidyhouse-asset", "type": "Sprite", "source": "emoji:🎩"})");
  res.Write("Sprites/room.json", R"({"format": "tidyhouse-layout", "name": "Room"})");
  raster::Image png(40, 20, Color(0.2f, 0.6f, 0.3f, 1));
  ASSERT_TRUE(raster::SavePng(png, (res.dir / "Sprites/rug.png").string()));
  res.Write("Sprites/big_rug.json",
            R"({"format": "tidyhouse-sprite", "png": "Sprites/rug.png", "ppu": 20})");

  auto cabinet = Resources::Load<Sprite>("Sprites/shoe_cabinet");
  ASSERT_TRUE(cabinet);
  EXPECT_EQ(cabinet->name, "shoe_cabinet");
  EXPECT_EQ(cabinet->size, vec2(1.5f, 2));
  EXPECT_EQ(cabinet->pivot, vec2(0.5f, 0));
  EXPECT_EQ(cabinet->border, vec4(0.1f));
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/sock")->size, vec2(0.8f));
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Icons/hat")->source, "emoji:🎩");
  auto rug = Resources::Load<Sprite>("Sprites/rug");
  EXPECT_EQ(rug->size, vec2(0.4f, 0.2f));  // 100 pixels per unit
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/big_rug")->size, vec2(2, 1));
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/sock"), Resources::Load<Sprite>("Sprites/sock"));

  // LoadAll passes over the layout in the folder without a word, in name order.
  std::vector<std::string> names;
  for (auto& s : Resources::LoadAll<Sprite>("Sprites")) names.push_back(s->name);
  EXPECT_EQ(names, (std::vector<std::string>{"big_rug", "hat", "rug", "shoe_cabinet", "sock"}));
  // And readers of other kinds pass over the sprite entries.
  EXPECT_EQ(Resources::LoadAllTemplates("Sprites").size(), 1u);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);

  // A layout names sprites by catalogue name.
  res.Write("cab.json", R"({"format": "tidyhouse-layout", "name": "Cab",
      "components": [{"type": "SpriteRenderer", "sprite": "Sprites/shoe_cabinet",
                      "drawMode": "Sliced", "size": [3, 2]}],
      "children": [{"name": "Sock", "components": [{"type": "SpriteRenderer",
                                                    "sprite": "emoji:🧦"}]}]})");
  GameObject* g = Loader::LoadLayout((res.dir / "cab.json").string());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetComponent<SpriteRenderer>()->sprite, cabinet);
  EXPECT_EQ(g->GetComponent<SpriteRenderer>()->drawMode, SpriteDrawMode::Sliced);
  EXPECT_EQ(g->transform()->Find("Sock")->GetComponent<SpriteRenderer>()->sprite->source,
            "emoji:🧦");
}

TEST(RenderTest, MissingOrBrokenSpritesGiveOneErrorAndAMagentaBox) {
  struct Case {
    const char* name;
    const char* file;  // written under the root first, when set
    const char* content;
    const char* mention;  // the error names this
  };
  const Case cases[] = {
      {"Sprites/nowhere", nullptr, nullptr, "Sprites/nowhere"},
      {"emoji:abc", nullptr, nullptr, "abc"},
      {"shape:blob w=2", nullptr, nullptr, "blob"},
      {"Sprites/broken", "Sprites/broken.json", "{\"format\": \"tidyhouse-sprite\", ",
       "broken.json"},
      {"Sprites/two", "Sprites/two.json",
       R"({"format": "tidyhouse-sprite", "emoji": "🧦", "shape": "rect"})", "two.json"},
      {"Sprites/typo", "Sprites/typo.json",
       R"({"format": "tidyhouse-sprite", "emoji": "🧦", "sise": [1, 1]})", "sise"},
      {"Sprites/nopng", "Sprites/nopng.json",
       R"({"format": "tidyhouse-sprite", "png": "Sprites/gone.png"})", "gone.png"},
      {"Sprites/bad_png", "Sprites/bad_png.png", "not a png", "bad_png.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w(Portrait());
    TempResources res;
    if (c.file) res.Write(c.file, c.content);
    MakeCamera();
    SpriteRenderer* r = AddSprite(c.name, {0, 0, 0});
    AddSprite(c.name, {2, 0, 0});  // asked again: still one error
    ASSERT_TRUE(r->sprite);
    EXPECT_TRUE(SpriteCatalogue::IsPlaceholder(*r->sprite));
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(c.mention));
    Color c0 = WorldPixel(Draw(), {0.25f, 0.25f, 0});  // off the box's dark diagonal
    EXPECT_GT(c0.r, 0.8f);
    EXPECT_GT(c0.b, 0.8f);
    EXPECT_LT(c0.g, 0.3f);
  }
}

// --- UI --------------------------------------------------------------------------------------

TEST(RenderTest, UiDrawsOverTheWorld) {
  World w(Portrait());
  MakeCamera();
  SpriteRenderer* floor = AddSprite(kSquare, {0, 0, 0}, kRed);
  floor->transform()->SetLocalScale({20, 20, 1});
  floor->sortingOrder = 1000;
  GameObject* canvas = MakeCanvas();
  auto* box =
      MakeRect(canvas->transform(), {200, 100})->gameObject()->AddComponent<engine::Image>();
  box->color = kGreen;
  auto* faded = MakeRect(canvas->transform(), {100, 100}, {0, 200});
  faded->gameObject()->AddComponent<engine::Image>()->color = kBlue;
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  w.Frames(1);
  raster::Image f = Draw();
  EXPECT_COLOR(ScreenPixel(f, {270, 480}), kGreen);
  EXPECT_COLOR(ScreenPixel(f, {270 + 95, 480 + 45}), kGreen);
  EXPECT_COLOR(ScreenPixel(f, {270 + 105, 480}), kRed);
  EXPECT_COLOR(ScreenPixel(f, {270, 480 + 200}), Color::Lerp(kRed, kBlue, 0.5f));
  // Later canvases by sorting order draw over earlier ones.
  GameObject* top = MakeCanvas();
  top->GetComponent<Canvas>()->sortingOrder = 5;
  canvas->GetComponent<Canvas>()->sortingOrder = 10;
  MakeRect(top->transform(), {50, 50})->gameObject()->AddComponent<engine::Image>()->color = kBlue;
  w.Frames(1);
  EXPECT_COLOR(ScreenPixel(Draw(), {270, 480}), kGreen);
}

TEST(RenderTest, UiImageFillsAndKeepsAspect) {
  World w(Portrait());
  MakeCamera();
  GameObject* canvas = MakeCanvas();
  auto add = [&](vec2 at, vec2 size) {
    auto* im = MakeRect(canvas->transform(), size, at)->gameObject()->AddComponent<engine::Image>();
    im->SetSprite(Resources::Load<Sprite>(kSquare));
    im->color = kBlue;
    return im;
  };
  engine::Image* half = add({0, 300}, {200, 100});
  half->type = ImageType::Filled;
  half->fillMethod = FillMethod::Horizontal;
  half->SetFillAmount(0.5f);
  engine::Image* quarter = add({0, 0}, {200, 200});
  quarter->type = ImageType::Filled;
  quarter->fillMethod = FillMethod::Radial360;  // from the bottom, clockwise
  quarter->SetFillAmount(0.25f);
  engine::Image* fitted = add({0, -300}, {200, 100});
  fitted->preserveAspect = true;  // a square sprite: 100 x 100 in the middle
  w.Frames(1);
  raster::Image f = Draw();
  const vec2 c(270, 480);
  EXPECT_COLOR(ScreenPixel(f, c + vec2(-50, 300)), kBlue);
  EXPECT_COLOR(ScreenPixel(f, c + vec2(50, 300)), kBackground);
  // A quarter turn clockwise from straight down covers the lower-left quarter.
  EXPECT_COLOR(ScreenPixel(f, c + vec2(-50, -50)), kBlue);
  EXPECT_COLOR(ScreenPixel(f, c + vec2(50, -50)), kBackground);
  EXPECT_COLOR(ScreenPixel(f, c + vec2(-50, 50)), kBackground);
  EXPECT_COLOR(ScreenPixel(f, c + vec2(0, -300)), kBlue);
  EXPECT_COLOR(ScreenPixel(f, c + vec2(-70, -300)), kBackground);
}

TEST(RenderTest, TextRendersInTheUi) {
  World w(Portrait());
  MakeCamera();
  Renderer::Enable(true);  // real font metrics for the layout
  GameObject* canvas = MakeCanvas();
  auto* rect = MakeRect(canvas->transform(), {400, 120});
  auto* text = rect->gameObject()->AddComponent<Text>();
  text->SetText("Tidy House 🧦");
  text->SetFontSize(40);
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color(0.2f, 0.2f, 0.3f, 1);
  w.Frames(1);
  raster::Image f = Renderer::frame();
  Rect box{270 - 200, 480 - 60, 400, 120};
  int ink = 0, dark = 0, colourful = 0;
  float left = 1e9f, right = -1e9f;
  for (int y = int(box.y); y < int(box.yMax()); ++y)
    for (int x = int(box.x); x < int(box.xMax()); ++x) {
      Color c = ScreenPixel(f, {x + 0.5f, y + 0.5f});
      if (Near(c, kBackground, 0.05f)) continue;
      ++ink;
      left = std::min(left, float(x));
      right = std::max(right, float(x));
      if (c.r < 0.4f && c.g < 0.4f) ++dark;
      if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f) ++colourful;
    }
  EXPECT_GT(dark, 300);       // the letters
  EXPECT_GT(colourful, 200);  // the sock, in colour
  EXPECT_LT(ink, 400 * 120 / 2);
  // Centred: about as much room on each side.
  EXPECT_NEAR(left - box.x, box.xMax() - right, 12);
  // Nothing outside the rect.
  EXPECT_EQ(Painted(f, {0, 0, 540, box.y - 2}), 0);
}

TEST(RenderTest, MissingFontGivesOneErrorAndMagentaText) {
  World w(Portrait());
  GameObject* canvas = MakeCanvas();
  for (int i = 0; i < 2; ++i) {
    auto* t = MakeRect(canvas->transform(), {300, 60}, {0, i * 100.0f})
                  ->gameObject()
                  ->AddComponent<Text>();
    t->SetFont("Fonts/NoSuchFace");
    t->SetText("Hello");
    t->SetFontSize(30 + i * 4);
  }
  w.Frames(1);
  raster::Image f = Draw();
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains("Fonts/NoSuchFace"));
  int magenta = 0;
  for (int y = 0; y < f.Height(); ++y)
    for (int x = 0; x < f.Width(); ++x) {
      Color c = f.ReadPixel(x, y);
      if (c.r > 0.9f && c.b > 0.9f && c.g < 0.2f) ++magenta;
    }
  EXPECT_GT(magenta, 500);
}

// --- Particles, skeletons --------------------------------------------------------------------

TEST(RenderTest, ParticlesAndSkeletonsAreDrawn) {
  World w(Portrait());
  MakeCamera();
  GameObject* fx = GameObject::Create("Sparkles");
  fx->transform()->SetPosition({-1, 0, 0});
  StillParticles(fx, 5, 0.5f, kRed);

  auto data = SkeletonData::Parse(
      nlohmann::json::parse(
          R"({"size": [1, 2], "slots": ["body", {"name": "hat", "offset": [0, 1.6]}],
         "setup": {"body": "shape:rect w=1 h=1.5 pivot=0.5,0 fill=#1A33E6"},
         "skins": [{"name": "party", "attachments": {"hat": "emoji:🎩"}}],
         "animations": [{"name": "idle", "duration": 1}]})"),
      "panda", "panda.json");
  GameObject* panda = GameObject::Create("Panda");
  panda->transform()->SetPosition({1.5f, -1, 0});
  auto* anim = panda->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = data;
  anim->initialSkinName = "party";
  anim->Initialize(true);
  ASSERT_TRUE(anim->valid());

  raster::Image f = Draw();
  EXPECT_EQ(Renderer::lastStats().particles, 5);
  EXPECT_EQ(Renderer::lastStats().skeletons, 1);
  EXPECT_COLOR(WorldPixel(f, {-1, 0, 0}), kRed);
  EXPECT_COLOR(WorldPixel(f, {1.5f, -0.5f, 0}), kBlue);  // the body, from the feet up
  float side = Camera::main()->pixelsPerUnit();
  vec3 hat = Camera::main()->WorldToScreenPoint({1.5f, 0.6f, 0});
  EXPECT_GT(Painted(f, {hat.x - side / 2, hat.y - side / 2, side, side}), side * side * 0.2f);
}

TEST(RenderTest, SkeletonAnimationsChangeWhatIsDrawn) {
  World w(Portrait());
  MakeCamera();
  auto data = SkeletonData::Parse(nlohmann::json::parse(
                                      R"({"slots": ["water", {"name": "shine", "offset": [1, 0]}],
         "setup": {"water": "shape:rect pivot=0.5,0.5 fill=#1A33E6"},
         "animations": [
           {"name": "1 Dirty", "duration": 1, "slots": {"water": [[0, "shape:rect pivot=0.5,0.5 fill=#E61A1A"]]}},
           {"name": "5 Clean", "duration": 1,
            "slots": {"water": [[0, null]], "shine": [[0.5, "shape:rect pivot=0.5,0.5 fill=#1ACC33"]]}}]})"),
                                  "bowl", "bowl.json");
  auto* bowl = GameObject::Create("Bowl")->AddComponent<SkeletonAnimation>();
  bowl->skeletonDataAsset = data;
  bowl->Initialize(true);
  auto at = [&](float x) { return WorldPixel(Draw(), {x, 0, 0}); };
  EXPECT_COLOR(at(0), kBlue);
  bowl->state()->SetAnimation(0, "1 Dirty", true);
  EXPECT_COLOR(at(0), kRed);
  bowl->state()->SetAnimation(0, "5 Clean", false);
  EXPECT_COLOR(at(0), kBackground);
  EXPECT_COLOR(at(1), kBackground);
  w.Advance(0.6f);
  EXPECT_COLOR(at(1), kGreen);
}

// The end-of-level look: a darkened camera canvas over the room, fireworks and the character
// over the panel, the buttons' overlay over everything.
TEST(RenderTest, CameraCanvasesSortIntoTheWorldAndOverlaysStayOnTop) {
  World w(Portrait());
  SpriteRenderer::SetSortingLayers({"Default", "Top"});
  MakeCamera();
  SpriteRenderer* room = AddSprite(kSquare, {0, 0, 0}, kRed);
  room->transform()->SetLocalScale({20, 20, 1});
  room->sortingOrder = 5;

  GameObject* canvas = MakeCanvas();
  auto* c = canvas->GetComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->sortingOrder = 10;
  auto* panel =
      MakeRect(canvas->transform(), {540, 960})->gameObject()->AddComponent<engine::Image>();
  panel->color = Color(0, 0, 0, 0.5f);

  GameObject* fx = GameObject::Create("Fireworks");
  fx->transform()->SetPosition({-1, 0, 0});
  StillParticles(fx, 1, 0.5f, kGreen)->sortingOrder = 20;

  auto data = SkeletonData::Parse(
      nlohmann::json::parse(R"({"slots": ["body"], "setup": {"body": "shape:rect fill=#1A33E6"}})"),
      "kid", "kid.json");
  GameObject* kid = GameObject::Create("Kid");
  kid->transform()->SetPosition({1.5f, 0, 0});
  auto* anim = kid->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = data;
  anim->sortingOrder = 30;
  anim->Initialize(true);

  const Color dark = Color::Lerp(kRed, Color(0, 0, 0, 1), 0.5f);
  raster::Image f = Draw();
  EXPECT_COLOR(WorldPixel(f, {0, 2, 0}), dark);  // the panel over the room
  EXPECT_COLOR(WorldPixel(f, {-1, 0, 0}), kGreen);
  EXPECT_COLOR(WorldPixel(f, {1.5f, 0.3f, 0}), kBlue);

  // The canvas moves under the room by its order, or over everything by a later layer.
  c->sortingOrder = 0;
  EXPECT_COLOR(WorldPixel(Draw(), {0, 2, 0}), kRed);
  c->sortingLayerName = "Top";
  f = Draw();
  EXPECT_COLOR(WorldPixel(f, {-1, 0, 0}), Color::Lerp(kGreen, Color(0, 0, 0, 1), 0.5f));
  EXPECT_COLOR(WorldPixel(f, {1.5f, 0.3f, 0}), Color::Lerp(kBlue, Color(0, 0, 0, 1), 0.5f));

  // An overlay draws over a camera canvas whatever their orders, and takes the pointer first.
  GameObject* top = MakeCanvas();
  top->GetComponent<Canvas>()->sortingOrder = -50;
  auto* button = MakeRect(top->transform(), {60, 60})->gameObject()->AddComponent<engine::Image>();
  button->color = kGreen;
  f = Draw();
  EXPECT_COLOR(ScreenPixel(f, {270, 480}), kGreen);
  std::vector<UIHit> hits = EventSystem::RaycastUI({270, 480});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, button->gameObject());
  EXPECT_EQ(hits[1].gameObject, panel->gameObject());

  // Without a main camera there is no world, and camera canvases draw under the overlays.
  Camera::main()->gameObject()->SetActive(false);
  f = Draw();
  EXPECT_COLOR(ScreenPixel(f, {270, 480}), kGreen);
  EXPECT_COLOR(ScreenPixel(f, {270, 700}),
               Color::Lerp(Camera().backgroundColor, Color(0, 0, 0, 1), 0.5f));
}

// The dressing room's sparkle: particles and world skeletons under a canvas are drawn with it,
// at their place in the hierarchy, in canvas units.
TEST(RenderTest, ParticlesAndSkeletonsUnderACanvasDrawInItsHierarchyOrder) {
  World w(Portrait());
  MakeCamera();
  GameObject* canvas = MakeCanvas();
  auto* character = MakeRect(canvas->transform(), {200, 200}, {0, 200})
                        ->gameObject()
                        ->AddComponent<engine::Image>();
  character->color = kBlue;
  GameObject* sparkle = MakeRect(canvas->transform(), {10, 10}, {0, 200})->gameObject();
  StillParticles(sparkle, 1, 100, kRed, kSquare);
  auto data = SkeletonData::Parse(
      nlohmann::json::parse(R"({"slots": ["body"], "setup": {"body": "shape:rect fill=#1ACC33"}})"),
      "star", "star.json");
  GameObject* star = MakeRect(canvas->transform(), {10, 10}, {0, -200})->gameObject();
  star->transform()->SetLocalScale({80, 80, 1});
  auto* anim = star->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = data;
  anim->Initialize(true);
  auto* frame = MakeRect(canvas->transform(), {40, 40}, {0, 200})
                    ->gameObject()
                    ->AddComponent<engine::Image>();
  frame->color = kGreen;

  raster::Image f = Draw();
  EXPECT_EQ(Renderer::lastStats().particles, 1);        // drawn once, with the canvas only
  EXPECT_COLOR(ScreenPixel(f, {270, 680}), kGreen);     // the later sibling on top
  EXPECT_COLOR(ScreenPixel(f, {270 + 35, 680}), kRed);  // the sparkle over the character
  EXPECT_COLOR(ScreenPixel(f, {270 + 80, 680}), kBlue);
  EXPECT_COLOR(ScreenPixel(f, {270, 280 + 40}), kGreen);  // 80 canvas units tall, from the feet
  EXPECT_COLOR(ScreenPixel(f, {270, 280 + 90}), kBackground);
}

// --- The frame step and screenshots ----------------------------------------------------------

TEST(RenderTest, FramesAreDrawnOnlyWhenEnabled) {
  World w(Portrait());
  MakeCamera();
  AddSprite(kSquare, {0, 0, 0}, kRed);
  w.Frames(2);
  EXPECT_TRUE(Renderer::frame().Empty());  // headless tests pay nothing
  Renderer::Enable(true);
  w.Frames(1);
  ASSERT_FALSE(Renderer::frame().Empty());
  EXPECT_COLOR(WorldPixel(Renderer::frame(), {0, 0, 0}), kRed);

  std::string path = w.dataDir() + "/shots/frame.png";
  ASSERT_TRUE(Renderer::Screenshot(path));
  auto back = raster::LoadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Renderer::frame());

  w.Restart();  // a reset turns it off again
  EXPECT_FALSE(Renderer::enabled());
}

TEST(RenderTest, PictureCacheKeepsToItsLimitAndRemakesWhatItLetGo) {
  // A sprite growing a little every frame makes a new picture each frame (a scale tween): the
  // cache must let the old sizes go past its limit, and a size that went comes back the same.
  World w(Portrait());
  MakeCamera();
  const char* ball = "shape:ellipse fill=#3366CC outline=#112244 ow=0.1";
  SpriteRenderer* r = AddSprite(ball, {0, 0, 0});
  r->transform()->SetLocalScale({4, 4, 1});  // about 384 px across, 600 kB a picture
  const raster::Image first = Draw();
  size_t made = 0;
  for (int i = 1; i <= 30; ++i) {
    r->transform()->SetLocalScale({4 + 0.02f * i, 4 + 0.02f * i, 1});
    Draw();
    EXPECT_EQ(Renderer::lastStats().pictures, 1) << "frame " << i;
    made +=
        size_t(std::lround((4 + 0.02f * i) * 96)) * size_t(std::lround((4 + 0.02f * i) * 96)) * 4;
    EXPECT_LE(Renderer::cachedPictureBytes(), Renderer::kPictureCacheBytes) << "frame " << i;
  }
  ASSERT_GT(made, 2 * Renderer::kPictureCacheBytes);
  r->transform()->SetLocalScale({4, 4, 1});
  const raster::Image again = Draw();
  EXPECT_EQ(Renderer::lastStats().pictures, 1);  // it had gone, and was made again
  EXPECT_EQ(again, first);

  // A frame that needs more than the limit keeps all it draws.
  r->gameObject()->SetActive(false);
  std::vector<SpriteRenderer*> row;
  for (int i = 0; i < 12; ++i) {
    row.push_back(AddSprite(ball, {-2.2f + 0.4f * i, 0, 0}, kRed));
    row.back()->transform()->SetLocalScale({6.0f + 0.1f * i, 6.0f + 0.1f * i, 1});
  }
  Draw();
  EXPECT_EQ(Renderer::lastStats().pictures, 12);
  EXPECT_GT(Renderer::cachedPictureBytes(), Renderer::kPictureCacheBytes);
  Draw();
  EXPECT_EQ(Renderer::lastStats().pictures, 0);  // none of them went
}

TEST(RenderTest, ScreenshotInHeadlessRunDrawsTheCurrentScene) {
  World w(Portrait());
  MakeCamera();
  AddSprite(kSquare, {0, 0, 0}, kBlue);
  std::string path = w.dataDir() + "/shot.png";
  ASSERT_TRUE(Renderer::Screenshot(path));
  auto back = raster::LoadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 540);
  EXPECT_COLOR(WorldPixel(*back, {0, 0, 0}), kBlue);
  EXPECT_FALSE(Renderer::Screenshot("/proc/no/such/dir/shot.png"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

// --- Textures --------------------------------------------------------------------------------

TEST(RenderTest, TextureResizeThroughATemporaryTarget) {
  World w(Portrait());
  // Left half red, right half blue; made half the size the way the native ad does it.
  Texture2D tex(120, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) tex.SetPixel(x, y, x < 60 ? 0xFF0000FFu : 0xFFFF0000u);
  auto rt = RenderTexture::GetTemporary(60, 30, 0, RenderTextureFormat::ARGB32,
                                        RenderTextureReadWrite::Default);
  EXPECT_EQ(RenderTexture::temporariesInUse(), 1);
  Graphics::Blit(tex, rt);
  EXPECT_EQ(RenderTexture::active, rt);
  tex.Reinitialize(60, 30, tex.format(), false);
  tex.ReadPixels({0, 0, 60, 30}, 0, 0);
  tex.Apply();
  RenderTexture::active = nullptr;
  RenderTexture::ReleaseTemporary(rt);
  EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
  ASSERT_EQ(tex.width(), 60);
  ASSERT_EQ(tex.height(), 30);
  EXPECT_EQ(tex.GetPixel(5, 15), 0xFF0000FFu);
  EXPECT_EQ(tex.GetPixel(55, 15), 0xFFFF0000u);

  // Growing is bilinear: between a red and a blue texel the colours blend.
  Texture2D two(2, 1);
  two.SetPixel(0, 0, 0xFF0000FFu);
  two.SetPixel(1, 0, 0xFFFF0000u);
  auto wide = RenderTexture::GetTemporary(8, 1);
  Graphics::Blit(two, wide);
  Color left = wide->image().ReadPixel(0, 0), mid = wide->image().ReadPixel(4, 0);
  EXPECT_COLOR(left, Color(1, 0, 0, 1));
  EXPECT_GT(mid.r, 0.2f);
  EXPECT_GT(mid.b, 0.2f);
  RenderTexture::ReleaseTemporary(wide);

  // A sprite over the whole texture: centred pivot, size in units.
  auto s = Sprite::Create(tex, {0, 0, 60, 30}, {0.5f, 0.5f});
  EXPECT_EQ(s->size, vec2(0.6f, 0.3f));
  EXPECT_EQ(s->image->Width(), 60);
  EXPECT_COLOR(s->image->ReadPixel(5, 5), Color(1, 0, 0, 1));

  // A pooled target comes back cleared.
  auto again = RenderTexture::GetTemporary(60, 30);
  EXPECT_EQ(again->image().ReadPixel(5, 5), Color::clear());
  RenderTexture::ReleaseTemporary(again);
}

TEST(RenderTest, TextureCopiesAndPixelsCheckTheirSizes) {
  World w(Portrait());
  Texture2D a(4, 4, 0xFF00FF00u), b(4, 4), c(2, 2);
  EXPECT_TRUE(Graphics::CopyTexture(a, b));
  EXPECT_EQ(b.pixels(), a.pixels());
  EXPECT_FALSE(Graphics::CopyTexture(a, c));
  c.SetPixels(std::vector<Color>(3, Color::white()));
  EXPECT_EQ(c.GetPixel(0, 0), 0u);
  EXPECT_EQ(Log::Count(LogLevel::Error), 2);
  c.SetPixels(std::vector<Color>(4, Color(1, 0, 0, 1)));
  EXPECT_EQ(c.GetPixel(1, 1), 0xFF0000FFu);

  // With no target active, pixels are read from the screen's last frame.
  MakeCamera()->backgroundColor = Color(0, 1, 0, 1);
  Renderer::Enable(true);
  w.Frames(1);
  Texture2D shot(2, 2);
  shot.ReadPixels({10, 10, 2, 2}, 0, 0);
  EXPECT_EQ(shot.GetPixel(1, 1), 0xFF00FF00u);
}

// --- Drawing threads -------------------------------------------------------------------------

// The frame is drawn in bands on several threads: the same picture as on one, frame after frame.
TEST(RenderThreads, BandsOnSeveralThreadsDrawTheSameFrame) {
  World w(Portrait());
  MakeCamera();
  const char* kinds[] = {"emoji:🧦", "shape:rounded w=0.8 h=0.5 fill=#F6C6A0 outline=#8A5A44",
                         "shape:ellipse fill=#9AD0EC80", kSquare};
  std::vector<Transform*> all;
  for (int i = 0; i < 300; ++i) {
    SpriteRenderer* r =
        AddSprite(kinds[i % 4],
                  {Random::Range(-3.f, 3.f), Random::Range(-5.5f, 5.5f), Random::Range(-1.f, 1.f)},
                  Color(1, 1, 1, i % 3 ? 1.0f : 0.6f));
    r->transform()->SetEulerAngles({0, 0, i % 5 == 0 ? Random::Range(0.f, 360.f) : 0});
    r->transform()->SetLocalScale(vec3(Random::Range(0.4f, 1.6f)));
    r->sortingOrder = i % 3;
    all.push_back(r->transform());
  }
  GameObject* canvas = MakeCanvas();
  auto* t = MakeRect(canvas->transform(), {400, 80}, {0, 300})->gameObject()->AddComponent<Text>();
  t->SetText("Bands 🧹");
  t->SetFontSize(48);
  for (int frame = 0; frame < 4; ++frame) {
    for (Transform* x : all) x->SetPosition(x->position() + vec3(0.03f, -0.02f, 0));
    Renderer::SetThreads(1);
    raster::Image one = Draw();
    Renderer::SetThreads(4);
    raster::Image four = Draw();
    ASSERT_EQ(one, four) << "frame " << frame;
  }
}
