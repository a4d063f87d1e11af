// showcase_art [DIR]: draws the showcase scene's PNG pictures (default DIR:
// assets/Resources/Showcase). We have no art team; these are small, soft and made in code so
// anyone can change a colour and run it again.
//
//   house.png    a little pastel house (a plain PNG sprite)
//   card.png     a rounded card with a soft outline (9-sliced in the scene)
//   bunting.png  three pennants on a string (tiled into a strip)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/raster/canvas.h"
#include "engine/render/raster/png.h"

using engine::Color;
using engine::vec2;
using namespace engine::raster;

namespace {

Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

void Box(Canvas& c, ShapeKind kind, float x, float y, float w, float h, Color fill,
         Color outline = Color::clear(), float ow = 0, float radius = 0) {
  Shape s;
  s.kind = kind;
  s.fill = fill;
  s.outline = outline;
  s.outlineWidth = ow;
  s.radius = radius;
  c.DrawShape(s, Affine::Rect(x, y, w, h));
}

// A filled convex polygon (pixels, y down), 4 x 4 samples a pixel for soft edges.
void Polygon(Image& img, const std::vector<vec2>& pts, Color colour) {
  auto inside = [&](vec2 p) {
    bool pos = false, neg = false;
    for (size_t i = 0; i < pts.size(); ++i) {
      vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      (cross > 0 ? pos : neg) |= cross != 0;
    }
    return !(pos && neg);
  };
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside({x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4});
      if (!hits) continue;
      const float a = colour.a * hits / 16.0f;
      const Color d = img.ReadPixel(x, y);
      const float outA = a + d.a * (1 - a);
      auto mix = [&](float s, float t) {
        return outA > 0 ? (s * a + t * d.a * (1 - a)) / outA : 0;
      };
      img.WritePixel(x, y, {mix(colour.r, d.r), mix(colour.g, d.g), mix(colour.b, d.b), outA});
    }
}

Image House() {
  Image img(96, 96);
  Canvas c(img);
  Polygon(img, {{48, 6}, {92, 44}, {4, 44}}, Hex(0xE88B7D));    // roof
  Box(c, ShapeKind::Rect, 66, 14, 10, 22, Hex(0xB86A5E));       // chimney
  Polygon(img, {{48, 12}, {82, 41}, {14, 41}}, Hex(0xF2A497));  // roof's lighter face
  Box(c, ShapeKind::RoundedRect, 14, 40, 68, 50, Hex(0xFFF1D6), Hex(0xE3C79F), 2.5f, 6);  // walls
  Box(c, ShapeKind::RoundedRect, 40, 58, 17, 32, Hex(0x9CC9E8), Hex(0x6FA3C9), 2, 5);     // door
  Box(c, ShapeKind::Ellipse, 51, 73, 3.5f, 3.5f, Hex(0xFFF1D6));                          // knob
  Box(c, ShapeKind::RoundedRect, 20, 50, 15, 15, Hex(0xFFE08A), Hex(0xE3C79F), 2, 3);     // windows
  Box(c, ShapeKind::RoundedRect, 62, 50, 15, 15, Hex(0xFFE08A), Hex(0xE3C79F), 2, 3);
  Polygon(img,
          {{44, 24},
           {47, 29},
           {52, 30},
           {48, 33},
           {49, 38},
           {44, 35},
           {40, 38},
           {41, 33},
           {37, 30},
           {42, 29}},
          Hex(0xFFFFFF, 0.9f));  // a little star on the roof
  return img;
}

Image Card() {
  Image img(64, 64);
  Canvas c(img);
  Box(c, ShapeKind::RoundedRect, 1, 1, 62, 62, Hex(0xFFFDF8), Hex(0xC9B6E4), 3, 16);
  return img;
}

Image Bunting() {
  Image img(144, 48);
  Canvas c(img);
  const unsigned colours[] = {0xF7B7A3, 0xFFD98E, 0xA7C7E7};
  for (int i = 0; i < 3; ++i) {
    const float x = i * 48.0f;
    Polygon(img, {{x + 4, 6}, {x + 44, 6}, {x + 24, 44}}, Hex(colours[i]));
    Polygon(img, {{x + 14, 10}, {x + 34, 10}, {x + 24, 26}}, Hex(0xFFFFFF, 0.25f));
  }
  Box(c, ShapeKind::Rect, 0, 4, 144, 3, Hex(0xB89A7A));  // the string, edge to edge so it tiles
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "assets/Resources/Showcase";
  bool ok = SavePng(House(), dir + "/house.png") && SavePng(Card(), dir + "/card.png") &&
            SavePng(Bunting(), dir + "/bunting.png");
  std::printf(ok ? "showcase pictures written to %s\n" : "could not write to %s\n", dir.c_str());
  return ok ? 0 : 1;
}
