// ColorExtend: colour and alpha of sprite renderers and UI graphics, and colours as text.
#pragma once
#include <string>

#include "engine/core/math.h"

namespace engine {
class Graphic;
class SpriteRenderer;
}  // namespace engine

class ColorExtend {
 public:
  using Color = engine::Color;

  static Color GetColor(const engine::SpriteRenderer* r);
  static Color SetColor(engine::SpriteRenderer* r, Color c);      // the colour it set
  static Color SetAlpha(engine::SpriteRenderer* r, float alpha);  // rgb kept
  static Color GetColor(const engine::Graphic* g);
  static Color SetColor(engine::Graphic* g, Color c);
  static Color SetAlpha(engine::Graphic* g, float alpha);

  // The colour with alpha/255 (int) or alpha (float); a negative alpha gives 1.
  static Color SetAlpha(Color c, int alpha);
  static Color SetAlpha(Color c, float alpha);
  // "RRGGBBAA" in upper-case hex, with alpha/255 as alpha.
  static std::string ConverterColor(Color c, int alpha);
  // "<color=#RRGGBBFF>" + str + "</color>", for rich text.
  static std::string ConvertStringColor(const std::string& str, Color c);
};
