// The engine benchmark scene: 2,000 sprites of mixed kinds (emoji, shapes, a picture from a
// texture; some turned, scaled, flipped, tinted, sliced) spread over a 540 x 960 view, with a
// tenth of them moving each frame, plus a small UI bar. One whole frame drawn in software.
#include <cmath>
#include <vector>

#include "bench/bench.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// Builds the whole scene in a fresh World, then returns the median of 41 timed frames, in
// milliseconds. The thread count is the only input, so two calls differ in how the drawing is
// shared out and not in the make-up of the scene.
double FrameMs(int threads) {
  engine::testing::WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  engine::testing::World w(o);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  // The sprites below get depths from -1 to 1, so a camera at -10 has all of them in front of it.
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();

  Texture2D tex(64, 64);
  // Integer division groups the texels into 8 x 8 squares and the parity of the sum picks the
  // colour: texel (8, 0) gives 1 and the first colour, (8, 8) gives 2 and the second.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      tex.SetPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFE0C8A0u : 0xFF8A5A44u);
  SpriteRef picture = Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, 128);
  const char* names[] = {"emoji:🧦",
                         "emoji:👟",
                         "emoji:🧸",
                         "emoji:🪴",
                         "emoji:🧹",
                         "shape:rounded w=0.6 h=0.4 r=0.1 fill=#F6C6A0 outline=#8A5A44 ow=0.03",
                         "shape:ellipse w=0.4 h=0.4 fill=#9AD0EC",
                         "shape:rect w=0.5 h=0.3 fill=#7CC68A"};
  std::vector<SpriteRef> sprites;
  for (const char* n : names) sprites.push_back(Resources::Load<Sprite>(n));
  sprites.push_back(picture);

  std::vector<Transform*> movers;
  for (int i = 0; i < 2000; ++i) {
    GameObject* g = GameObject::Create("s");
    g->transform()->SetPosition(
        {Random::Range(-2.8f, 2.8f), Random::Range(-5.f, 5.f), Random::Range(-1.f, 1.f)});
    auto* r = g->AddComponent<SpriteRenderer>();
    // Nine sprites are dealt out in turn, while the variations below go by i % 10. As 9 and 10
    // share no factor, each variation meets every kind of sprite within 90 objects.
    r->sprite = sprites[size_t(i) % sprites.size()];
    r->sortingOrder = Random::Range(0, 4);
    float s = 0.5f;                                   // about 48 pixels: a crowded room
    if (i % 10 == 7) s *= Random::Range(0.8f, 1.3f);  // some tweened in size
    if (i % 10 == 8) g->transform()->SetEulerAngles({0, 0, Random::Range(0.f, 360.f)});
    // Only the shapes are drawn sliced, picked by the prefix of their source. For example i = 59
    // takes sprite 5, a rounded shape, and is sliced; i = 9 takes sprite 0, an emoji, and stays as
    // it is.
    if (i % 10 == 9 && r->sprite->source.rfind("shape:", 0) == 0) {
      r->drawMode = SpriteDrawMode::Sliced;
      r->size = {1.2f, 0.6f};
    }
    g->transform()->SetLocalScale({s, s, 1});
    r->flipX = i % 7 == 0;
    if (i % 4 == 0) r->color = Color(1, 0.9f, 0.8f, 0.85f);
    // Every tenth object gives 200 movers. The raw pointers stay usable because nothing here
    // destroys an object while the frames run.
    if (i % 10 == 0) movers.push_back(g->transform());
  }
  GameObject* canvas = CreateUIObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  auto* bar = static_cast<RectTransform*>(CreateUIObject("Bar", canvas->transform())->transform());
  bar->SetSizeDelta({480, 90});
  bar->SetAnchoredPosition({0, 400});
  auto* im = bar->gameObject()->AddComponent<engine::Image>();
  im->SetSprite(Resources::Load<Sprite>("shape:rounded r=0.3 fill=#FFFFFFE0"));
  im->type = ImageType::Sliced;
  auto* label = static_cast<RectTransform*>(CreateUIObject("Label", bar)->transform());
  label->SetSizeDelta({480, 90});
  auto* t = label->gameObject()->AddComponent<Text>();
  t->SetText("Tidy the hall 🧹 3/5");
  t->SetFontSize(36);
  t->alignment = TextAnchor::MiddleCenter;

  // Kept outside the lambda so that every frame draws into the same image.
  raster::Image frame;
  int n = 0;
  auto oneFrame = [&] {
    // The offset is added to the last position, so the movers sway: they drift right by about 0.2
    // units over the first 31 frames, then come back. The very first frame adds sin(0) and moves
    // nothing.
    for (Transform* m : movers)
      m->SetPosition(m->position() + vec3(std::sin(n * 0.1f) * 0.01f, 0, 0));
    ++n;
    Renderer::DrawFrame(frame);
  };
  // Set before the warm-up, so that the untimed frames run with the same thread count as the timed
  // ones.
  Renderer::SetThreads(threads);
  for (int i = 0; i < 5; ++i) oneFrame();  // pictures made once, as in play
  return bench::MedianMs(41, oneFrame);
}

}  // namespace

BENCH_FIGURE(render_frame_540x960) { bench::Print("render_frame_540x960", FrameMs(0), "ms"); }
// The same frame on the calling thread alone (a machine with one core).
BENCH_FIGURE(render_frame_540x960_one_thread) {
  bench::Print("render_frame_540x960_one_thread", FrameMs(1), "ms");
}
