/*
 * Reads and writes colours in place on renderers and graphics, and turns colour values into
 * rich-text tags by way of a hex string.
 */
#include "foundation/color_extend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

using engine::Color;

Color ColorExtend::GetColor(const engine::SpriteRenderer* r) { return r->color; }
Color ColorExtend::SetColor(engine::SpriteRenderer* r, Color c) { return r->color = c; }
// Stores alpha as given; a negative value is not turned into 1 here, unlike in the overloads that
// take a Color.
Color ColorExtend::SetAlpha(engine::SpriteRenderer* r, float alpha) {
  r->color.a = alpha;
  return r->color;
}
Color ColorExtend::GetColor(const engine::Graphic* g) { return g->color; }
Color ColorExtend::SetColor(engine::Graphic* g, Color c) { return g->color = c; }
Color ColorExtend::SetAlpha(engine::Graphic* g, float alpha) {
  g->color.a = alpha;
  return g->color;
}

Color ColorExtend::SetAlpha(Color c, int alpha) {
  c.a = alpha < 0 ? 1.f : static_cast<float>(alpha) / 255.f;
  return c;
}
Color ColorExtend::SetAlpha(Color c, float alpha) {
  c.a = alpha < 0 ? 1.f : alpha;
  return c;
}

std::string ColorExtend::ConverterColor(Color c, int alpha) {
  c = SetAlpha(c, alpha);
  auto byte = [](float v) {
    // Written as a negated comparison because NaN fails every comparison and so lands here too.
    if (!(v > 0)) return 0;  // NaN and negatives
    // Rounds to nearest after capping at 1: 0.5 gives 127.5, stored as 128, hex 80.
    return static_cast<int>(std::lround(std::min(v, 1.f) * 255));
  };
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

std::string ColorExtend::ConvertStringColor(const std::string& str, Color c) {
  return "<color=#" + ConverterColor(c, 255) + ">" + str + "</color>";
}
