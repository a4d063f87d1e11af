/*
 * Splits UTF-8 text into plain and emoji runs, and turns an emoji sequence into a square picture
 * through SDL_ttf. The splitter works on code points alone and needs no font. Drawing goes through
 * one shared state that holds the font, the baseline and a cache keyed by the exact UTF-8 bytes;
 * the font opens on the first draw that misses the cache. Clearing that state closes the font and
 * ends every cached picture, and the next draw starts afresh.
 */
#include "engine/render/raster/emoji.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/raster/font.h"
#include "engine/render/raster/sdl_text.h"

namespace engine::raster {
namespace {

constexpr int kNativeSize = 109;  // the one size the bitmap strikes come in

bool InRange(char32_t cp, char32_t a, char32_t b) { return cp >= a && cp <= b; }

// Symbols below U+1F000 that show as emoji without FE0F (Emoji_Presentation).
bool DefaultEmojiBmp(char32_t cp) {
  static const char32_t kRanges[][2] = {
      {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
      {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
      {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
      {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
      {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
      {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
      {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}};
  for (auto& r : kRanges)
    if (InRange(cp, r[0], r[1])) return true;
  return false;
}

// Symbols that are emoji only when FE0F (or a keycap mark) follows.
bool MaybeEmoji(char32_t cp) {
  // The wide range also takes in arrows and plain symbols, so a match is not enough:
  // SplitEmojiRuns also wants the mark as the very next code point, which keeps ordinary digits as
  // text.
  return InRange(cp, 0x2190, 0x2BFF) || cp == 0x00A9 || cp == 0x00AE || cp == 0x203C ||
         cp == 0x2049 || cp == 0x2122 || cp == 0x2139 || cp == 0x3030 || cp == 0x303D ||
         cp == 0x3297 || cp == 0x3299 || cp == '#' || cp == '*' || InRange(cp, '0', '9');
}

bool IsRegional(char32_t cp) { return InRange(cp, 0x1F1E6, 0x1F1FF); }
bool IsModifier(char32_t cp) {
  return cp == 0xFE0F || cp == 0x20E3 || InRange(cp, 0x1F3FB, 0x1F3FF) ||
         InRange(cp, 0xE0020, 0xE007F);
}

struct Glyph {
  Image square;  // the glyph box centred in a square, the picture sprites use
};

struct EmojiState {
  // Set before the first attempt, so a missing font is searched for and logged once, not on every
  // draw.
  bool tried = false;
  TTF_Font* font = nullptr;
  float baseline = 105.0f / 136.0f;  // Noto's box; replaced by the real metrics once open
  std::unordered_map<std::string, Glyph> glyphs;
};

EmojiState& State() {
  static EmojiState s;
  return s;
}

TTF_Font* EmojiFont() {
  EmojiState& s = State();
  if (s.tried) return s.font;
  s.tried = true;
  if (!detail::EnsureTtf()) return nullptr;
  std::string path = FindFont("Noto Color Emoji");
  if (!path.empty()) s.font = TTF_OpenFont(path.c_str(), kNativeSize);
  if (!s.font) {
    Log::Error("Cannot open the emoji font \"" +
               (path.empty() ? std::string("NotoColorEmoji.ttf") : path) +
               "\": " + (path.empty() ? std::string("not found") : std::string(TTF_GetError())));
  }
  return s.font;
}

// Centres the glyph on its longer side and, as a side effect, stores the baseline as a fraction of
// that side from the top. A 136 x 128 glyph with ascent 101 gets side 136, top 4 and baseline
// 105/136.
Image Squared(const Image& glyph, int ascent) {
  int side = std::max(glyph.Width(), glyph.Height());
  Image out(side, side);
  int top = (side - glyph.Height()) / 2;
  glyph.CopyInto(out, (side - glyph.Width()) / 2, top);
  State().baseline = float(top + ascent) / side;
  return out;
}

}  // namespace

bool IsEmojiStart(char32_t cp) {
  // A skin tone on its own is no start; it joins an emoji run only as a modifier after another
  // code point.
  return InRange(cp, 0x1F000, 0x1FAFF) && !InRange(cp, 0x1F3FB, 0x1F3FF) ? true
                                                                         : DefaultEmojiBmp(cp);
}

std::vector<TextRun> SplitEmojiRuns(std::string_view s) {
  std::vector<TextRun> runs;
  auto addText = [&](std::string_view t) {
    if (t.empty()) return;
    // Neighbouring text pieces merge into one run, while each emoji sequence keeps its own.
    if (runs.empty() || runs.back().emoji)
      runs.push_back({std::string(t), false});
    else
      runs.back().text += t;
  };
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t cp;
    detail::DecodeUtf8(s, i, cp);
    size_t afterFirst = i;
    char32_t next = 0;
    if (i < s.size()) {
      size_t j = i;
      detail::DecodeUtf8(s, j, next);
    }
    // For "1", FE0F, 20E3 the digit passes on the FE0F after it, and the loop below then takes
    // both marks into one run.
    bool emoji = IsEmojiStart(cp) || (MaybeEmoji(cp) && (next == 0xFE0F || next == 0x20E3));
    if (!emoji) {
      addText(s.substr(start, afterFirst - start));
      continue;
    }
    // Extend over modifiers, a second flag letter and zero-width-joined parts.
    bool regional = IsRegional(cp);
    while (i < s.size()) {
      size_t j = i;
      char32_t c;
      detail::DecodeUtf8(s, j, c);
      if (IsModifier(c)) {
        i = j;
      } else if (regional && IsRegional(c)) {
        i = j;
        // A flag is two letters, so four in a row become two runs.
        regional = false;
      } else if (c == 0x200D && j < s.size()) {
        // Takes whatever code point follows the joiner. A joiner that ends the string stops the
        // run and becomes text.
        size_t k = j;
        char32_t joined;
        detail::DecodeUtf8(s, k, joined);
        i = k;
      } else {
        break;
      }
    }
    runs.push_back({std::string(s.substr(start, i - start)), true});
  }
  return runs;
}

const Image& RenderEmoji(std::string_view utf8) {
  EmojiState& s = State();
  std::string key(utf8);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second.square;
  Image square;
  TTF_Font* font = EmojiFont();
  SDL_Surface* surf = font && !key.empty()
                          ? TTF_RenderUTF8_Blended(font, key.c_str(), SDL_Color{255, 255, 255, 255})
                          : nullptr;
  if (surf) {
    square = Squared(detail::FromSurface(surf), TTF_FontAscent(font));
    SDL_FreeSurface(surf);
    // SDL_ttf keeps every colour glyph it drew (tens of kilobytes each) while this cache holds
    // the square: setting the size again lets its copies go.
    TTF_SetFontSize(font, kNativeSize);
  } else {
    if (font) Log::Error("Cannot draw emoji \"" + key + "\": " + TTF_GetError());
    // The placeholder is cached too, so a sequence that fails is logged once and stays a
    // placeholder until ClearEmojiCache.
    square = Image::Placeholder(136, 136);
  }
  // Rehashing an unordered_map does not move its elements, so the returned reference holds until
  // ClearEmojiCache.
  return s.glyphs.emplace(std::move(key), Glyph{std::move(square)}).first->second.square;
}

// Resizes on every call and caches only the full-size square; the result is the caller's own.
Image RenderEmoji(std::string_view utf8, int pixels) {
  return RenderEmoji(utf8).Resized(pixels, pixels);
}

float EmojiBaseline() {
  RenderEmoji("\xF0\x9F\x99\x82");  // opens the font and measures its box once
  return State().baseline;
}

void ClearEmojiCache() {
  EmojiState& s = State();
  if (s.font) TTF_CloseFont(s.font);
  // Also resets tried, so the font can be opened again, and drops the pictures behind references
  // RenderEmoji gave out.
  s = EmojiState{};
}

}  // namespace engine::raster
