// The UI pass of the renderer: every screen-space canvas over the world, graphics in hierarchy
// order. UI world space is screen pixels (origin bottom-left), so a graphic's matrix goes
// straight to the frame with only the y flip.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/particle_system.h"
#include "engine/render/raster/font.h"
#include "engine/render/render_internal.h"
#include "engine/render/skeleton.h"
#include "engine/render/skeleton_graphic.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::render_detail {
namespace {

// Faces are keyed by file and pixel size, so one font used at two sizes is opened twice. Map
// entries do not move when others are added, so a path reference from FontPath holds until the
// static reset clears the map.
struct Fonts {
  std::map<std::string, std::string> paths;  // name and style -> file ("" when missing)
  std::map<std::pair<std::string, int>, std::shared_ptr<raster::Font>> open;
};
Fonts& F() {
  static Fonts f;
  return f;
}

// A run logs a missing font once; open faces stay for the life of the program.
ENGINE_STATIC_RESET(ui_fonts, { F().paths.clear(); });

std::string StyleSuffix(FontStyle s) {
  switch (s) {
    case FontStyle::Bold:
      return ":bold";
    case FontStyle::Italic:
      return ":italic";
    case FontStyle::BoldAndItalic:
      return ":bold:italic";
    default:
      return "";
  }
}

// "" is DejaVu Sans; other names are font files under the resources folders, then fonts of
// the machine. A style the family lacks falls back to its plain face.
const std::string& FontPath(const std::string& name, FontStyle style) {
  Fonts& f = F();
  std::string key = name + StyleSuffix(style);
  auto it = f.paths.find(key);
  // A missing font is remembered as an empty path, which keeps the search and its error from
  // repeating on each draw. Each style has its own key, so a missing family can log once per
  // style.
  if (it != f.paths.end()) return it->second;
  std::string family = name.empty() ? "DejaVu Sans" : name;
  std::string path;
  // The style plays no part in this lookup: a font file found under the resources folders serves
  // for bold and italic as well.
  if (!name.empty()) path = Resources::Resolve(name, {".ttf", ".otf"});
  if (path.empty() && style != FontStyle::Normal)
    path = raster::FindFont(family + StyleSuffix(style));
  if (path.empty()) path = raster::FindFont(family);
  if (path.empty())
    Log::Error("Font \"" + family +
               "\": no such font under the resources folders or on this machine; its texts show "
               "as magenta boxes");
  return f.paths.emplace(key, path).first->second;
}

std::shared_ptr<raster::Font> FontAt(const std::string& path, int px) {
  auto& open = F().open;
  auto key = std::make_pair(path, px);
  auto it = open.find(key);
  if (it == open.end()) it = open.emplace(key, raster::Font::Open(path, px)).first;
  return it->second;
}

std::vector<std::string> Lines(const raster::Font& font, const std::string& text, bool wrap,
                               int width) {
  // Wrapping is left to the font. Otherwise the text is cut at newlines alone, and empty lines are
  // kept: "a\n" gives "a" and "", and an empty text gives one empty line.
  if (wrap && width > 0) return font.Wrap(text, width);
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

float LineStep(const raster::Font& font, float spacing) {
  // At least one pixel, so that a zero or negative spacing cannot stack lines upwards or make
  // DrawText divide by zero when it counts the lines that fit.
  return std::max(1.0f, std::round(font.LineHeight() * spacing));
}

vec2 MeasureText(const Text& t, int size, float wrapWidth) {
  std::string plain = t.PlainText();
  if (plain.empty() || size <= 0) return vec2(0);
  const std::string& path = FontPath(t.font(), t.fontStyle());
  if (path.empty()) return Text::EstimateSize(plain, size, t.lineSpacing(), wrapWidth);
  auto font = FontAt(path, size);
  std::vector<std::string> lines = Lines(*font, plain, wrapWidth > 0, int(std::floor(wrapWidth)));
  float widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, float(font->Measure(l).width));
  // The spacing applies between lines, and the last line adds its plain height. With a line height
  // of 20, spacing 1.5 and three lines, the step is 30 and the total 30 * 2 + 20 = 80.
  float h = LineStep(*font, t.lineSpacing()) * float(lines.size() - 1) + font->LineHeight();
  return {widest, h};
}

raster::HAlign HOf(TextAnchor a) {
  // The anchors are numbered row by row, three to a row: 5 is column 2 and row 1, so right and
  // middle.
  int col = int(a) % 3;
  return col == 0   ? raster::HAlign::Left
         : col == 1 ? raster::HAlign::Center
                    : raster::HAlign::Right;
}
int RowOf(TextAnchor a) { return int(a) / 3; }  // 0 upper, 1 middle, 2 lower

// The graphic's own plane to frame pixels.
raster::Affine PlaneOf(const Graphic& g, int height) {
  return PlaneToPixels(g.rectTransform()->localToWorldMatrix(), 1, vec2(0), height);
}

float UnitsPerCanvasUnit(const Graphic& g) {
  Canvas* c = g.canvas();
  // Turns canvas units into the world units that sprite sizes use: at 100 pixels per unit, a
  // rectangle 200 wide counts as 2. A graphic without a canvas uses 100.
  return 1.0f / (c ? c->referencePixelsPerUnit() : 100.0f);
}

void DrawBox(DrawList& list, const raster::Affine& m, const Color& c) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Shape;
  cmd.shape.fill = c;
  cmd.m = m;
  list.Add(std::move(cmd));
}

// Unity's radial fills: the centre, the start angle of a clockwise fill and the sweep, per
// method and origin, in the rectangle's unit space (y up).
void RadialMask(raster::Image& pic, FillMethod method, int origin, bool clockwise, float amount) {
  float range = method == FillMethod::Radial90 ? 90 : method == FillMethod::Radial180 ? 180 : 360;
  // Brings any origin, negative ones included, into 0..3 so that it can index the tables: -1
  // becomes 3.
  origin = ((origin % 4) + 4) % 4;
  vec2 c(0.5f);
  float start = 0;
  if (method == FillMethod::Radial90) {
    static const vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    c = kCorner[origin];
    // Angles run counter-clockwise from the right, as atan2 gives them. Origin 0 is the
    // bottom-left corner, where a clockwise fill starts at 90 (straight up) and ends at 0; each
    // further origin turns the start by a quarter.
    start = 90 - 90.0f * origin;
  } else if (method == FillMethod::Radial180) {
    static const vec2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    c = kEdge[origin];
    start = 180 - 90.0f * origin;
  } else {
    // A full turn starts at the bottom for origin 0, then right, top and left for 1 to 3.
    start = -90 + 90.0f * origin;
  }
  const float sweep = amount * range;
  const int w = pic.Width(), h = pic.Height();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = pic.Row(y);
    for (int x = 0; x < w; ++x) {
      if (!row[x]) continue;
      // Samples the middle of the pixel and flips v, since rows run from the top while the tables
      // have y up.
      float u = (x + 0.5f) / w, v = 1 - (y + 0.5f) / h;
      // The offsets are scaled back to pixels first, so that the angle is the one seen on a
      // picture that is not square.
      float a = std::atan2((v - c.y) * h, (u - c.x) * w) * 57.29578f;
      // t is how many degrees into the sweep the pixel lies. A counter-clockwise fill begins at
      // the opposite end of the range. For Radial90 at origin 0, a pixel at 60 degrees has t = 30
      // clockwise and 60 counter-clockwise, so with amount 0.5 (sweep 45) it shows in the first
      // case and is cut in the second.
      float t = clockwise ? start - a : a - (start - range);
      t = std::fmod(std::fmod(t, 360.0f) + 360.0f, 360.0f);
      // Coverage ramps over about a pixel across the moving edge (and the seam of a full turn).
      float px = std::max(1.0f, std::hypot((u - c.x) * w, (v - c.y) * h)) / 57.29578f;
      // px is the arc length of one degree at this radius, so the ramp stays about a pixel wide
      // near the centre and far from it. A pixel exactly on the edge gets 0.5.
      float cover = std::clamp((sweep - t) * px + 0.5f, 0.0f, 1.0f);
      if (range >= 360) cover = std::min(cover, std::clamp(t * px + 0.5f, 0.0f, 1.0f));
      if (cover <= 0)
        row[x] = 0;
      else if (cover < 1) {
        uint32_t k = uint32_t(cover * 255 + 0.5f);
        uint32_t p = row[x], out = 0;
        // All four channels shrink by the same factor because the words are premultiplied; scaling
        // alpha alone would leave the colour too bright.
        for (int sh = 0; sh < 32; sh += 8) out |= (((p >> sh) & 255) * k / 255) << sh;
        row[x] = out;
      }
    }
  }
}

void DrawImageGraphic(DrawList& list, const engine::Image& im, int height) {
  Color tint = im.DrawnColor();
  if (tint.a <= 0) return;
  raster::Affine plane = PlaneOf(im, height);
  const SpriteRef& s = im.sprite();
  Rect r = im.DrawnRect();
  raster::Affine m = plane * RectOnPlane(r);
  // Anything covering under a quarter of a square pixel is dropped before it is counted, for
  // example 0.4 x 0.5.
  if (m.ScaleX() * m.ScaleY() < 0.25f) return;
  ++Stats().graphics;
  // Without a sprite the whole rectangle is a plain tinted box; the image type and fill amount are
  // not looked at.
  if (!s) {
    DrawBox(list, m, tint);
    return;
  }
  const float units = UnitsPerCanvasUnit(im);
  switch (im.type) {
    case ImageType::Sliced:
      // The size goes in world units so that borders and tiles keep their scale while the
      // rectangle stretches: 200 x 50 at 100 pixels per unit is 2 x 0.5.
      DrawSprite(list, s, m, SpriteDrawMode::Sliced, vec2(r.width, r.height) * units, tint);
      return;
    case ImageType::Tiled:
      DrawSprite(list, s, m, SpriteDrawMode::Tiled, vec2(r.width, r.height) * units, tint);
      return;
    case ImageType::Simple:
      DrawSprite(list, s, m, SpriteDrawMode::Simple, s->size, tint);
      return;
    case ImageType::Filled:
      break;
  }
  float amount = im.fillAmount();
  if (amount <= 0) return;
  // A full fill takes the simple path and needs no cutting or masking. From here on the amount
  // lies strictly between 0 and 1.
  if (amount >= 1) {
    DrawSprite(list, s, m, SpriteDrawMode::Simple, s->size, tint);
    return;
  }
  const float pw = m.ScaleX(), ph = m.ScaleY();
  const int w = std::clamp(int(std::lround(pw)), 1, 4096),
            h = std::clamp(int(std::lround(ph)), 1, 4096);
  // A partial fill works on a picture made at its size on screen, held to 1..4096 a side. The
  // smaller of the two axis scales is used for the unit, so corner radii do not outgrow the
  // tighter side.
  Picture pic = SpritePicture(s, w, h, std::min(pw / s->size.x, ph / s->size.y));
  if (im.fillMethod == FillMethod::Horizontal || im.fillMethod == FillMethod::Vertical) {
    bool horizontal = im.fillMethod == FillMethod::Horizontal;
    // Origin 0 fills from the left (horizontal) or the bottom (vertical).
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (horizontal) {
      if (im.fillOrigin == 1)
        u0 = 1 - amount;
      else
        u1 = amount;
    } else {
      if (im.fillOrigin == 1)
        v1 = amount;  // from the top (v runs down)
      else
        v0 = 1 - amount;
    }
    // The source pixels and the destination below are cut by the same fractions, so the sprite is
    // uncovered rather than squeezed. For a horizontal fill of 0.25 from origin 1 and w = 200, u0
    // is 0.75 and the source is 50 pixels from x = 150. The minimum of 1 keeps a tiny fill from
    // having an empty source.
    raster::IntRect src{int(std::lround(u0 * w)), int(std::lround(v0 * h)),
                        std::max(1, int(std::lround((u1 - u0) * w))),
                        std::max(1, int(std::lround((v1 - v0) * h)))};
    DrawCmd cmd;
    cmd.kind = DrawCmd::Part;
    cmd.picture = pic;
    cmd.src = src;
    cmd.m = m * raster::Affine::Rect(u0, v0, u1 - u0, v1 - v0);
    cmd.tint = tint;
    list.Add(std::move(cmd));
    return;
  }
  // RadialMask writes in place, so it gets its own copy and the picture from SpritePicture stays
  // whole for other uses.
  auto masked = std::make_shared<raster::Image>(*pic);
  RadialMask(*masked, im.fillMethod, im.fillOrigin, im.fillClockwise, amount);
  DrawPicture(list, std::move(masked), m, tint);
}

void DrawRawImage(DrawList& list, const RawImage& im, int height) {
  Color tint = im.DrawnColor();
  if (tint.a <= 0) return;
  Rect r = im.rectTransform()->rect();
  raster::Affine m = PlaneOf(im, height) * RectOnPlane(r);
  if (m.ScaleX() * m.ScaleY() < 0.25f) return;
  ++Stats().graphics;
  if (!im.texture || im.texture->Empty()) {
    DrawBox(list, m, tint);
    return;
  }
  const raster::Image& tex = *im.texture;  // shared: the list keeps it alive while it draws
  // uvRect counts from the bottom-left; picture rows run from the top.
  Rect uv = im.uvRect;
  // The vertical flip needs the height too: uv y = 0 with height 0.25 on a 100-row picture starts
  // at row 75, the bottom quarter.
  raster::IntRect src{int(std::lround(uv.x * tex.Width())),
                      int(std::lround((1 - uv.y - uv.height) * tex.Height())),
                      std::max(1, int(std::lround(uv.width * tex.Width()))),
                      std::max(1, int(std::lround(uv.height * tex.Height())))};
  DrawCmd cmd;
  cmd.kind = DrawCmd::Part;
  cmd.picture = im.texture;
  cmd.src = src;
  cmd.m = m;
  cmd.tint = tint;
  list.Add(std::move(cmd));
}

void DrawText(DrawList& list, const Text& t, int height) {
  std::string plain = t.PlainText();
  Color colour = t.DrawnColor();
  if (plain.empty() || colour.a <= 0) return;
  const glm::mat4& world = t.rectTransform()->localToWorldMatrix();
  // The length of the transformed x axis, which rotation does not change. It sizes the text in
  // both directions, so a differing y scale has no part in choosing the font size.
  const float scale = std::hypot(world[0][0], world[0][1]);
  if (scale <= 1e-4f) return;
  Rect r = t.rectTransform()->rect();
  // Glyphs are drawn at their final size instead of being stretched: font size 20 at scale 1.5
  // opens the 30-pixel face.
  const int px = std::clamp(int(std::lround(t.BestFitFontSize() * scale)), 1, 1024);
  const int boxW = std::max(0, int(std::lround(r.width * scale)));
  const int boxH = std::max(0, int(std::lround(r.height * scale)));
  const bool wrap = t.horizontalOverflow() == HorizontalWrapMode::Wrap;
  const raster::HAlign h = HOf(t.alignment);
  const std::string& path = FontPath(t.font(), t.fontStyle());
  ++Stats().graphics;

  Picture pic;
  if (path.empty()) {
    vec2 size = Text::EstimateSize(plain, px, t.lineSpacing(), wrap ? float(boxW) : 0);
    // Keyed by size alone, so all missing-font texts of one size share a box.
    pic = KeyedPicture(
        "missing-font@" + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)), [&] {
          return raster::Image::Placeholder(std::max(1, int(size.x)), std::max(1, int(size.y)));
        });
  } else {
    auto font = FontAt(path, px);
    std::vector<std::string> lines = Lines(*font, plain, wrap, boxW);
    if (t.verticalOverflow == VerticalWrapMode::Truncate && lines.size() > 1) {
      // Whole lines that fit; the first always shows.
      float step = LineStep(*font, t.lineSpacing());
      // The first line needs its full height and each further one a step. A box of 100 with line
      // height 20 and step 30 holds 1 + floor(80 / 30) = 3 lines.
      size_t fit = size_t(std::max(1.0f, 1 + std::floor((boxH - font->LineHeight()) / step)));
      if (lines.size() > fit) lines.resize(fit);
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    raster::TextBox box;
    box.width = wrap ? boxW : 0;
    box.h = h;
    box.wrap = false;  // already cut into lines
    box.lineSpacing = t.lineSpacing();
    char key[160];
    std::snprintf(key, sizeof key, "text:%s@%d:%d:%d:%g:%02x%02x%02x|", path.c_str(), px, box.width,
                  int(h), box.lineSpacing, int(std::lround(colour.r * 255)),
                  int(std::lround(colour.g * 255)), int(std::lround(colour.b * 255)));
    pic = KeyedPicture(key + joined, [&] {
      return font->RenderBox(joined, Color(colour.r, colour.g, colour.b, 1), box);
    });
  }
  if (pic->Empty()) return;
  // Placed in the rectangle by the alignment, in pixels from its top-left corner.
  const float pw = float(pic->Width()), ph = float(pic->Height());
  // With a box 200 wide and a picture 150 wide, the offset is 0, 25 or 50. A picture wider than
  // the box gives a negative offset, so centred text spills equally on both sides.
  float ox = h == raster::HAlign::Left     ? 0
             : h == raster::HAlign::Center ? (boxW - pw) / 2
                                           : boxW - pw;
  int row = RowOf(t.alignment);
  float oy = row == 0 ? 0 : row == 1 ? (boxH - ph) / 2 : boxH - ph;
  // Offsets are rounded while still in pixels, then divided by the scale to return to the
  // graphic's own units, where the plane matrix multiplies them again. The y offset runs down from
  // the top edge, so the picture's height is added to reach its lower side.
  Rect local{r.x + std::round(ox) / scale, r.yMax() - (std::round(oy) + ph) / scale, pw / scale,
             ph / scale};
  raster::Affine m = PlaneOf(t, height) * RectOnPlane(local);
  // The text was rendered opaque, and its alpha comes in here as a tint. A fading text therefore
  // reuses one cached picture instead of rendering a new one for each alpha.
  DrawPicture(list, pic, m, Color(1, 1, 1, colour.a));
}

// The figure's box fitted in the rect and centred, its feet (the origin) at the box's bottom
// middle.
void DrawSkeletonGraphic(DrawList& list, const SkeletonGraphic& g, int height) {
  Color tint = g.DrawnColor();
  float fit = g.FitScale();
  if (tint.a <= 0 || fit <= 0 || !g.valid()) return;
  const SkeletonData* data = g.instance().skeleton()->data();
  Rect r = g.rectTransform()->rect();
  // Half the fitted height below the centre: a figure 200 high at fit 0.5 in a rectangle centred
  // at y = 300 stands at 250.
  vec2 feet(r.center().x, r.center().y - data->size.y * fit / 2);
  // Read from the right: the pose is scaled, moved to the feet, then taken to frame pixels.
  // Scaling after the move would shift the feet as well.
  raster::Affine plane = PlaneOf(g, height) * raster::Affine::Translate(feet.x, feet.y) *
                         raster::Affine::Scale(fit, fit);
  ++Stats().graphics;
  ++Stats().skeletons;
  DrawSkeleton(list, g.CurrentPose(), plane, tint);
}

}  // namespace

// While on, Text measures with the same fonts, line breaks and line steps that DrawText uses, so
// measured sizes follow what is drawn. Passing false puts an empty function in its place.
void InstallTextMeasurer(bool on) {
  if (on)
    Text::SetMeasurer(MeasureText);
  else
    Text::SetMeasurer({});
}

void DrawCanvas(DrawList& list, const Canvas& canvas, int height) {
  const int width = Screen::width;
  // Draw order comes from this walk: each object's components are added in their stored order, and
  // commands added later belong above earlier ones. A Graphic that is none of the four kinds below
  // adds nothing.
  canvas.gameObject()->Walk(false, [&](const GameObject* o) {
    for (const auto& owned : o->components()) {
      Component* c = owned.get();
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        if (!g->isActiveAndEnabled()) continue;
        if (auto* im = dynamic_cast<engine::Image*>(g))
          DrawImageGraphic(list, *im, height);
        else if (auto* t = dynamic_cast<Text*>(g))
          DrawText(list, *t, height);
        else if (auto* raw = dynamic_cast<RawImage*>(g))
          DrawRawImage(list, *raw, height);
        else if (auto* sk = dynamic_cast<SkeletonGraphic*>(g))
          DrawSkeletonGraphic(list, *sk, height);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        // UI world space is screen pixels: sizes and speeds are canvas units.
        if (ps->particleCount() > 0 && !Resources::IsTemplate(o))
          DrawParticleSystem(list, *ps, glm::mat4(1), 1, vec2(0), width, height);
      } else if (auto* a = dynamic_cast<SkeletonAnimation*>(c)) {
        // Skeletons that are not UI graphics are placed by their own transform and drawn untinted,
        // without the fitting that DrawSkeletonGraphic does.
        if (!a->valid()) continue;
        ++Stats().skeletons;
        DrawSkeleton(list, a->CurrentPose(),
                     PlaneToPixels(a->transform()->localToWorldMatrix(), 1, vec2(0), height),
                     Color::white());
      }
    }
    return true;
  });
}

void DrawUI(DrawList& list, int height, bool cameraCanvasesToo) {
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
    if (cameraCanvasesToo || c->renderMode == RenderMode::ScreenSpaceOverlay)
      DrawCanvas(list, *c, height);
}

}  // namespace engine::render_detail
