// Util: alpha setters for the end-of-level screen's fades (rgb kept).
#pragma once

namespace engine {
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

class Util {
 public:
  static void SetAlpha(engine::SpriteRenderer* target, float alpha);
  static void SetAlpha(engine::Image* target, float alpha);
  static void SetAlpha(engine::Text* target, float alpha);
};
