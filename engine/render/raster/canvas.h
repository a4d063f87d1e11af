// Canvas: draws into an Image with anti-aliased edges, premultiplied source-over blending and a
// clip rect. Every draw takes an Affine from the local unit square to pixels (y down), so one
// matrix places, scales, turns and flips a shape or picture. Sizes that must not stretch (corner
// radius, outline width, 9-slice borders, tile size) are in pixels of the drawn box, whose sides
// are the matrix's column lengths.
//
//   Canvas(image)                          draws into image (kept by reference)
//   SetClip(rect) / ResetClip() / Clip()   limit drawing to a pixel rect (always inside the image)
//   Clear(colour)                          replace every pixel in the clip
//   DrawShape(shape, m)                    rect / rounded rect / ellipse: fill, outline, AA edges
//   FillRect(rect, colour)                 axis-aligned filled rect in pixels (fractional edges AA)
//   DrawImage(src, m, tint)                a picture through m, bilinear, tint multiplies rgba
//   DrawImage(src, srcRect, m, tint)       a sub-rect of a picture
//   DrawSliced(src, srcRect, border, m, tint, borderScale)  9-slice: borders keep their size
//   DrawTiled(src, srcRect, m, tileSize, tint)              the picture repeated over the box
//   RenderShape(shape, w, h)               a shape alone as a w x h picture (for sprites; a plain
//                                          box keeps one row for all, Image::RowsAlike)
//
// Unscaled axis-aligned pictures land on whole pixels (crisp and the fastest path); scaled
// axis-aligned ones get per-column tables; anything turned or sheared takes the general path.
// Bilinear shrinking past 2x aliases: make pictures near the size they are shown at. Shapes
// are judged per pixel near their edges; axis-aligned ones fill their insides in runs, turned
// ones judge every pixel (bake big turned shapes with RenderShape).
// A picture must not be drawn into itself.
#pragma once
#include "engine/render/raster/affine.h"
#include "engine/render/raster/image.h"

namespace engine::raster {

enum class ShapeKind { Rect, RoundedRect, Ellipse };

struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  Color fill = Color::white();
  Color outline = Color::clear();
  float outlineWidth = 0;  // pixels, drawn inside the edge
  float radius = 0;        // pixels, rounded rect corners (clamped to half the short side)
};

struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas {
 public:
  explicit Canvas(Image& target);

  Image& Target() { return *target_; }
  void SetClip(const IntRect& r);
  void ResetClip();
  IntRect Clip() const { return clip_; }

  void Clear(const Color& c);
  void DrawShape(const Shape& shape, const Affine& m);
  void FillRect(const Rect& r, const Color& c);
  void DrawImage(const Image& src, const Affine& m, const Color& tint = Color::white());
  void DrawImage(const Image& src, IntRect srcRect, const Affine& m,
                 const Color& tint = Color::white());
  void DrawSliced(const Image& src, IntRect srcRect, const Insets& border, const Affine& m,
                  const Color& tint = Color::white(), float borderScale = 1);
  void DrawTiled(const Image& src, IntRect srcRect, const Affine& m, vec2 tileSize,
                 const Color& tint = Color::white());

 private:
  struct Quad;
  void DrawQuad(const Quad& q);
  void DrawQuadAxis(const Quad& q);
  void DrawQuadGeneral(const Quad& q);
  void FillAxisRect(float x0, float y0, float x1, float y1, uint32_t colour);

  Image* target_;
  IntRect clip_;
};

Image RenderShape(const Shape& shape, int width, int height);

}  // namespace engine::raster
