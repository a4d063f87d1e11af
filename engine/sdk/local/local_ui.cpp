/*
 * Builds the rectangles, boxes, pictures and labels that the local ads and dialogs are made of.
 * Place and Stretch create a child object and return its rectangle; Box, Emoji and Label then add
 * one graphic to a rectangle they are given. Nothing is kept here: the objects belong to the UI
 * hierarchy, and callers hold the returned pointers.
 */
#include "engine/sdk/local/local_ui.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"

namespace engine::sdk::local::ui {

// Each byte is scaled to 0..1: 0xFFD54A has the bytes 255, 213 and 74, giving about 1, 0.84 and
// 0.29.
Color Rgb(uint32_t rgb, float alpha) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f,
          float(rgb & 255) / 255.0f, alpha};
}

RectTransform* Place(Transform* parent, const std::string& name, vec2 anchor, vec2 at, vec2 size) {
  auto* r = static_cast<RectTransform*>(CreateUIObject(name, parent)->transform());
  // With the pivot on the anchor, `at` is the gap from that edge or corner: anchor {0.5, 1} with
  // {0, -18} puts the top edge 18 units below the parent's top.
  r->SetPivot(anchor);
  r->SetPlacement(anchor, anchor, at, size);
  return r;
}

RectTransform* Stretch(Transform* parent, const std::string& name, vec4 insets) {
  auto* r = static_cast<RectTransform*>(CreateUIObject(name, parent)->transform());
  r->SetPlacement({0, 0}, {1, 1}, vec2(0), vec2(0));
  r->SetOffsetMin({insets.x, insets.y});
  // Negated because the upper offsets run outward from the parent's right and top edges: an inset
  // of 3 must be -3 to pull the edge in.
  r->SetOffsetMax({-insets.z, -insets.w});
  return r;
}

Image* Box(RectTransform* r, Color colour, float radius, bool raycastTarget) {
  auto* im = r->gameObject()->AddComponent<Image>();
  im->color = colour;
  im->raycastTarget = raycastTarget;
  if (radius > 0) {
    // Sliced, so the corners keep their radius in canvas units (a unit of the sprite is 100).
    char desc[64];
    // Canvas units to sprite units: a radius of 22 is written as r=0.220.
    std::snprintf(desc, sizeof desc, "shape:rounded r=%.3f", radius / 100.0f);
    im->SetSprite(Resources::Load<Sprite>(desc));
    im->type = ImageType::Sliced;
  } else if (radius < 0) {
    im->SetSprite(Resources::Load<Sprite>("shape:ellipse"));
  }
  return im;
}

Image* Emoji(RectTransform* r, const std::string& emoji) {
  auto* im = r->gameObject()->AddComponent<Image>();
  im->SetSprite(Resources::Load<Sprite>("emoji:" + emoji));
  im->preserveAspect = true;
  im->raycastTarget = false;
  return im;
}

Text* Label(RectTransform* r, const std::string& text, int size, Color colour, TextAnchor alignment,
            FontStyle style) {
  auto* t = r->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetFontStyle(style);
  t->color = colour;
  t->alignment = alignment;
  // Text taller than its rectangle runs on past it instead of being cut off.
  t->verticalOverflow = VerticalWrapMode::Overflow;
  t->raycastTarget = false;
  return t;
}

RectTransform* TestAdBadge(Transform* parent, vec2 anchor, vec2 at, float scale) {
  RectTransform* badge = Place(parent, "Test Ad", anchor, at, vec2(76, 24) * scale);
  // The radius is half the height of 24, so the ends stay fully round at any scale. The font size
  // is rounded, not truncated: a scale of 1.5 gives 19.5, hence 20.
  Box(badge, Rgb(0xFFD54A), 12 * scale);
  Label(Stretch(badge, "Label"), "Test Ad", int(std::lround(13 * scale)), Rgb(0x5A3B00),
        TextAnchor::MiddleCenter, FontStyle::Bold);
  return badge;
}

}  // namespace engine::sdk::local::ui
