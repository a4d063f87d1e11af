// desktop_start: what the desktop face does before its first frame: the window and its
// renderer, the text and emoji fonts, and the first catalogue sprites. Without a display the
// window is SDL's dummy one.
#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "bench/bench.h"
#include "engine/core/resources.h"
#include "engine/render/raster/emoji.h"
#include "engine/render/raster/font.h"
#include "engine/render/sprite.h"
#include "engine/testing/world.h"

BENCH_FIGURE(desktop_start) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::testing::World w;
  auto start = std::chrono::steady_clock::now();
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* win = SDL_CreateWindow("Tidy House", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     540, 960, SDL_WINDOW_HIDDEN);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
  auto font = engine::raster::Font::Default(28);
  (void)font;
  engine::raster::RenderEmoji("🧦");
  for (const char* name : {"emoji:🧦", "emoji:👟", "shape:rounded w=2 h=1 r=0.2 fill=#F6C6A0"})
    engine::Resources::Load<engine::Sprite>(name);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ren) SDL_DestroyRenderer(ren);
  if (win) SDL_DestroyWindow(win);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  bench::Print("desktop_start", ms, "ms");
}
