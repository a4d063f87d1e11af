// Raster throughput: a frame of 2,000 sprites of 48x48 px on the 540x960 portrait canvas.
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench.h"
#include "engine/render/raster/canvas.h"
#include "engine/render/raster/emoji.h"

namespace {

using namespace engine;
using namespace engine::raster;

enum class Kind { Unscaled, Scaled, Rotated };

struct Sprite {
  int picture;
  Affine m;
  Color tint;
};

// Emoji pictures made at the size they are shown, as the texture cache makes them.
std::vector<Image> Pictures() {
  std::vector<Image> out;
  for (const char* e : {"\xF0\x9F\x8D\x8E", "\xF0\x9F\xA7\xB8", "\xF0\x9F\xA7\xB9",
                        "\xF0\x9F\x9B\x81", "\xF0\x9F\x8F\xA0", "\xF0\x9F\x8C\xB8"})
    out.push_back(RenderEmoji(e, 48));
  return out;
}

// mix[k] of every 10 sprites are of kind k.
std::vector<Sprite> Scene(const int (&mix)[3]) {
  std::vector<Sprite> out;
  uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / float(1 << 24);
  };
  for (int i = 0; i < 2000; ++i) {
    int slot = i % 10;
    Kind k = slot < mix[0] ? Kind::Unscaled : slot < mix[0] + mix[1] ? Kind::Scaled : Kind::Rotated;
    vec2 at{rnd() * 540, rnd() * 960};
    float scale = k == Kind::Unscaled ? 1 : 0.8f + rnd() * 0.45f;
    float turn = k == Kind::Rotated ? rnd() * 6.283f : 0;
    Color tint = i % 4 == 0 ? Color(1, 0.9f, 0.8f, 0.85f) : Color::white();
    out.push_back({i % 6, Affine::Place(at, {48 * scale, 48 * scale}, turn), tint});
  }
  return out;
}

double FrameMs(const int (&mix)[3]) {
  static std::vector<Image> pictures = Pictures();
  std::vector<Sprite> scene = Scene(mix);
  Image frame(540, 960);
  Canvas canvas(frame);
  return bench::MedianMs(31, [&] {
    canvas.Clear(Color(0.96f, 0.94f, 0.9f, 1));
    for (const Sprite& s : scene) canvas.DrawImage(pictures[s.picture], s.m, s.tint);
  });
}

}  // namespace

// The engine's frame: most sprites at their made size, some tweened in scale, a few turned.
BENCH_FIGURE(raster_2000_sprites) { bench::Print("raster_2000_sprites", FrameMs({7, 2, 1}), "ms"); }
BENCH_FIGURE(raster_2000_sprites_unscaled) {
  bench::Print("raster_2000_sprites_unscaled", FrameMs({10, 0, 0}), "ms");
}
BENCH_FIGURE(raster_2000_sprites_scaled) {
  bench::Print("raster_2000_sprites_scaled", FrameMs({0, 10, 0}), "ms");
}
BENCH_FIGURE(raster_2000_sprites_rotated) {
  bench::Print("raster_2000_sprites_rotated", FrameMs({0, 0, 10}), "ms");
}
