// Colour emoji from Noto Color Emoji, a bitmap font opened at its native 109 px and scaled.
// ZWJ sequences, skin tones, flags, keycaps and FE0F are shaped into one glyph where the font
// has it. A missing emoji font gives one error and magenta placeholders.
//
//   SplitEmojiRuns(utf8)          text cut into text runs and single-emoji runs, in order
//   IsEmojiStart(cp)              a code point that begins an emoji (alone, without FE0F)
//   RenderEmoji(utf8)             the glyph as a native-size square picture, cached by string
//                                 (the reference lives until ClearEmojiCache)
//   RenderEmoji(utf8, pixels)     the glyph scaled to a pixels x pixels square (not cached)
//   EmojiBaseline()               baseline height in the square, as a fraction from its top
//   ClearEmojiCache()             drops cached glyphs and the font (the next call reopens it)
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/raster/image.h"

namespace engine::raster {

struct TextRun {
  std::string text;
  bool emoji = false;
  bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> SplitEmojiRuns(std::string_view utf8);
bool IsEmojiStart(char32_t cp);
const Image& RenderEmoji(std::string_view utf8);
Image RenderEmoji(std::string_view utf8, int pixels);
float EmojiBaseline();
void ClearEmojiCache();

}  // namespace engine::raster
