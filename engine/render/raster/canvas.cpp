#include "engine/render/raster/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/raster/pixel_ops.h"
#include "engine/render/raster/span_ops.h"

namespace engine::raster {
namespace {

// Bits of Quad::aa: which edges of the unit square are anti-aliased. Inner seams of sliced and
// tiled pictures are not, so each pixel centre falls in exactly one piece and no seam shows.
constexpr unsigned kEdgeU0 = 1, kEdgeU1 = 2, kEdgeV0 = 4, kEdgeV1 = 8, kAllEdges = 15;

bool NearlyZero(float v) { return std::fabs(v) < 1e-6f; }
bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
uint32_t Cover8(float c) { return uint32_t(c * 255 + 0.5f); }
// Float to int with the range kept far from overflow (off-canvas values only need their sign).
int ToInt(float v) { return int(std::clamp(v, -1e9f, 1e9f)); }
int32_t Fixed(float v) { return int32_t(std::clamp(std::floor(v + 0.5f), -2.0e9f, 2.0e9f)); }
bool Usable(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty) && std::fabs(m.Det()) >= 1e-9f;
}

// Pixels [first, last) of row `py` whose centres map (through `inv`) into
// [u0, u1] x [v0, v1], clipped to [x0, x1).
bool RowSpan(const Affine& inv, float py, float u0, float u1, float v0, float v1, int x0, int x1,
             int& first, int& last) {
  float lo = x0, hi = x1;
  auto limit = [&](float k, float base, float t0, float t1) {
    // t0 <= base + k * x <= t1
    if (NearlyZero(k)) {
      if (base < t0 || base > t1) hi = lo - 1;
      return;
    }
    float r = 1 / k;
    float a = (t0 - base) * r, b = (t1 - base) * r;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  limit(inv.a, inv.c * py + inv.tx, u0, u1);
  limit(inv.b, inv.d * py + inv.ty, v0, v1);
  if (hi < lo) return false;
  // Pixel x is in when its centre x + 0.5 lies in [lo, hi]; callers' margins absorb rounding.
  first = std::max(x0, int(std::ceil(lo - 0.5f)));
  last = std::min(x1, int(std::floor(hi - 0.5f)) + 1);
  return first < last;
}

// A picture whose outer ring of texels is clear fades out by itself under bilinear filtering,
// so its edges need no coverage ramp.
bool BorderClear(const Image& im, const IntRect& r) {
  const uint32_t* top = im.Row(r.y) + r.x;
  const uint32_t* bottom = im.Row(r.Bottom() - 1) + r.x;
  uint32_t any = 0;
  for (int x = 0; x < r.width; ++x) any |= top[x] | bottom[x];
  for (int y = r.y; y < r.Bottom(); ++y) any |= im.Row(y)[r.x] | im.Row(y)[r.Right() - 1];
  return (any >> 24) == 0;
}

// Vertical pixel range that the transformed unit square can touch, clipped.
bool RowRange(const Affine& m, const IntRect& clip, int& y0, int& y1) {
  float ys[4] = {m.ty, m.ty + m.b, m.ty + m.d, m.ty + m.b + m.d};
  float lo = *std::min_element(ys, ys + 4), hi = *std::max_element(ys, ys + 4);
  y0 = std::max(clip.y, ToInt(std::floor(lo)) - 1);
  y1 = std::min(clip.Bottom(), ToInt(std::ceil(hi)) + 1);
  return y0 < y1;
}

// Coverage of a pixel across one slab [0, 1] of a unit coordinate t, given the pixel distance
// `span` between its two edges. Anti-aliased edges ramp over one pixel; the others use the
// half-open pixel-centre rule.
inline float SlabCover(float t, float span, bool aa0, bool aa1) {
  float c0 = aa0 ? Clamp01(t * span + 0.5f) : (t >= 0 ? 1.0f : 0.0f);
  float c1 = aa1 ? Clamp01((1 - t) * span + 0.5f) : (t < 1 ? 1.0f : 0.0f);
  return Clamp01(c0 + c1 - 1);
}

}  // namespace

struct Canvas::Quad {
  const Image* src;
  float sx0, sy0, sx1, sy1;  // source region (texel units) laid over the unit square
  IntRect clamp;             // texels bilinear may read
  Affine m;                  // unit square -> pixels
  uint32_t tint;             // premultiplied
  unsigned aa = kAllEdges;
};

Canvas::Canvas(Image& target) : target_(&target), clip_(target.Bounds()) {}

void Canvas::SetClip(const IntRect& r) { clip_ = r.Intersect(target_->Bounds()); }
void Canvas::ResetClip() { clip_ = target_->Bounds(); }

void Canvas::Clear(const Color& c) {
  uint32_t p = PackColor(c);
  for (int y = clip_.y; y < clip_.Bottom(); ++y)
    std::fill_n(target_->Row(y) + clip_.x, clip_.width, p);
}

// Shapes are judged by signed distance in the box's own pixel frame (the unit square scaled by
// the matrix's column lengths), which is exact for any turn and axis scale; coverage is the
// distance ramped over one pixel.
void Canvas::DrawShape(const Shape& s, const Affine& m) {
  float w = m.ScaleX(), h = m.ScaleY();
  if (clip_.Empty() || !Usable(m) || w <= 0 || h <= 0) return;
  float det = std::fabs(m.Det());
  uint32_t fill = PackColor(s.fill);
  float ow = std::min(std::max(0.0f, s.outlineWidth), std::min(w, h) / 2);
  bool outlined = ow > 0 && s.outline.a > 0;
  uint32_t line = outlined ? PackColor(s.outline) : 0;
  if (!fill && !line) return;
  if (!outlined && NearlyZero(m.b) && NearlyZero(m.c) &&
      (s.kind == ShapeKind::Rect || (s.kind == ShapeKind::RoundedRect && s.radius <= 0))) {
    FillAxisRect(m.tx, m.ty, m.tx + m.a, m.ty + m.d, fill);
    return;
  }

  Affine inv = m.Inverse();
  float spanU = det / h, spanV = det / w;  // pixel distance between opposite edges
  int y0, y1;
  if (!RowRange(m, clip_, y0, y1)) return;
  float hx = w / 2, hy = h / 2;
  float r = s.kind == ShapeKind::RoundedRect ? std::clamp(s.radius, 0.0f, std::min(hx, hy)) : 0;
  float bx = hx - r, by = hy - r;
  bool circle = Near(hx, hy);
  const float thin = std::min(1.0f, std::min(w, h));
  float ax2 = hx * hx, ay2 = hy * hy;

  auto distance = [&](float qx, float qy) -> float {
    float px = std::fabs(qx - hx), py = std::fabs(qy - hy);
    if (s.kind == ShapeKind::Ellipse) {
      if (circle) return std::sqrt(px * px + py * py) - hx;
      // Distance estimate |p/a|(|p/a| - 1) / |p/a^2|: exact on the edge, close within a pixel.
      float k0 = std::sqrt(px * px / ax2 + py * py / ay2);
      float k1 = std::sqrt(px * px / (ax2 * ax2) + py * py / (ay2 * ay2));
      return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(hx, hy);
    }
    float dx = px - bx, dy = py - by;
    float inside = std::min(std::max(dx, dy), 0.0f);
    if (dx <= 0 && dy <= 0) return inside - r;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + inside - r;
  };

  // Axis-aligned shapes (UI panels, most sprites before baking) fill the run of each row that
  // lies at least `margin` inside every edge in one go. The run is taken inside a copy of the
  // shape shrunk toward its centre, which for a convex shape keeps that margin from the edge.
  const bool axis = NearlyZero(m.b) && NearlyZero(m.c);
  const float margin = 0.5f + (outlined ? ow : 0) + 0.05f;
  auto InteriorRun = [&](float qy, int, float originX, int lo, int hi, int& a, int& b) {
    // originX: pixel x (continuous) where the local frame's qx is 0; qx grows with |m.a|.
    float dy = std::fabs(qy - hy), ex = -1;
    if (s.kind == ShapeKind::Ellipse) {
      float k = 1 - margin / std::min(hx, hy);
      float ay = hy * k;
      if (k > 0 && dy < ay) ex = hx * k * std::sqrt(1 - (dy / ay) * (dy / ay));
    } else {
      float straight = std::max(r, margin);
      if (dy <= hy - straight)
        ex = hx - margin;
      else if (dy <= hy - margin)
        ex = hx - straight;
    }
    if (ex <= 0) return;
    float sign = m.a < 0 ? -1.0f : 1.0f;
    float p0 = originX + sign * (hx - ex), p1 = originX + sign * (hx + ex);
    if (p0 > p1) std::swap(p0, p1);
    int f = std::max(lo, ToInt(std::ceil(p0 - 0.5f))),
        l = std::min(hi, ToInt(std::floor(p1 - 0.5f)) + 1);
    if (f < l) a = f, b = l;
  };

  for (int y = y0; y < y1; ++y) {
    float py = y + 0.5f;
    int first, last;
    const float eu = 1.5f / spanU, ev = 1.5f / spanV;
    if (!RowSpan(inv, py, -eu, 1 + eu, -ev, 1 + ev, clip_.x, clip_.Right(), first, last)) continue;
    float cx = first + 0.5f;
    float qx = (inv.a * cx + inv.c * py + inv.tx) * w, qy = (inv.b * cx + inv.d * py + inv.ty) * h;
    float dqx = inv.a * w, dqy = inv.b * h;
    uint32_t* row = target_->Row(y);
    int solid0 = last, solid1 = last;
    if (axis) InteriorRun(qy, first, first + 0.5f - qx / dqx, first, last, solid0, solid1);
    for (int x = first; x < last; ++x, qx += dqx, qy += dqy) {
      if (x == solid0) {
        // Deep inside: the fill colour, no distance needed.
        span::BlendSolid(row + x, solid1 - x, fill);
        qx += dqx * (solid1 - 1 - x);
        qy += dqy * (solid1 - 1 - x);
        x = solid1 - 1;
        continue;
      }
      float d = distance(qx, qy);
      if (d >= 0.5f) continue;
      // A shape thinner than a pixel covers no more than its thickness.
      float outer = std::min(Clamp01(0.5f - d), thin);
      uint32_t p;
      if (outlined) {
        float inner = Clamp01(0.5f - (d + ow));
        uint32_t colour =
            inner >= outer ? fill : px::Lerp(line, fill, uint32_t(inner / outer * 256));
        p = px::Mul(colour, Cover8(outer));
      } else {
        p = outer >= 1 ? fill : px::Mul(fill, Cover8(outer));
      }
      px::Blend(row[x], p);
    }
  }
}

// Overlays, backgrounds and bars: exact area coverage at the edges, solid runs inside.
void Canvas::FillAxisRect(float x0, float y0, float x1, float y1, uint32_t colour) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const int c0 = std::max(clip_.x, ToInt(std::floor(x0)));
  const int c1 = std::min(clip_.Right(), ToInt(std::ceil(x1)));
  const int r0 = std::max(clip_.y, ToInt(std::floor(y0)));
  const int r1 = std::min(clip_.Bottom(), ToInt(std::ceil(y1)));
  if (c0 >= c1 || r0 >= r1) return;
  auto cover = [](int p, float lo, float hi) {
    return Clamp01(std::min(p + 1.0f, hi) - std::max(float(p), lo));
  };
  const uint32_t left = Cover8(cover(c0, x0, x1)), right = Cover8(cover(c1 - 1, x0, x1));
  for (int y = r0; y < r1; ++y) {
    const uint32_t cy = Cover8(cover(y, y0, y1));
    if (!cy) continue;
    const uint32_t p = cy == 255 ? colour : px::Mul(colour, cy);
    uint32_t* row = target_->Row(y);
    int a = c0, b = c1;
    if (left < 255) px::Blend(row[a++], px::Mul(p, left));
    if (b > a && right < 255) px::Blend(row[--b], px::Mul(p, right));
    span::BlendSolid(row + a, b - a, p);
  }
}

void Canvas::FillRect(const Rect& r, const Color& c) {
  Shape s;
  s.fill = c;
  DrawShape(s, Affine::Rect(r.x, r.y, r.width, r.height));
}

void Canvas::DrawImage(const Image& src, const Affine& m, const Color& tint) {
  DrawImage(src, src.Bounds(), m, tint);
}

void Canvas::DrawImage(const Image& src, IntRect sr, const Affine& m, const Color& tint) {
  sr = sr.Intersect(src.Bounds());
  if (sr.Empty()) return;
  DrawQuad({&src,
            float(sr.x),
            float(sr.y),
            float(sr.Right()),
            float(sr.Bottom()),
            {sr.x, sr.y, sr.width, sr.height},
            m,
            PackColor(tint),
            kAllEdges});
}

void Canvas::DrawSliced(const Image& src, IntRect sr, const Insets& border, const Affine& m,
                        const Color& tint, float borderScale) {
  sr = sr.Intersect(src.Bounds());
  float w = m.ScaleX(), h = m.ScaleY();
  if (sr.Empty() || !Usable(m) || w <= 0 || h <= 0) return;
  // Source cuts, borders kept inside the picture.
  int bl = std::clamp(border.left, 0, sr.width), br = std::clamp(border.right, 0, sr.width - bl);
  int bt = std::clamp(border.top, 0, sr.height), bb = std::clamp(border.bottom, 0, sr.height - bt);
  float sx[4] = {float(sr.x), float(sr.x + bl), float(sr.Right() - br), float(sr.Right())};
  float sy[4] = {float(sr.y), float(sr.y + bt), float(sr.Bottom() - bb), float(sr.Bottom())};
  // Destination borders in pixels; when the box is smaller than both borders they shrink alike.
  float dl = bl * borderScale, dr = br * borderScale, dt = bt * borderScale, db = bb * borderScale;
  if (dl + dr > w) {
    float k = w / (dl + dr);
    dl *= k;
    dr *= k;
  }
  if (dt + db > h) {
    float k = h / (dt + db);
    dt *= k;
    db *= k;
  }
  float u[4] = {0, dl / w, 1 - dr / w, 1};
  float v[4] = {0, dt / h, 1 - db / h, 1};
  uint32_t t = PackColor(tint);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (u[i + 1] <= u[i] || v[j + 1] <= v[j]) continue;
      unsigned aa = (i == 0 ? kEdgeU0 : 0) | (i == 2 ? kEdgeU1 : 0) | (j == 0 ? kEdgeV0 : 0) |
                    (j == 2 ? kEdgeV1 : 0);
      Affine cell = m * Affine::Rect(u[i], v[j], u[i + 1] - u[i], v[j + 1] - v[j]);
      // Slices read across their cuts, so the stretched centre blends into its borders.
      DrawQuad({&src, sx[i], sy[j], sx[i + 1], sy[j + 1], sr, cell, t, aa});
    }
  }
}

void Canvas::DrawTiled(const Image& src, IntRect sr, const Affine& m, vec2 tile,
                       const Color& tint) {
  sr = sr.Intersect(src.Bounds());
  float w = m.ScaleX(), h = m.ScaleY();
  if (sr.Empty() || !Usable(m) || w <= 0 || h <= 0) return;
  float tw = std::max(1.0f, tile.x > 0 ? tile.x : float(sr.width));
  float th = std::max(1.0f, tile.y > 0 ? tile.y : float(sr.height));
  // Tiles beyond a sane count grow instead, so a tiny tile on a huge box cannot stall a frame.
  constexpr float kMaxTiles = 1 << 16;
  if ((w / tw) * (h / th) > kMaxTiles) {
    float k = std::sqrt((w / tw) * (h / th) / kMaxTiles);
    tw *= k;
    th *= k;
  }
  int nx = ToInt(std::ceil(w / tw - 1e-4f)), ny = ToInt(std::ceil(h / th - 1e-4f));
  uint32_t t = PackColor(tint);
  for (int j = 0; j < ny; ++j) {
    float v0 = j * th / h, v1 = std::min(1.0f, (j + 1) * th / h);
    for (int i = 0; i < nx; ++i) {
      float u0 = i * tw / w, u1 = std::min(1.0f, (i + 1) * tw / w);
      // The last tile of a row or column is cut, not squeezed.
      float fu = (u1 - u0) * w / tw, fv = (v1 - v0) * h / th;
      unsigned aa = (i == 0 ? kEdgeU0 : 0) | (i == nx - 1 ? kEdgeU1 : 0) | (j == 0 ? kEdgeV0 : 0) |
                    (j == ny - 1 ? kEdgeV1 : 0);
      DrawQuad({&src, float(sr.x), float(sr.y), sr.x + fu * sr.width, sr.y + fv * sr.height, sr,
                m * Affine::Rect(u0, v0, u1 - u0, v1 - v0), t, aa});
    }
  }
}

void Canvas::DrawQuad(const Quad& q) {
  if (clip_.Empty() || !q.tint || !Usable(q.m)) return;
  if (NearlyZero(q.m.b) && NearlyZero(q.m.c))
    DrawQuadAxis(q);
  else
    DrawQuadGeneral(q);
}

namespace {

// Row taps of a scaled axis-aligned picture: texel rows, weight toward the second, coverage.
struct RowTap {
  int i0, i1;
  uint32_t w, cov;
};

// Pixel range [p0, p0 + n) of one axis for a picture spanning e0 .. e0 + k (k < 0: flipped),
// reading source s0 .. s1 with texels c0 .. c1. Calls tap(p, floorIndex, weight, coverage).
template <class F>
void AxisWalk(float e0, float k, float s0, float s1, bool aaLow, bool aaHigh, int lim0, int lim1,
              F&& tap) {
  float lo = std::min(e0, e0 + k), hi = std::max(e0, e0 + k);
  // The edge flags belong to t = 0 and t = 1; a flip swaps the sides they sit on.
  bool aaMin = k >= 0 ? aaLow : aaHigh, aaMax = k >= 0 ? aaHigh : aaLow;
  int p0 = std::max(lim0, ToInt(std::floor(lo))), p1 = std::min(lim1, ToInt(std::ceil(hi)));
  for (int p = p0; p < p1; ++p) {
    float left = aaMin ? Clamp01(p + 1 - lo) : (p + 0.5f >= lo ? 1.0f : 0.0f);
    float right = aaMax ? Clamp01(hi - p) : (p + 0.5f < hi ? 1.0f : 0.0f);
    uint32_t cov = Cover8(Clamp01(left + right - 1));
    if (!cov) continue;
    float f = s0 + (p + 0.5f - e0) / k * (s1 - s0) - 0.5f;
    float fl = std::floor(f);
    tap(p, ToInt(fl), std::min(255u, uint32_t((f - fl) * 256)), cov);
  }
}

thread_local std::vector<span::ColTap> t_cols;
#if TIDY_RASTER_SSE2
struct Weights {
  __m128i v;
};
thread_local std::vector<Weights> t_colWeights;
#endif
thread_local std::vector<RowTap> t_rows;
thread_local std::vector<uint32_t> t_rowBuf;

}  // namespace

void Canvas::DrawQuadAxis(const Quad& q) {
  const Image& src = *q.src;
  const uint32_t tint = q.tint;
  const float sw = q.sx1 - q.sx0, sh = q.sy1 - q.sy0;
  const bool whole = q.sx0 == std::floor(q.sx0) && q.sy0 == std::floor(q.sy0) &&
                     sw == std::floor(sw) && sh == std::floor(sh);
  const float left = std::min(q.m.tx, q.m.tx + q.m.a), top = std::min(q.m.ty, q.m.ty + q.m.d);
  // Pieces of a sliced or tiled picture snap only when already on whole pixels, so they stay
  // flush with their stretched neighbours.
  const bool snap =
      q.aa == kAllEdges || (Near(left, std::round(left)) && Near(top, std::round(top)));
  if (whole && snap && Near(std::fabs(q.m.a), sw) && Near(std::fabs(q.m.d), sh)) {
    // Unscaled: whole pixels, texel for pixel (flips walk the source backward).
    const int w = int(sw), h = int(sh);
    const int dx = ToInt(std::round(left)), dy = ToInt(std::round(top));
    const IntRect to = IntRect{dx, dy, w, h}.Intersect(clip_);
    if (to.Empty()) return;
    const bool flipX = q.m.a < 0, flipY = q.m.d < 0;
    const int sx = int(q.sx0), sy = int(q.sy0), n = to.width, rx = to.x - dx;
    for (int y = to.y; y < to.Bottom(); ++y) {
      const int ry = y - dy;
      const uint32_t* s = src.Row(sy + (flipY ? h - 1 - ry : ry)) + sx;
      uint32_t* d = target_->Row(y) + to.x;
      if (!flipX) {
        span::BlendRow(d, s + rx, n, tint);
      } else {
        s += w - 1 - rx;
        for (int i = 0; i < n; ++i)
          if (s[-i]) px::Blend(d[i], span::Shade(s[-i], tint, 255));
      }
    }
    return;
  }

  // Scaled: per-column taps once, then per row a vertically blended source row and one pass.
  const int c0 = q.clamp.x, c1 = q.clamp.Right() - 1;
  const int r0 = q.clamp.y, r1 = q.clamp.Bottom() - 1;
  std::vector<span::ColTap>& cols = t_cols;
  std::vector<RowTap>& rows = t_rows;
  cols.clear();
  rows.clear();
  int px0 = 0, py0 = 0;
  int minI = 1 << 30, maxI = -(1 << 30);
  AxisWalk(q.m.tx, q.m.a, q.sx0, q.sx1, q.aa & kEdgeU0, q.aa & kEdgeU1, clip_.x, clip_.Right(),
           [&](int p, int i, uint32_t w, uint32_t cov) {
             if (cols.empty()) px0 = p;
             // Every tap reads texels i and i + 1 of the row buffer, which repeats the edge
             // texel once on each side: clamping is then free.
             i = std::clamp(i, c0 - 1, c1);
             minI = std::min(minI, i);
             maxI = std::max(maxI, i);
             cols.push_back({i, w, cov});
           });
  if (cols.empty()) return;
  AxisWalk(q.m.ty, q.m.d, q.sy0, q.sy1, q.aa & kEdgeV0, q.aa & kEdgeV1, clip_.y, clip_.Bottom(),
           [&](int p, int i, uint32_t w, uint32_t cov) {
             if (rows.empty()) py0 = p;
             int a = std::clamp(i, r0, r1), b = std::clamp(i + 1, r0, r1);
             rows.push_back({a, b, a == b ? 0 : w, cov});
           });
  for (auto& c : cols) c.i -= minI;
  const void* weights = nullptr;
#if TIDY_RASTER_SSE2
  t_colWeights.clear();
  for (auto& c : cols) t_colWeights.push_back({span::PairWeights(c.w)});
  weights = t_colWeights.data();
#endif
  const int bufLen = maxI - minI + 2;
  std::vector<uint32_t>& buf = t_rowBuf;
  buf.resize(size_t(bufLen));
  // Source columns minI .. maxI + 1; those outside c0 .. c1 repeat the edge texel.
  const int inner0 = std::max(minI, c0), inner1 = std::min(maxI + 1, c1);
  const int n = int(cols.size());
  for (size_t j = 0; j < rows.size(); ++j) {
    const RowTap& ry = rows[j];
    const uint32_t* a = src.Row(ry.i0);
    const uint32_t* b = src.Row(ry.i1);
    const uint32_t* row;
    if (ry.w == 0 && inner0 == minI && inner1 == maxI + 1) {
      row = a + minI;
    } else {
      uint32_t* o = buf.data();
      if (ry.w == 0)
        std::copy(a + inner0, a + inner1 + 1, o + (inner0 - minI));
      else
        span::LerpRows(o + (inner0 - minI), a + inner0, b + inner0, inner1 - inner0 + 1, ry.w);
      for (int k = minI; k < inner0; ++k) o[k - minI] = o[inner0 - minI];
      for (int k = inner1 + 1; k <= maxI + 1; ++k) o[k - minI] = o[inner1 - minI];
      row = o;
    }
    // A ragged row folds its coverage into the tint.
    const uint32_t t = ry.cov == 255 ? tint : px::Mul(tint, ry.cov);
    span::BlendTaps(target_->Row(py0 + int(j)) + px0, row, cols.data(), weights, n, t);
  }
}

void Canvas::DrawQuadGeneral(const Quad& q) {
  const Image& src = *q.src;
  const uint32_t tint = q.tint;
  const Affine inv = q.m.Inverse();
  const float det = std::fabs(q.m.Det());
  const float spanU = det / q.m.ScaleY(), spanV = det / q.m.ScaleX();
  int y0, y1;
  if (!RowRange(q.m, clip_, y0, y1)) return;
  const bool aaU0 = q.aa & kEdgeU0, aaU1 = q.aa & kEdgeU1;
  const bool aaV0 = q.aa & kEdgeV0, aaV1 = q.aa & kEdgeV1;
  const float su = q.sx1 - q.sx0, sv = q.sy1 - q.sy0;
  const int cx0 = q.clamp.x, cx1 = q.clamp.Right() - 1, cy0 = q.clamp.y, cy1 = q.clamp.Bottom() - 1;
  const uint32_t* base = src.Row(0);
  const int stride = src.Stride();
  // Texel coordinates (16.16 fixed point) step linearly along a row.
  // A pixel step of thousands of texels is a degenerate squash: nothing sensible to draw.
  if (std::fabs(inv.a * su) > 4096 || std::fabs(inv.b * sv) > 4096) return;
  const int32_t dfx = Fixed(inv.a * su * 65536), dfy = Fixed(inv.b * sv * 65536);

  // Which pixels are touched, and which of them are fully covered. A picture with a clear
  // border is drawn only where its sample lands between texel centres (everything else samples
  // clear texels) and needs no coverage. Otherwise pixels up to half a pixel outside an edge
  // are touched and those half a pixel inside every edge are full.
  const bool clear = q.aa == kAllEdges && BorderClear(src, q.clamp);
  float out[4], in[4];
  if (clear) {
    const float e = 1e-4f;
    out[0] = in[0] = (cx0 + 0.5f - q.sx0) / su + e;
    out[1] = in[1] = (cx1 + 0.5f - q.sx0) / su - e;
    out[2] = in[2] = (cy0 + 0.5f - q.sy0) / sv + e;
    out[3] = in[3] = (cy1 + 0.5f - q.sy0) / sv - e;
  } else {
    const float ou = 0.5f / spanU + 1e-3f, ov = 0.5f / spanV + 1e-3f;
    out[0] = -ou, out[1] = 1 + ou, out[2] = -ov, out[3] = 1 + ov;
    in[0] = ou, in[1] = 1 - ou, in[2] = ov, in[3] = 1 - ov;
  }
#if TIDY_RASTER_SSE2
  const __m128i tint16 = span::Tint16(tint);
  const bool tinted = tint != span::kNoTint;
  const __m128i lowX = _mm_set1_epi32(cx0), highX = _mm_set1_epi32(cx1 - 1);
  const __m128i lowY = _mm_set1_epi32(cy0), highY = _mm_set1_epi32(cy1 - 1);
  const __m128i stepX = _mm_set1_epi32(4 * dfx), stepY = _mm_set1_epi32(4 * dfy);
#endif
  for (int y = y0; y < y1; ++y) {
    const float py = y + 0.5f;
    int first, last;
    if (!RowSpan(inv, py, out[0], out[1], out[2], out[3], clip_.x, clip_.Right(), first, last))
      continue;
    int full0 = last, full1 = last;
    if (clear) {
      // Pixels past the span sample clear texels, so the run may round up to whole groups.
      full0 = first;
      full1 = last = std::min(clip_.Right(), first + (last - first + 3) / 4 * 4);
    } else if (!RowSpan(inv, py, in[0], in[1], in[2], in[3], first, last, full0, full1)) {
      full0 = full1 = last;
    }
    const float cx = first + 0.5f;
    const float u0 = inv.a * cx + inv.c * py + inv.tx, v0 = inv.b * cx + inv.d * py + inv.ty;
    const int32_t fx0 = Fixed((q.sx0 + u0 * su - 0.5f) * 65536);
    const int32_t fy0 = Fixed((q.sy0 + v0 * sv - 0.5f) * 65536);
    uint32_t* row = target_->Row(y);
    auto scalar = [&](int x, bool full) {
      const int k = x - first;
      float cov = 1;
      if (!full) {
        const float u = u0 + inv.a * k, v = v0 + inv.b * k;
        cov = SlabCover(u, spanU, aaU0, aaU1) * SlabCover(v, spanV, aaV0, aaV1);
        if (cov <= 0) return;
      }
      const int32_t fx = fx0 + dfx * k, fy = fy0 + dfy * k;
      const int ix = fx >> 16, iy = fy >> 16;
      const int xa = std::clamp(ix, cx0, cx1), xb = std::clamp(ix + 1, cx0, cx1);
      const uint32_t* ra = base + size_t(std::clamp(iy, cy0, cy1)) * stride;
      const uint32_t* rb = base + size_t(std::clamp(iy + 1, cy0, cy1)) * stride;
      const uint32_t p =
          span::Bilinear7(ra[xa], ra[xb], rb[xa], rb[xb], span::Frac7(fx), span::Frac7(fy));
      if (p) px::Blend(row[x], span::Shade(p, tint, Cover8(cov)));
    };
    int x = first;
    for (; x < std::min(full0, last); ++x) scalar(x, false);
#if TIDY_RASTER_SSE2
    // Four pixels a step: coordinates, bounds and weights in vectors, texel fetches scalar.
    // A group whose 2x2 blocks reach past the clamp rect goes through the scalar form.
    if (clear && x + 8 <= full1) {
      const int k = x - first;
      int32_t fx = fx0 + dfx * k, fy = fy0 + dfy * k;
      span::TurnedRunWide({row, full1, base, stride, dfx, dfy, cx0, cx1, cy0, cy1, tint}, x, fx,
                          fy);
    }
    if (x + 4 <= full1) {
      const int k = x - first;
      __m128i fxv = _mm_set_epi32(fx0 + dfx * (k + 3), fx0 + dfx * (k + 2), fx0 + dfx * (k + 1),
                                  fx0 + dfx * k);
      __m128i fyv = _mm_set_epi32(fy0 + dfy * (k + 3), fy0 + dfy * (k + 2), fy0 + dfy * (k + 1),
                                  fy0 + dfy * k);
      for (; x + 4 <= full1;
           x += 4, fxv = _mm_add_epi32(fxv, stepX), fyv = _mm_add_epi32(fyv, stepY)) {
        __m128i ix = _mm_srai_epi32(fxv, 16), iy = _mm_srai_epi32(fyv, 16);
        const __m128i bad =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(ix, lowX), _mm_cmpgt_epi32(ix, highX)),
                         _mm_or_si128(_mm_cmplt_epi32(iy, lowY), _mm_cmpgt_epi32(iy, highY)));
        const bool anyBad = _mm_movemask_epi8(bad) != 0;
        if (anyBad && !clear) {
          for (int i = 0; i < 4; ++i) scalar(x + i, true);
          continue;
        }
        if (anyBad) {
          // Lanes off a clear-bordered picture would sample clear texels: read a safe block,
          // drop the result.
          ix = _mm_or_si128(_mm_and_si128(bad, lowX), _mm_andnot_si128(bad, ix));
          iy = _mm_or_si128(_mm_and_si128(bad, lowY), _mm_andnot_si128(bad, iy));
        }
        alignas(16) int32_t xs[4], ys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xs), ix);
        _mm_store_si128(reinterpret_cast<__m128i*>(ys), iy);
        __m128i wl, wr;
        span::Weights7(fxv, fyv, wl, wr);
        __m128i sum[4];
        sum[0] = span::Sums7(base + size_t(ys[0]) * stride + xs[0], stride,
                             _mm_shuffle_epi32(wl, 0x00), _mm_shuffle_epi32(wr, 0x00));
        sum[1] = span::Sums7(base + size_t(ys[1]) * stride + xs[1], stride,
                             _mm_shuffle_epi32(wl, 0x55), _mm_shuffle_epi32(wr, 0x55));
        sum[2] = span::Sums7(base + size_t(ys[2]) * stride + xs[2], stride,
                             _mm_shuffle_epi32(wl, 0xAA), _mm_shuffle_epi32(wr, 0xAA));
        sum[3] = span::Sums7(base + size_t(ys[3]) * stride + xs[3], stride,
                             _mm_shuffle_epi32(wl, 0xFF), _mm_shuffle_epi32(wr, 0xFF));
        __m128i s = span::PackSums(sum);
        if (anyBad) s = _mm_andnot_si128(bad, s);
        if (tinted) s = span::Tint4(s, tint16);
        __m128i* d = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(d, span::Over4(s, _mm_loadu_si128(d)));
      }
    }
#endif
    for (; x < full1; ++x) scalar(x, true);
    for (; x < last; ++x) scalar(x, false);
  }
}

Image RenderShape(const Shape& shape, int width, int height) {
  const bool plainBox = (shape.kind == ShapeKind::Rect ||
                         (shape.kind == ShapeKind::RoundedRect && shape.radius <= 0)) &&
                        !(shape.outlineWidth > 0 && shape.outline.a > 0);
  if (plainBox && width > 0 && height > 1) {
    // Whole pixels of a box without corners or outline: every row is the middle one.
    Image row(width, 1);
    Canvas(row).DrawShape(shape, Affine::Rect(0, -float(height / 2), float(width), float(height)));
    return Image::RowsAlike(row, height);
  }
  Image out(width, height);
  Canvas(out).DrawShape(shape, Affine::Rect(0, 0, float(width), float(height)));
  return out;
}

}  // namespace engine::raster
