// Small builders for the local mode's drawn ads and dialogs: rectangles placed in canvas units,
// rounded boxes from the sprite catalogue, emoji pictures and labels.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine::sdk::local::ui {

Color Rgb(uint32_t rgb, float alpha = 1);  // 0xRRGGBB

// A child rectangle at one anchor point of its parent (its pivot there too), moved by `at`.
RectTransform* Place(Transform* parent, const std::string& name, vec2 anchor, vec2 at, vec2 size);
// A child rectangle over its parent, inset by left, bottom, right, top.
RectTransform* Stretch(Transform* parent, const std::string& name, vec4 insets = vec4(0));

// A box of the colour: a rounded rectangle with that corner radius (canvas units), an ellipse
// (radius < 0) or a plain box (0).
Image* Box(RectTransform* r, Color colour, float radius, bool raycastTarget = false);
Image* Emoji(RectTransform* r, const std::string& emoji);  // fitted inside, not a raycast target
Text* Label(RectTransform* r, const std::string& text, int size, Color colour,
            TextAnchor alignment = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Normal);

// The yellow "Test Ad" badge every drawn ad carries.
RectTransform* TestAdBadge(Transform* parent, vec2 anchor, vec2 at, float scale = 1);

}  // namespace engine::sdk::local::ui
