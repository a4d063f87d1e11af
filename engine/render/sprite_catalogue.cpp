/*
 * Turns a sprite name into a Sprite, and a Sprite into pixels. The loader registered with
 * Resources takes either a prefixed source string or a resolved file, picks the emoji, shape or
 * PNG maker, and lets a JSON entry override size, pivot and border. PNG sprites carry their
 * pixels, while emoji and shapes carry just a source string, which Picture reads again to draw
 * them at the wanted size. Ordinary load failures end in a logged placeholder rather than a null,
 * but a file of another asset kind is thrown back to the caller.
 */
#include "engine/render/sprite_catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_reader.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/raster/emoji.h"
#include "engine/render/raster/png.h"

namespace engine {
namespace {

constexpr std::string_view kEmoji = "emoji:";
constexpr std::string_view kShape = "shape:";
constexpr std::string_view kFile = "file:";
constexpr std::string_view kMissing = "missing:";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The whole text must be one finite number: "2" passes, while "2x", " 2" and "" fail. The output
// is written on success alone, so a default survives a bad value.
bool ParseNumber(std::string_view s, float* out) {
  if (s.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// "a,b" or "a,b,c,d" into n numbers.
bool ParseNumbers(std::string_view s, float* out, int n) {
  for (int i = 0; i < n; ++i) {
    // The last number takes all the text left, so a surplus comma fails: for n = 2, "1,2,3" leaves
    // "2,3", which is no number. Numbers read before a failure have already been stored.
    size_t comma = i + 1 < n ? s.find(',') : std::string_view::npos;
    if (i + 1 < n && comma == std::string_view::npos) return false;
    if (!ParseNumber(s.substr(0, comma), &out[i])) return false;
    if (comma != std::string_view::npos) s.remove_prefix(comma + 1);
  }
  return true;
}

// #RGB, #RGBA, #RRGGBB, #RRGGBBAA or "none".
bool ParseColour(std::string_view s, Color* out) {
  if (s == "none") {
    *out = Color::clear();
    return true;
  }
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return false;
  unsigned v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  // Three digits get an opaque alpha digit first, then each digit is doubled by the factor 17 (0xF
  // to 0xFF). So "#F80" becomes F80F and then FF8800FF.
  if (s.size() == 3) v = v << 4 | 15;
  if (s.size() <= 4)  // one digit a channel
    v = ((v >> 12 & 15) * 17) << 24 | ((v >> 8 & 15) * 17) << 16 | ((v >> 4 & 15) * 17) << 8 |
        (v & 15) * 17;
  else if (s.size() == 6)
    v = v << 8 | 0xFF;
  *out = Color::FromHex(v);
  return true;
}

std::shared_ptr<Sprite> FromEmoji(const std::string& name, const std::string& glyph,
                                  std::string* why) {
  // Checked at load, so plain text or a mix of text and emoji is reported here and not when it is
  // drawn. The sprite gets no image and keeps the default 1x1 size.
  std::vector<raster::TextRun> runs = raster::SplitEmojiRuns(glyph);
  if (runs.size() != 1 || !runs[0].emoji) {
    *why = "\"" + glyph + "\" is not one emoji";
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->source = std::string(kEmoji) + glyph;
  return s;
}

std::shared_ptr<Sprite> FromShape(const std::string& name, const std::string& desc,
                                  std::string* why) {
  ShapeSpec shape;
  // Parsed here for the size, pivot and border, and to reject a bad description early. The text
  // itself is kept as the source because Picture parses it again.
  if (!SpriteCatalogue::ParseShape(desc, &shape, why)) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->size = shape.size;
  s->pivot = shape.pivot;
  s->border = shape.border;
  s->source = std::string(kShape) + desc;
  return s;
}

// The size follows from the pixels: 256x128 at 100 pixels per unit is 2.56x1.28 units. ppu must be
// above 0, which FromEntry checks for values read from a file.
std::shared_ptr<Sprite> FromPng(const std::string& name, const std::string& file, float ppu) {
  std::optional<raster::Image> im = raster::LoadPng(file);  // logs its own error
  if (!im) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->pixelsPerUnit = ppu;
  s->size = vec2(float(im->Width()), float(im->Height())) / ppu;
  s->image = std::make_shared<const raster::Image>(std::move(*im));
  // This is the path of the file found, not the name asked for. Picture draws such a sprite from
  // its image and doesn't read this text.
  s->source = "file:" + file;
  return s;
}

vec2 Vec2Of(const nlohmann::json& j, const char* key, const std::string& file) {
  // The key must exist, since indexing a const JSON object by a missing key is undefined; callers
  // test contains first.
  const nlohmann::json& v = j[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw LoadError(file + ": \"" + key + "\" must be [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

nlohmann::json ReadJson(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file + ": can't read the file");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return JsonReader::Parse(text.str());
  } catch (const std::exception& e) {
    throw LoadError(file + ": malformed JSON at " + e.what());
  }
}

// "Sprites/rug.png" (or without the extension) under the resources folders.
std::shared_ptr<Sprite> FromPngName(const std::string& name, std::string png, float ppu,
                                    std::string* why, bool* logged) {
  // The extension is dropped because Resolve is given it separately, so "Sprites/rug" and
  // "Sprites/rug.png" find the same file.
  if (png.size() > 4 && png.compare(png.size() - 4, 4, ".png") == 0) png.resize(png.size() - 4);
  std::string found = Resources::Resolve(png, {".png"});
  if (found.empty()) {
    *why = "no PNG file \"" + png + ".png\" under the resources folders";
    return nullptr;
  }
  // A null from here on means the PNG reader has logged the reason, so the flag stops LoadSprite
  // from reporting it twice. The not-found case above sets why instead.
  auto s = FromPng(name, found, ppu);
  *logged = !s;
  return s;
}

std::shared_ptr<Sprite> FromSource(const std::string& name, const std::string& source,
                                   std::string* why, bool* logged) {
  if (StartsWith(source, kEmoji)) return FromEmoji(name, source.substr(kEmoji.size()), why);
  if (StartsWith(source, kShape)) return FromShape(name, source.substr(kShape.size()), why);
  if (StartsWith(source, kFile))
    return FromPngName(name, source.substr(kFile.size()), 100, why, logged);
  *why = "\"" + source + "\" is not emoji:, shape: or file: followed by its text";
  return nullptr;
}

// A catalogue entry file: {"format": "tidyhouse-sprite", "emoji" | "shape" | "png": ...} or the
// data-asset form {"format": "tidyhouse-asset", "type": "Sprite", "source": "emoji:..."}.
std::shared_ptr<Sprite> FromEntry(const std::string& name, const std::string& file,
                                  std::string* why, bool* logged) {
  nlohmann::json j = ReadJson(file);
  // Anything but an object with a string format gives "", which ends in the LoadError below. Past
  // that check j is known to be an object.
  const std::string format = j.is_object() && j.contains("format") && j["format"].is_string()
                                 ? j["format"].get<std::string>()
                                 : "";
  const bool assetForm = format == kAssetFormat && j.contains("type") && j["type"] == "Sprite";
  if (format != kSpriteFormat && !assetForm) {
    // These formats are valid files of another kind, so they get their own exception type, which
    // LoadSprite passes on instead of making a placeholder.
    if (format == kAssetFormat || format == kLayoutFormat || format == kSceneFormat)
      throw WrongAssetKind(file + ": not a sprite");
    throw LoadError(file + ": not a sprite file (it needs \"format\": \"" +
                    std::string(kSpriteFormat) + "\" at the top)");
  }
  static const char* kEntryKeys[] = {"format", "emoji", "shape",  "png",
                                     "size",   "pivot", "border", "ppu"};
  static const char* kAssetKeys[] = {"format", "type",   "source",       "size",
                                     "pivot",  "border", "pixelsPerUnit"};
  // Unknown keys are errors, so a misspelt "pivto" is reported rather than ignored. The two forms
  // don't share all keys: "ppu" is refused in the asset form, "pixelsPerUnit" in the other.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    if (assetForm)
      for (const char* k : kAssetKeys) known = known || it.key() == k;
    else
      for (const char* k : kEntryKeys) known = known || it.key() == k;
    if (!known)
      throw LoadError(file + ": unknown key \"" + it.key() + "\"" +
                      (assetForm ? " (source, size, pivot, border, pixelsPerUnit)"
                                 : " (emoji, shape, png, size, pivot, border, ppu)"));
  }
  const char* ppuKey = assetForm ? "pixelsPerUnit" : "ppu";
  float ppu = 100;
  if (j.contains(ppuKey)) {
    if (!j[ppuKey].is_number() || !(j[ppuKey].get<float>() > 0))
      throw LoadError(file + ": \"" + ppuKey + "\" must be a number above 0");
    ppu = j[ppuKey].get<float>();
  }
  std::shared_ptr<Sprite> s;
  if (assetForm) {
    if (!j.contains("source") || !j["source"].is_string())
      throw LoadError(file + ": a Sprite needs a \"source\" string");
    s = FromSource(name, j["source"].get<std::string>(), why, logged);
  } else {
    // Counted so that both none and two at once are refused; otherwise the order of the tests
    // below would quietly choose a winner.
    int kinds = int(j.contains("emoji")) + int(j.contains("shape")) + int(j.contains("png"));
    if (kinds != 1)
      throw LoadError(file + ": a sprite needs exactly one of \"emoji\", \"shape\", \"png\"");
    for (const char* key : {"emoji", "shape", "png"})
      if (j.contains(key) && !j[key].is_string())
        throw LoadError(file + ": \"" + key + "\" must be a string");
    if (j.contains("emoji"))
      s = FromEmoji(name, j["emoji"].get<std::string>(), why);
    else if (j.contains("shape"))
      s = FromShape(name, j["shape"].get<std::string>(), why);
    else
      s = FromPngName(name, j["png"].get<std::string>(), ppu, why, logged);
  }
  if (!s) {
    // Failures not yet logged get the file's path in front, as the makers know just the sprite's
    // name or text.
    if (!*logged) *why = file + ": " + *why;
    return nullptr;
  }
  // FromSource builds file: sprites at 100 pixels per unit, so the size is worked out again with
  // this entry's value: 200 pixels at 50 is 4 units. Emoji and shapes have no image here and keep
  // their size. This must come before "size", which overrides it.
  if (s->image) s->size = vec2(float(s->image->Width()), float(s->image->Height())) / ppu;
  s->pixelsPerUnit = ppu;
  // An explicit size changes the size alone; a shape's pivot and border stay as its description
  // gave them unless the entry sets those too.
  if (j.contains("size")) {
    s->size = Vec2Of(j, "size", file);
    if (!(s->size.x > 0 && s->size.y > 0)) throw LoadError(file + ": \"size\" must be above 0");
  }
  if (j.contains("pivot")) s->pivot = Vec2Of(j, "pivot", file);
  if (j.contains("border")) {
    const nlohmann::json& b = j["border"];
    if (!b.is_array() || b.size() != 4)
      throw LoadError(file + ": \"border\" must be [left, bottom, right, top]");
    for (int i = 0; i < 4; ++i) {
      if (!b[i].is_number() || b[i].get<float>() < 0)
        throw LoadError(file + ": \"border\" values must be numbers, 0 or more");
      s->border[i] = b[i].get<float>();
    }
  }
  return s;
}

// Keeps the default 1x1 size and centre pivot, so a layout using the missing picture still has
// something to place. The source prefix is what IsPlaceholder tests, and Picture has no branch for
// it, so it falls through to the placeholder image.
std::shared_ptr<Sprite> MakePlaceholder(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->source = std::string(kMissing) + name;
  return s;
}

// Sprites from files are named by the file, as on the phone ("DressingIcon/top_3" is "top_3").
std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reports each failure at most once and returns a placeholder in its stead, so callers get a
// sprite even for a bad name.
std::shared_ptr<Sprite> LoadSprite(const std::string& name, const std::string& file) {
  std::string why;
  std::shared_ptr<Sprite> s;
  bool logged = false;  // the PNG reader already said what went wrong
  try {
    // Prefixed names are complete descriptions, so they are tested before file, which they don't
    // use. These sprites keep the whole name, prefix included; those loaded from files get the
    // last path part.
    if (StartsWith(name, kEmoji) || StartsWith(name, kShape) || StartsWith(name, kFile))
      s = FromSource(name, name, &why, &logged);
    else if (file.empty())
      why = "no sprite \"" + name + "\" (.json or .png) under the resources folders";
    else if (std::filesystem::path(file).extension() == ".png")
      logged = !(s = FromPng(FileName(name), file, 100));
    else
      s = FromEntry(FileName(name), file, &why, &logged);
  } catch (const WrongAssetKind&) {
    throw;  // another kind of file: LoadAll passes over it
  } catch (const std::exception& e) {
    why = e.what();
    // A thrown message hasn't been logged yet, so the flag is cleared to let the error below
    // report it.
    logged = false;
  }
  if (s) return s;
  if (!logged) Log::Error("Sprite \"" + name + "\": " + why + "; drawn as a magenta box");
  return MakePlaceholder(name);
}

// Runs during static initialisation, which registers the loader before main uses it. The prefixes
// are handed over along with the extensions, as such names have no file behind them.
const bool registered = [] {
  Resources::RegisterLoader<Sprite>({".json", ".png"}, LoadSprite,
                                    {std::string(kEmoji), std::string(kShape), std::string(kFile)});
  return true;
}();

}  // namespace

// Works on a local spec and copies it to out at the very end, so a failed parse leaves the
// caller's spec untouched. Words after the kind may come in any order, and a repeated key takes
// its last value.
bool SpriteCatalogue::ParseShape(std::string_view desc, ShapeSpec* out, std::string* why) {
  ShapeSpec s;
  auto fail = [&](const std::string& what) {
    *why = "shape \"" + std::string(desc) + "\": " + what;
    return false;
  };
  std::vector<std::string_view> words;
  for (size_t i = 0; i < desc.size();) {
    size_t j = desc.find(' ', i);
    if (j == std::string_view::npos) j = desc.size();
    // Runs of spaces add no empty words, which is what makes reading w[0] below valid.
    if (j > i) words.push_back(desc.substr(i, j - i));
    i = j + 1;
  }
  if (words.empty()) return fail("no kind (rect, rounded or ellipse)");
  if (words[0] == "rect")
    s.kind = raster::ShapeKind::Rect;
  else if (words[0] == "rounded")
    s.kind = raster::ShapeKind::RoundedRect;
  else if (words[0] == "ellipse")
    s.kind = raster::ShapeKind::Ellipse;
  else
    return fail("unknown kind \"" + std::string(words[0]) + "\" (rect, rounded or ellipse)");
  bool radiusSet = false, borderSet = false, widthSet = false;
  for (size_t i = 1; i < words.size(); ++i) {
    std::string_view w = words[i];
    size_t eq = w.find('=');
    if (eq == std::string_view::npos) {
      // Short forms: "2x1" is the size, "#F6C6A0" the fill.
      size_t x = w.find('x');
      // The text is split at the first x: "2x1" gives width 2 and height 1, while "x1" fails
      // because its width is empty.
      bool ok = w[0] == '#'
                    ? ParseColour(w, &s.fill)
                    : x != std::string_view::npos && ParseNumber(w.substr(0, x), &s.size.x) &&
                          ParseNumber(w.substr(x + 1), &s.size.y) && s.size.x > 0 && s.size.y > 0;
      if (!ok) return fail("\"" + std::string(w) + "\" is not key=value, WxH or #colour");
      continue;
    }
    std::string_view key = w.substr(0, eq), value = w.substr(eq + 1);
    bool ok = true;
    if (key == "w")
      ok = ParseNumber(value, &s.size.x) && s.size.x > 0;
    else if (key == "h")
      ok = ParseNumber(value, &s.size.y) && s.size.y > 0;
    else if (key == "r") {
      radiusSet = true;
      ok = ParseNumber(value, &s.radius) && s.radius >= 0;
    } else if (key == "fill")
      ok = ParseColour(value, &s.fill);
    else if (key == "outline")
      ok = ParseColour(value, &s.outline);
    else if (key == "ow") {
      widthSet = true;
      ok = ParseNumber(value, &s.outlineWidth) && s.outlineWidth >= 0;
    } else if (key == "pivot")
      ok = ParseNumbers(value, &s.pivot.x, 2);
    else if (key == "border") {
      float b[4];
      borderSet = true;
      ok = ParseNumbers(value, b, 4) && b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && b[3] >= 0;
      if (ok) s.border = {b[0], b[1], b[2], b[3]};
    } else
      return fail("unknown key \"" + std::string(key) +
                  "\" (w, h, r, fill, outline, ow, pivot, border)");
    if (!ok) return fail("bad value for " + std::string(key) + ": \"" + std::string(value) + "\"");
  }
  // The defaults wait until all words are read, because the size may follow the kind at any place.
  // A 2x1 rounded shape gets a radius of 0.2 * 1 = 0.2.
  if (s.kind == raster::ShapeKind::RoundedRect && !radiusSet)
    s.radius = 0.2f * std::min(s.size.x, s.size.y);
  // A visible outline without a width would otherwise depend on the spec's default; an explicit
  // "ow=0" is respected.
  if (s.outline.a > 0 && !widthSet) s.outlineWidth = 0.04f;
  // Needs the final radius and outline width, so it stays after both defaults. The rounded 2x1
  // shape with an outline gets 0.2 + 0.04 = 0.24 on each side. An explicit border, even all zeros,
  // is kept.
  if (!borderSet) {
    // Sliced drawing keeps what must not stretch: the rounded corners and the outline.
    float b = (s.kind == raster::ShapeKind::RoundedRect ? s.radius : 0) + s.outlineWidth;
    if (s.kind != raster::ShapeKind::Ellipse) s.border = vec4(b);
  }
  *out = s;
  return true;
}

SpriteRef SpriteCatalogue::Placeholder(const std::string& name) { return MakePlaceholder(name); }

bool SpriteCatalogue::IsPlaceholder(const Sprite& s) { return StartsWith(s.source, kMissing); }

// Width and height are in pixels and raised to at least 1. unitPixels is pixels per world unit,
// and affects just a shape's radius and outline: a radius of 0.2 at 100 is 20 pixels however wide
// the picture is, so corners don't stretch with it.
raster::Image SpriteCatalogue::Picture(const Sprite& s, int width, int height, float unitPixels) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (StartsWith(s.source, kShape)) {
    ShapeSpec desc;
    std::string why;
    if (ParseShape(std::string_view(s.source).substr(kShape.size()), &desc, &why)) {
      raster::Shape shape;
      shape.kind = desc.kind;
      shape.fill = desc.fill;
      shape.outline = desc.outline;
      shape.radius = desc.radius * unitPixels;
      shape.outlineWidth = desc.outlineWidth * unitPixels;
      return raster::RenderShape(shape, width, height);
    }
  } else if (StartsWith(s.source, kEmoji)) {
    std::string_view glyph = std::string_view(s.source).substr(kEmoji.size());
    // Drawn at the longer side and then resized, so no side is enlarged: 64x32 starts as a 64
    // square and is squashed to half its height.
    raster::Image square = raster::RenderEmoji(glyph, std::max(width, height));
    return width == height ? square : square.Resized(width, height);
  } else if (s.image && !s.image->Empty()) {
    // At the exact size the pixels are copied as they are, without resampling.
    if (s.image->Width() == width && s.image->Height() == height) return *s.image;
    return s.image->Resized(width, height);
  }
  // Reached by placeholders, by sprites without usable pixels and by shapes whose text doesn't
  // parse.
  return raster::Image::Placeholder(width, height);
}

}  // namespace engine
