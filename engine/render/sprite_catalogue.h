// The sprite catalogue: sprites by name through Resources::Load<Sprite>(name). The forms (see
// docs/sprites.md):
//
//   "emoji:🧦"                        one colour emoji glyph; 1 x 1 units, pivot at the centre
//   "shape:rounded w=2 h=1 r=0.2 fill=#F6C6A0 outline=#8A5A44 ow=0.05"
//                                     a rectangle, rounded rectangle or ellipse
//   "Sprites/shoe_cabinet"            a catalogue entry, Sprites/shoe_cabinet.json:
//                                     {"format": "tidyhouse-sprite", "emoji" | "shape" | "png":
//                                     ...,
//                                      "size": [w, h], "pivot": [x, y], "border": [l, b, r, t],
//                                      "ppu": 100}
//   "Sprites/rug"                     a PNG file, Sprites/rug.png (size: pixels / 100)
//
// Anything that does not resolve gives one error naming it and the magenta placeholder sprite.
//
//   ParseShape(desc, out, why)    the shape language (without "shape:")
//   Placeholder(name)             the magenta box standing in for a missing sprite
//   IsPlaceholder(sprite)
//   Picture(sprite, w, h, unit)   the sprite drawn as a w x h picture; unit: pixels per world
//                                 unit, for shape corner radii and outlines
#pragma once
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/raster/canvas.h"
#include "engine/render/sprite.h"

namespace engine {

inline constexpr const char* kSpriteFormat = "tidyhouse-sprite";

struct ShapeSpec {
  raster::ShapeKind kind = raster::ShapeKind::Rect;
  vec2 size{1, 1};   // w, h
  float radius = 0;  // r, world units (rounded)
  Color fill = Color::white();
  Color outline = Color::clear();
  float outlineWidth = 0;  // ow, world units
  vec2 pivot{0.5f, 0.5f};
  vec4 border{0};  // l, b, r, t; by default the corners (radius and outline)
};

class SpriteCatalogue {
 public:
  static bool ParseShape(std::string_view desc, ShapeSpec* out, std::string* why);
  static SpriteRef Placeholder(const std::string& name);
  static bool IsPlaceholder(const Sprite& s);
  static raster::Image Picture(const Sprite& s, int width, int height, float unitPixels);
};

}  // namespace engine
