// Pixel tests of the software rasteriser: shapes, pictures, slicing, tiling, text, emoji, files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "engine/core/log.h"
#include "engine/render/raster/canvas.h"
#include "engine/render/raster/emoji.h"
#include "engine/render/raster/font.h"
#include "engine/render/raster/png.h"
#include "engine/render/raster/texture_cache.h"

namespace engine::raster {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kWhite(1, 1, 1, 1);

// The largest difference over the four channels, so a tolerance bounds each channel by itself and
// errors in several do not add up.
float Diff(const Color& a, const Color& b) {
  return std::max(
      {std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
}

// Largest channel difference of two premultiplied pixels, 0..1.
float ByteDiff(uint32_t a, uint32_t b) {
  int worst = 0;
  // Takes the packed pixel apart eight bits at a time, so the channel order does not matter. If
  // one byte is 255 in a and 253 in b and the rest agree, worst is 2 and the result is 2/255,
  // about 0.008.
  for (int sh = 0; sh < 32; sh += 8)
    worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
  return worst / 255.0f;
}

::testing::AssertionResult Close(const Color& a, const Color& e, float tol) {
  // The bound is inclusive, so a tolerance of 0 asks for equal colours. On failure the message
  // carries both colours, which AxisAndTurnedPathsAgree also uses on its own.
  if (Diff(a, e) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") want (" << e.r << ", "
         << e.g << ", " << e.b << ", " << e.a << ")";
}
// A macro rather than a function, so that a failure is reported at the caller's line and the
// caller can stream more context after it.
#define EXPECT_COLOR(actual, expected, tol) EXPECT_TRUE(Close((actual), (expected), (tol)))

// A 4x4 picture whose quadrants are red (top left), green (top right), blue (bottom left) and
// white (bottom right): where each lands shows how a draw placed, turned or flipped it.
Image Quadrants() {
  Image im(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      im.WritePixel(x, y, y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite));
  return im;
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture is on and emptied before each test, so the tests can count errors from zero.
    // TearDown puts echo back on and capture off for whatever runs next in the process.
    Log::SetCapture(true);
    Log::ClearCaptured();
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    Log::SetCapture(false);
  }
};

TEST_F(RasterTest, FilledRectLandsOnItsPixelsWithPartialEdges) {
  Image im(12, 10);
  Canvas c(im);
  // The rect is x, y, width, height: it covers columns 2 to 5 and rows 3 to 7. Whole-pixel edges
  // must give exact colours, hence the tolerance of 0.
  c.FillRect({2, 3, 4, 5}, kRed);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
      EXPECT_COLOR(im.ReadPixel(x, y), in ? kRed : Color::clear(), 0.0f) << x << "," << y;
    }
  // Half-pixel edges cover half of their pixels.
  Image half(12, 4);
  // Spans x from 2.5 to 5.5, so pixels 2 and 5 are half covered and 3 and 4 fully.
  Canvas(half).FillRect({2.5f, 0, 3, 4}, kRed);
  EXPECT_NEAR(half.ReadPixel(2, 1).a, 0.5f, 0.02f);
  EXPECT_NEAR(half.ReadPixel(3, 1).a, 1.0f, 0.0f);
  EXPECT_NEAR(half.ReadPixel(4, 1).a, 1.0f, 0.0f);
  EXPECT_NEAR(half.ReadPixel(5, 1).a, 0.5f, 0.02f);
  EXPECT_EQ(half.ReadPixel(6, 1).a, 0.0f);
  // A sliver inside one pixel covers its share, turned or not.
  Image thin(8, 8);
  // Both edges, 3.25 and 3.5, fall in pixel 3, so its coverage is the distance between them, 0.25,
  // and not what either edge alone would give.
  Canvas(thin).FillRect({3.25f, 0, 0.25f, 8}, kRed);
  EXPECT_NEAR(thin.ReadPixel(3, 4).a, 0.25f, 0.02f);
  EXPECT_EQ(thin.ReadPixel(4, 4).a, 0.0f);
  Image turned(8, 8);
  // Place takes centre, size and angle. The sliver spans 3.875 to 4.125, so its quarter pixel is
  // shared by columns 3 and 4 and only their sum is checked. The tiny angle makes it a turned
  // shape.
  Canvas(turned).DrawShape({ShapeKind::Rect, kRed}, Affine::Place({4, 4}, {0.25f, 8}, 1e-4f));
  EXPECT_NEAR(turned.ReadPixel(3, 4).a + turned.ReadPixel(4, 4).a, 0.25f, 0.05f);
}

TEST_F(RasterTest, ClipRectLimitsEveryDraw) {
  Image im(10, 10);
  Canvas c(im);
  // Set before the three draws, each of which would otherwise cover the whole canvas. Clear has to
  // respect it too.
  c.SetClip({3, 4, 2, 3});
  c.FillRect({0, 0, 10, 10}, kGreen);
  c.DrawImage(Quadrants(), Affine::Rect(0, 0, 10, 10));
  c.Clear(kBlue);
  // Any pixel leaking from any of the three draws would make these bounds larger than the clip.
  EXPECT_EQ(im.OpaqueBounds(), (IntRect{3, 4, 2, 3}));
  // A clip larger than the picture is cut down to it, so drawing code can rely on the clip to stay
  // inside the pixels.
  c.SetClip({-5, -5, 100, 100});
  EXPECT_EQ(c.Clip(), im.Bounds());
}

// Colours are straight, not premultiplied. For half over half, alpha is 0.5 + 0.5 * 0.5 = 0.75;
// red keeps 0.25 and blue 0.5 of it, and dividing by 0.75 gives 1/3 and 2/3.
struct BlendCase {
  const char* name;
  Color first, second, expected;
};

TEST_F(RasterTest, BlendingIsSourceOverInDrawOrder) {
  const BlendCase cases[] = {
      {"half blue over red", kRed, Color(0, 0, 1, 0.5f), Color(0.5f, 0, 0.5f, 1)},
      {"red over half blue", Color(0, 0, 1, 0.5f), kRed, kRed},
      {"half over half", Color(1, 0, 0, 0.5f), Color(0, 0, 1, 0.5f),
       Color(1 / 3.0f, 0, 2 / 3.0f, 0.75f)},
      {"clear changes nothing", kGreen, Color::clear(), kGreen},
  };
  for (const BlendCase& k : cases) {
    Image im(4, 4);
    Canvas c(im);
    c.FillRect({0, 0, 4, 4}, k.first);
    c.FillRect({0, 0, 4, 4}, k.second);
    // The tolerance is just under 4 steps of 255, room for rounding in the stored bytes and in the
    // division by alpha.
    EXPECT_COLOR(im.ReadPixel(1, 1), k.expected, 0.015f) << k.name;
  }
}

TEST_F(RasterTest, RotatedRoundedRectKeepsItsShape) {
  // A 40 x 20 rounded rect turned a quarter about the canvas centre stands 20 wide, 40 tall.
  Image im(64, 64);
  Canvas c(im);
  // The fields are kind, fill, outline colour, outline width and corner radius; with a width of 0
  // the outline is not drawn.
  Shape s{ShapeKind::RoundedRect, kBlue, Color::clear(), 0, 8};
  c.DrawShape(s, Affine::Place({32, 32}, {40, 20}, kPi / 2));
  EXPECT_COLOR(im.ReadPixel(32, 32), kBlue, 0.0f);
  // Both probes lie 18 pixels from the centre. Upwards that is within the turned half-length of
  // 20; sideways, in the next line, it is past the half-width of 10.
  EXPECT_COLOR(im.ReadPixel(32, 14), kBlue, 0.0f);  // inside the long side
  EXPECT_EQ(im.ReadPixel(14, 32).a, 0.0f);          // beyond the short side
  IntRect b = im.OpaqueBounds();
  EXPECT_NEAR(b.width, 20, 1);
  EXPECT_NEAR(b.height, 40, 1);
  // Rounded: the box corner is clear, the edge middle solid, and the rim partly covered.
  EXPECT_EQ(im.ReadPixel(b.x, b.y).a, 0.0f);
  EXPECT_EQ(im.ReadPixel(b.x + b.width / 2, b.y).a > 0.4f, true);
  // Counts pixels that are neither clear nor solid. Hard, unsmoothed corners would leave hardly
  // any.
  int partial = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      partial += im.ReadPixel(x, y).a > 0.05f && im.ReadPixel(x, y).a < 0.95f;
  EXPECT_GT(partial, 20);
  // Turned by 45 degrees, the shape's own axes stay solid out to near their ends.
  Image d(64, 64);
  Canvas(d).DrawShape(s, Affine::Place({32, 32}, {40, 20}, kPi / 4));
  // 12 across and 12 down is about 17 pixels along the diagonal: inside the half-length of 20 on
  // the long axis, but outside the half-width of 10 on the short one, which the next line probes.
  EXPECT_COLOR(d.ReadPixel(32 + 12, 32 + 12), kBlue, 0.0f);
  EXPECT_EQ(d.ReadPixel(32 + 12, 32 - 12).a, 0.0f);
}

TEST_F(RasterTest, AxisAlignedShapesMatchTheirTurnedSelves) {
  // Axis-aligned shapes fill their insides in runs; a hair's turn judges every pixel. Both must
  // agree, flipped or not, or panels would shimmer as they start to turn.
  const Shape shapes[] = {{ShapeKind::RoundedRect, Color(0.9f, 0.5f, 0.3f, 0.9f), kBlue, 0, 12},
                          {ShapeKind::RoundedRect, Color(0.9f, 0.5f, 0.3f, 0.9f), kBlue, 3, 30},
                          {ShapeKind::Ellipse, Color(0.2f, 0.8f, 0.5f, 1), kRed, 0, 0},
                          {ShapeKind::Ellipse, Color(0.2f, 0.8f, 0.5f, 1), kRed, 4, 0},
                          {ShapeKind::Rect, kGreen, kRed, 2, 0}};
  for (const Shape& s : shapes)
    for (float flip : {1.0f, -1.0f}) {
      Image a(120, 90), b(120, 90);
      // The fractional centre and size put edges inside pixels, where coverage matters: the left
      // edge is at 60.3 - 48.7 = 11.6. A negative width mirrors the shape.
      Canvas(a).DrawShape(s, Affine::Place({60.3f, 45.7f}, {flip * 97.4f, 61.2f}, 0));
      // Over this shape's size an angle of 1e-6 moves an edge by less than a thousandth of a
      // pixel, so a visible difference can only come from the way the pixels were worked out.
      Canvas(b).DrawShape(s, Affine::Place({60.3f, 45.7f}, {flip * 97.4f, 61.2f}, 1e-6f));
      float worst = 0;
      for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) worst = std::max(worst, ByteDiff(a.At(x, y), b.At(x, y)));
      EXPECT_LE(worst, 2 / 255.0f)
          << "kind " << int(s.kind) << " outline " << s.outlineWidth << " flip " << flip;
    }
}

TEST_F(RasterTest, OutlineSitsInsideTheEdgeOverTheFill) {
  Image im(40, 40);
  // The 4 pixel outline is taken from inside the 40 pixel box. Row 1 has its centre 1.5 pixels
  // from the top and is outline; row 6, at 6.5, is fill.
  Shape s{ShapeKind::Ellipse, kWhite, kRed, 4, 0};
  Canvas(im).DrawShape(s, Affine::Rect(0, 0, 40, 40));
  EXPECT_COLOR(im.ReadPixel(20, 20), kWhite, 0.0f);
  EXPECT_COLOR(im.ReadPixel(20, 1), kRed, 0.01f);    // within 4 px of the top
  EXPECT_COLOR(im.ReadPixel(20, 6), kWhite, 0.01f);  // past the outline
  EXPECT_EQ(im.ReadPixel(1, 1).a, 0.0f);             // outside the ellipse
}

TEST_F(RasterTest, PlainBoxesKeepOneRowForAll) {
  // A box without corners or outline is the same on every row: a wall as tall as the house
  // must cost one row, and be exactly the picture drawing it whole would give.
  const Color clearLine(1, 0, 0, 0);
  // The last two look as if they had corners or an outline, but a radius of 0 and a fully clear
  // outline draw nothing that differs between rows, so they must be treated as plain.
  const Shape plain[] = {{ShapeKind::Rect, Color(0.55f, 0.75f, 0.4f, 1), {}, 0, 0},
                         {ShapeKind::Rect, Color(1, 1, 1, 0.5f), {}, 0, 0},
                         {ShapeKind::RoundedRect, kBlue, {}, 0, 0},
                         {ShapeKind::Rect, kGreen, clearLine, 3, 0}};
  // Each of these has one thing that makes rows differ: a visible outline, a corner radius, or the
  // ellipse itself.
  const Shape shaped[] = {{ShapeKind::Rect, kGreen, kRed, 2, 0},
                          {ShapeKind::RoundedRect, kBlue, {}, 0, 3},
                          {ShapeKind::Ellipse, kRed, {}, 0, 0}};
  // Heights of 1 have no second row to share; 33 x 200 is the tall wall.
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 1}, {1, 9}, {33, 200}};
  for (const auto& [w, h] : sizes) {
    // The reference picture, drawn in full on a canvas with the same box.
    auto whole = [&](const Shape& s) {
      Image im(w, h);
      Canvas(im).DrawShape(s, Affine::Rect(0, 0, float(w), float(h)));
      return im;
    };
    for (const Shape& s : plain) {
      const Image made = RenderShape(s, w, h);
      EXPECT_EQ(made, whole(s)) << w << "x" << h << " fill alpha " << s.fill.a;
      EXPECT_EQ(made.RowsShared(), h > 1) << w << "x" << h;
      if (h > 1) {
        // One row at four bytes a pixel: the 33 x 200 box takes 132 bytes instead of 26400.
        EXPECT_EQ(made.Bytes(), size_t(w) * 4) << w << "x" << h;
      }
    }
    for (const Shape& s : shaped) {
      const Image made = RenderShape(s, w, h);
      EXPECT_EQ(made, whole(s)) << w << "x" << h << " kind " << int(s.kind);
      // Holds even at 1 x 1 and other small sizes, where the rows might happen to come out equal.
      EXPECT_FALSE(made.RowsShared());
    }
  }
}

TEST_F(RasterTest, OneRowPicturesDrawLikeTheirWholeSelves) {
  // Every path reads a shared row as it reads any row: unscaled, scaled, turned, flipped,
  // sliced and tiled. The row varies along its length, so a wrong step between rows shows.
  Image row(24, 1);
  for (int x = 0; x < 24; ++x)
    row.WritePixel(x, 0, Color(x / 23.0f, 1 - x / 23.0f, (x % 5) / 4.0f, 0.6f + (x % 3) * 0.2f));
  // Reads as 24 x 40 pixels but stores just the one row.
  const Image shared = Image::RowsAlike(row, 40);
  ASSERT_TRUE(shared.RowsShared());
  // The copy writes all 40 rows out, giving a picture with the same pixels and ordinary storage to
  // compare against. Equality looks at pixels, not at how they are stored.
  Image full(24, 40);
  shared.CopyInto(full, 0, 0);
  ASSERT_FALSE(full.RowsShared());
  EXPECT_EQ(full, shared);
  EXPECT_EQ(full.At(5, 39), row.At(5, 0));

  const Color tint(1, 0.8f, 0.6f, 0.9f);
  // The flipped box starts at its far corner with negative sizes, so it covers the same pixels as
  // the unscaled one: 27 - 24 = 3 and 42 - 40 = 2.
  const std::pair<const char*, Affine> draws[] = {
      {"unscaled", Affine::Rect(3, 2, 24, 40)},
      {"flipped", Affine::Rect(27, 42, -24, -40)},
      {"stretched", Affine::Rect(1.3f, 0.6f, 31.7f, 57.2f)},
      {"turned", Affine::Place({16, 30}, {22, 38}, 0.7f)},
  };
  for (const auto& [name, m] : draws) {
    // The plain draws go onto white so that blending with the row's varying alpha is compared as
    // well; the sliced and tiled ones go onto clear canvases.
    Image a(40, 64, kWhite), b(40, 64, kWhite);
    Canvas(a).DrawImage(shared, m, tint);
    Canvas(b).DrawImage(full, m, tint);
    EXPECT_EQ(a, b) << name;
    Image c(40, 64), d(40, 64);
    Canvas(c).DrawSliced(shared, shared.Bounds(), {4, 5, 4, 5}, m, tint);
    Canvas(d).DrawSliced(full, full.Bounds(), {4, 5, 4, 5}, m, tint);
    EXPECT_EQ(c, d) << name << " sliced";
    Image e(40, 64), f(40, 64);
    // The source is a part that starts away from the corner, and the tile size is fractional, so
    // tile edges fall between pixels and offsets into the shared row are tested too.
    Canvas(e).DrawTiled(shared, {2, 3, 9, 11}, m, {9.5f, 11.5f}, tint);
    Canvas(f).DrawTiled(full, {2, 3, 9, 11}, m, {9.5f, 11.5f}, tint);
    EXPECT_EQ(e, f) << name << " tiled";
  }
  // Shrinks the width and grows the height, so both directions of resizing read the shared row.
  EXPECT_EQ(shared.Resized(13, 70), full.Resized(13, 70));
  EXPECT_EQ(shared.ToStraightRgba(), full.ToStraightRgba());

  // Writing to a copy gives the copy all its rows and leaves the shared picture alone.
  Image copy = shared;
  // The write must first give the copy its own 40 rows. Written into the shared row instead, the
  // red would appear on every row of both pictures, which the checks on (4, 21) and on shared rule
  // out.
  copy.WritePixel(4, 20, kRed);
  EXPECT_FALSE(copy.RowsShared());
  EXPECT_EQ(copy.At(4, 20), PackColor(kRed));
  EXPECT_EQ(copy.At(4, 21), row.At(4, 0));
  EXPECT_EQ(shared.At(4, 20), row.At(4, 0));
  EXPECT_NE(copy, shared);
}

struct QuadCase {
  const char* name;
  Affine m;
  // Pixels and the quadrant colour expected there.
  std::vector<std::pair<std::pair<int, int>, Color>> expect;
};

TEST_F(RasterTest, PicturesGoWhereTheMatrixSays) {
  // A negative size flips about the starting edge: x = 6 with width -4 still covers columns 2 to
  // 5, but the picture's left side lands at the right.
  const QuadCase cases[] = {
      {"unscaled",
       Affine::Rect(2, 3, 4, 4),
       {{{2, 3}, kRed}, {{5, 3}, kGreen}, {{2, 6}, kBlue}, {{5, 6}, kWhite}}},
      {"flip x",
       Affine::Rect(6, 3, -4, 4),
       {{{2, 3}, kGreen}, {{5, 3}, kRed}, {{2, 6}, kWhite}, {{5, 6}, kBlue}}},
      {"flip y",
       Affine::Rect(2, 7, 4, -4),
       {{{2, 3}, kBlue}, {{5, 3}, kWhite}, {{2, 6}, kRed}, {{5, 6}, kGreen}}},
      {"scaled 2x",
       Affine::Rect(0, 0, 8, 8),
       {{{1, 1}, kRed}, {{6, 1}, kGreen}, {{1, 6}, kBlue}, {{6, 6}, kWhite}}},
      // A quarter turn clockwise on screen: top left goes to top right.
      {"quarter turn",
       Affine::Place({4, 4}, {8, 8}, kPi / 2),
       {{{1, 1}, kBlue}, {{6, 1}, kRed}, {{1, 6}, kWhite}, {{6, 6}, kGreen}}},
  };
  for (const QuadCase& k : cases) {
    Image im(10, 10);
    Canvas(im).DrawImage(Quadrants(), k.m);
    for (auto& [at, colour] : k.expect)
      EXPECT_COLOR(im.ReadPixel(at.first, at.second), colour, 0.01f)
          << k.name << " at " << at.first << "," << at.second;
  }
}

TEST_F(RasterTest, AxisAndTurnedPathsAgree) {
  // The same picture through the axis-aligned path and a hair's turn (the general path) must
  // sample alike, or sprites would jump when they start turning.
  // One picture with a clear border (an emoji-like sprite) and one solid to its edges.
  Image ring(16, 16);
  // The ellipse's box leaves a clear pixel all round, so the ring fades out before its border,
  // while the solid picture meets the canvas right at its edge and tests the edge coverage.
  Canvas(ring).DrawShape(
      {ShapeKind::Ellipse, Color(0.9f, 0.6f, 0.2f, 1), Color(0.2f, 0.3f, 0.8f, 1), 2, 0},
      Affine::Rect(1, 1, 14, 14));
  Image solid(16, 16, Color(0.3f, 0.7f, 0.5f, 1));
  for (const Image* p : {&ring, &solid})
    for (float scale : {1.0f, 1.7f, 0.8f}) {
      const Image& pic = *p;
      Image a(40, 40), b(40, 40);
      // At scale 1.7 the picture is 27.2 wide and spans 6.4 to 33.6, so its edges fall inside
      // pixels; at 1.0 they fall on pixel borders.
      vec2 size{16 * scale, 16 * scale};
      Canvas(a).DrawImage(pic, Affine::Place({20, 20}, size, 0), Color(1, 1, 1, 0.8f));
      Canvas(b).DrawImage(pic, Affine::Place({20, 20}, size, 1e-5f), Color(1, 1, 1, 0.8f));
      float worst = 0;
      int wx = 0, wy = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          float d = ByteDiff(a.At(x, y), b.At(x, y));
          // Keeps the place of the worst pixel as well, so that a failure can name it and show
          // both colours.
          if (d > worst) worst = d, wx = x, wy = y;
        }
      EXPECT_LT(worst, 0.05f) << "scale " << scale << " at " << wx << "," << wy << ": "
                              << Close(a.ReadPixel(wx, wy), b.ReadPixel(wx, wy), 0).message();
    }
  // Turned, a solid picture still covers its own area: the edge ramps add up.
  for (float turn : {0.0f, kPi / 4, 1.0f}) {
    // The area is the sum of all alphas. A 16 x 16 solid picture must come to about 256 at any
    // angle: edges that are too soft or too wide would give more, gaps less.
    Image im(40, 40);
    Canvas(im).DrawImage(solid, Affine::Place({20, 20}, {16, 16}, turn));
    float area = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) area += im.ReadPixel(x, y).a;
    EXPECT_NEAR(area, 256, 5) << "turn " << turn;  // a one-pixel ramp is within 2%
  }
}

struct HostileCase {
  const char* name;
  Affine m;
  bool fills;  // the picture covers the whole canvas
};

TEST_F(RasterTest, DegenerateMatricesNeitherCrashNorSmear) {
  const float nan = std::nanf("");
  // Raw matrices give the cases that Rect and Place would not produce. The far away box lies
  // beyond the range of int, where converting a float has no defined result, so it must be
  // rejected before pixel positions become integers.
  const HostileCase cases[] = {
      {"nan", {nan, 0, 0, 1, 0, 0}, false},
      {"infinite", {1, 0, 0, 1, INFINITY, 0}, false},
      {"zero size", Affine::Rect(2, 2, 0, 5), false},
      {"far away", Affine::Rect(1e20f, -1e20f, 10, 10), false},
      {"squashed", Affine::Place({5, 5}, {1e-6f, 4}, 0.3f), false},
      {"huge", Affine::Rect(-1e8f, -1e8f, 2e8f, 2e8f), true},
      {"huge turned", Affine::Place({5, 5}, {1e7f, 1e7f}, 0.5f), true},
  };
  Image solid(8, 8, kGreen);
  for (const HostileCase& k : cases) {
    Image im(10, 10);
    // All four kinds of draw share one canvas. For the cases that must draw nothing, a mark left
    // by any of them fails the check; for the filling ones, it shows only that the canvas ended up
    // covered.
    Canvas c(im);
    c.DrawImage(solid, k.m);
    c.DrawShape({ShapeKind::RoundedRect, kGreen, kGreen, 2, 3}, k.m);
    c.DrawSliced(solid, solid.Bounds(), {2, 2, 2, 2}, k.m);
    c.DrawTiled(solid, solid.Bounds(), k.m, {1, 1});
    if (k.fills) {
      EXPECT_COLOR(im.ReadPixel(0, 0), kGreen, 0.01f) << k.name;
      EXPECT_COLOR(im.ReadPixel(9, 9), kGreen, 0.01f) << k.name;
    } else {
      EXPECT_TRUE(im.OpaqueBounds().Empty()) << k.name;
    }
  }
  // A one-pixel tile over a vast box finishes (the tiles grow rather than number billions).
  Image im(10, 10);
  // One-pixel tiles over this box would number 10 to the power of 12, though the canvas shows only
  // 100 pixels.
  Canvas(im).DrawTiled(solid, solid.Bounds(), Affine::Rect(0, 0, 1e6f, 1e6f), {1, 1});
  EXPECT_COLOR(im.ReadPixel(5, 5), kGreen, 0.01f);
}

TEST_F(RasterTest, TintMultipliesEveryChannel) {
  Image white(4, 4, kWhite);
  Image im(4, 4, kBlue);
  // White times the tint is the tint itself, at alpha 0.5 over blue: red 0.5 * 1, green 0.5 * 0.5
  // = 0.25, and blue 0.5 * 0 + 0.5 * 1 = 0.5.
  Canvas(im).DrawImage(white, Affine::Rect(0, 0, 4, 4), Color(1, 0.5f, 0, 0.5f));
  EXPECT_COLOR(im.ReadPixel(1, 1), Color(0.5f, 0.25f, 0.5f, 1), 0.015f);
}

// A 12x12 panel: red 3 px corners, green edges, blue centre.
Image Panel() {
  Image im(12, 12, kBlue);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Each flag is true in the 3 pixels at either end of its axis: both make a corner, just one
      // makes an edge.
      bool ex = x < 3 || x >= 9, ey = y < 3 || y >= 9;
      if (ex && ey)
        im.WritePixel(x, y, kRed);
      else if (ex || ey)
        im.WritePixel(x, y, kGreen);
    }
  return im;
}

TEST_F(RasterTest, SlicedPictureKeepsItsCornersWhenStretched) {
  Image im(64, 40);
  // The corners keep their 3 pixels at any size, so on the 64 x 40 box the right ones take columns
  // 61 to 63 and the bottom ones rows 37 to 39. Plain stretching would make them 16 wide.
  Canvas(im).DrawSliced(Panel(), Panel().Bounds(), {3, 3, 3, 3}, Affine::Rect(0, 0, 64, 40));
  for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {61, 0}, {63, 2}, {0, 37}, {63, 39}, {61, 37}})
    EXPECT_COLOR(im.ReadPixel(x, y), kRed, 0.01f) << x << "," << y;
  for (auto [x, y] : {std::pair{32, 1}, {1, 20}, {62, 20}, {32, 38}})
    EXPECT_COLOR(im.ReadPixel(x, y), kGreen, 0.01f) << x << "," << y;
  EXPECT_COLOR(im.ReadPixel(32, 20), kBlue, 0.01f);
  EXPECT_COLOR(im.ReadPixel(10, 10), kBlue, 0.01f);
  // No seams: every pixel of the box is opaque.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(im.ReadPixel(x, y).a, 1.0f) << x << "," << y;

  // Border scale doubles the kept borders; a box smaller than both borders shrinks them alike.
  Image big(64, 40);
  Canvas(big).DrawSliced(Panel(), Panel().Bounds(), {3, 3, 3, 3}, Affine::Rect(0, 0, 64, 40),
                         kWhite, 2);
  // At scale 2 the borders are 6 pixels, so (3, 3) is corner and (3, 20) is edge; at scale 1 both
  // would already be blue centre.
  EXPECT_COLOR(big.ReadPixel(3, 3), kRed, 0.01f);
  EXPECT_COLOR(big.ReadPixel(3, 20), kGreen, 0.01f);
  EXPECT_COLOR(big.ReadPixel(20, 20), kBlue, 0.01f);
  Image small(4, 4);
  // The borders want 3 + 3 = 6 pixels but have 4, so each shrinks to 2 and the corners meet in the
  // middle without overlapping.
  Canvas(small).DrawSliced(Panel(), Panel().Bounds(), {3, 3, 3, 3}, Affine::Rect(0, 0, 4, 4));
  EXPECT_COLOR(small.ReadPixel(0, 0), kRed, 0.01f);
  EXPECT_COLOR(small.ReadPixel(3, 3), kRed, 0.01f);
}

TEST_F(RasterTest, TiledPictureRepeatsAndCutsTheLastTile) {
  Image tile(4, 4, kRed);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) tile.WritePixel(x, y, kBlue);
  Image im(10, 8);
  // Two whole tiles take columns 0 to 7; the third is cut after 2 pixels, so columns 8 and 9 show
  // only its red half. It is not squeezed to fit.
  Canvas(im).DrawTiled(tile, tile.Bounds(), Affine::Rect(0, 0, 10, 8), {4, 4});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_COLOR(im.ReadPixel(x, y), x % 4 < 2 ? kRed : kBlue, 0.01f) << x << "," << y;
  // Tiles drawn at twice their size still repeat every tile width.
  Image wide(16, 8);
  // Each tile is now 8 wide, red in its first 4 columns and blue in the rest, and the second
  // starts at column 8.
  Canvas(wide).DrawTiled(tile, tile.Bounds(), Affine::Rect(0, 0, 16, 8), {8, 8});
  EXPECT_COLOR(wide.ReadPixel(1, 4), kRed, 0.01f);
  EXPECT_COLOR(wide.ReadPixel(6, 4), kBlue, 0.01f);
  EXPECT_COLOR(wide.ReadPixel(9, 4), kRed, 0.01f);
  EXPECT_COLOR(wide.ReadPixel(14, 4), kBlue, 0.01f);
}

TEST_F(RasterTest, BilinearResize) {
  Image im(2, 2);
  im.WritePixel(0, 0, Color(0, 0, 0, 1));
  im.WritePixel(1, 0, Color(1, 0, 0, 1));
  im.WritePixel(0, 1, Color(0, 1, 0, 1));
  im.WritePixel(1, 1, Color(1, 1, 0, 1));
  // Samples lie at pixel centres: column x reads the source at (x + 0.5) / 2 - 0.5, which is 0.25
  // for x = 1 and 0.75 for x = 2. Columns 0 and 3 fall outside the centres and are held to the
  // edge colour.
  Image big = im.Resized(4, 4);
  ASSERT_EQ(big.Width(), 4);
  EXPECT_COLOR(big.ReadPixel(0, 0), Color(0, 0, 0, 1), 0.0f);
  EXPECT_COLOR(big.ReadPixel(3, 3), Color(1, 1, 0, 1), 0.0f);
  EXPECT_COLOR(big.ReadPixel(1, 0), Color(0.25f, 0, 0, 1), 0.01f);
  EXPECT_COLOR(big.ReadPixel(2, 0), Color(0.75f, 0, 0, 1), 0.01f);
  EXPECT_COLOR(big.ReadPixel(1, 1), Color(0.25f, 0.25f, 0, 1), 0.01f);
  // Shrinking a checkerboard far averages it instead of picking every fourth texel.
  Image checker(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) checker.WritePixel(x, y, (x + y) % 2 ? kWhite : Color(0, 0, 0, 1));
  // Each output pixel stands for an 8 x 8 block with as many black as white texels, so the average
  // is 0.5.
  Image tiny = checker.Resized(2, 2);
  EXPECT_NEAR(tiny.ReadPixel(0, 0).r, 0.5f, 0.02f);
  EXPECT_NEAR(tiny.ReadPixel(1, 1).r, 0.5f, 0.02f);
}

TEST_F(RasterTest, CopyIntoReplacesAndClips) {
  Image dst(6, 6, kBlue);
  Image src(4, 4, Color(1, 0, 0, 0.5f));
  // Only the first 2 x 2 pixels of the source fit into the 6 x 6 target; the rest is cut off.
  src.CopyInto(dst, 4, 4);
  EXPECT_COLOR(dst.ReadPixel(5, 5), Color(1, 0, 0, 0.5f), 0.01f);  // replaced, not blended
  EXPECT_COLOR(dst.ReadPixel(3, 3), kBlue, 0.0f);
  // The last argument picks the part of the source to copy, here the green quadrant, so the target
  // gets 2 x 2 pixels and its column 2 stays blue.
  Quadrants().CopyInto(dst, 0, 0, {2, 0, 2, 2});
  EXPECT_COLOR(dst.ReadPixel(0, 0), kGreen, 0.0f);
  EXPECT_COLOR(dst.ReadPixel(2, 0), kBlue, 0.0f);
}

TEST_F(RasterTest, PngRoundTrip) {
  Image im(5, 3);
  im.WritePixel(0, 0, kRed);
  im.WritePixel(1, 0, Color(0.2f, 0.4f, 0.6f, 0.5f));
  im.WritePixel(4, 2, Color(0, 1, 0, 0.25f));
  std::string path =
      (std::filesystem::temp_directory_path() / "tidy_raster_round_trip.png").string();
  ASSERT_TRUE(SavePng(im, path));
  std::optional<Image> back = LoadPng(path);
  // Removed before the checks, so that a failing one does not leave the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->Width(), 5);
  ASSERT_EQ(back->Height(), 3);
  // PNG stores straight alpha while the picture keeps premultiplied bytes, so translucent pixels
  // lose a little to rounding on the way. The opaque red pixel must come back bit for bit, as
  // checked after the loop.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_COLOR(back->ReadPixel(x, y), im.ReadPixel(x, y), 0.02f);
  EXPECT_EQ(back->At(0, 0), im.At(0, 0));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(RasterTest, BadFilesFailWithOneErrorEach) {
  auto dir = std::filesystem::temp_directory_path();
  std::string text = (dir / "tidy_raster_not_a.png").string();
  {
    std::FILE* f = std::fopen(text.c_str(), "w");
    // Stops the test here, since writing to a null file would crash.
    ASSERT_TRUE(f);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  EXPECT_FALSE(LoadPng(text).has_value());
  // One error, not one per layer that noticed the failure, and it must name the file.
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(text));
  std::filesystem::remove(text);

  Log::ClearCaptured();
  std::string nowhere = "/nonexistent/tidy/shot.png";
  EXPECT_FALSE(SavePng(Image(2, 2, kRed), nowhere));
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(nowhere));

  Log::ClearCaptured();
  // A picture without pixels cannot be a PNG, as the format does not allow a width or height of 0.
  // The folder here is writable, so the failure comes from the picture.
  EXPECT_FALSE(SavePng(Image(), (dir / "tidy_raster_empty.png").string()));
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST_F(RasterTest, MissingPictureIsAPlaceholderAndOneError) {
  TextureCache cache;
  const std::string path = "/nonexistent/tidy/sofa.png";
  TextureCache::Ptr first = cache.Png(path);
  // The placeholder is cached under the path like a real picture, so asking again, as a draw might
  // every frame, returns the same one without another error.
  TextureCache::Ptr again = cache.Png(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, again);
  EXPECT_FALSE(first->Empty());
  EXPECT_COLOR(first->ReadPixel(first->Width() / 4, first->Height() * 3 / 4 - 4), Color(1, 0, 1, 1),
               0.0f);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(path));
}

TEST_F(RasterTest, MissingFontIsAPlaceholderAndOneError) {
  // Open gives back a usable object even when the file is missing, so callers need no null check;
  // Valid tells the two apart.
  auto font = Font::Open("/nonexistent/Comic.ttf", 20);
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->Valid());
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains("/nonexistent/Comic.ttf"));
  Image line = font->RenderLine("Tidy", kWhite);
  ASSERT_FALSE(line.Empty());
  // The placeholder must be as wide as Measure says, or a layout worked out from the measurement
  // would not fit what is drawn.
  EXPECT_EQ(line.Width(), font->Measure("Tidy").width);
  EXPECT_COLOR(line.ReadPixel(line.Width() / 4, line.Height() * 3 / 4 - 3), Color(1, 0, 1, 1),
               0.0f);
  // Still the one error from opening: measuring and drawing with the placeholder add none.
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST_F(RasterTest, TextureCacheMakesEachPictureOnce) {
  TextureCache cache;
  int made = 0;
  auto make = [&] {
    ++made;
    return Image(2, 2, kRed);
  };
  // Three requests with two different keys run the maker twice; the second "k" returns the first
  // picture.
  auto a = cache.Get("k", make);
  auto b = cache.Get("k", make);
  cache.Get("other", make);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.Find("k"), a);
  // Find only looks; an unknown key gives null and makes nothing.
  EXPECT_EQ(cache.Find("nope"), nullptr);
  Shape s{ShapeKind::RoundedRect, kRed, kBlue, 2, 6};
  EXPECT_EQ(cache.ShapeImage(s, 32, 16), cache.ShapeImage(s, 32, 16));
  Shape t = s;
  t.radius = 5;
  // The radius must be part of the key, otherwise a panel could be handed a cached picture with
  // the wrong corners.
  EXPECT_NE(TextureCache::ShapeKey(s, 32, 16), TextureCache::ShapeKey(t, 32, 16));
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(RasterTest, TextRendersInsideItsMeasuredBox) {
  auto font = Font::Default(24);
  ASSERT_TRUE(font->Valid());
  TextSize size = font->Measure("Tidy House");
  EXPECT_GT(size.width, 60);
  // The height of a line depends on the font, not on its letters, so lines with and without tall
  // letters stay evenly spaced.
  EXPECT_EQ(size.height, font->LineHeight());
  Image line = font->RenderLine("Tidy House", Color(0.3f, 0.2f, 0.1f, 1));
  EXPECT_EQ(line.Width(), size.width);
  IntRect ink = line.OpaqueBounds();
  ASSERT_FALSE(ink.Empty());
  // Ink has to reach across most of the measured width, which catches missing letters or a
  // measurement far too wide. The next two checks catch letters cut off or spilling over.
  EXPECT_GT(ink.width, size.width * 3 / 4);
  EXPECT_LE(ink.Right(), size.width);
  EXPECT_LE(ink.Bottom(), line.Height());
  // Two lines measure twice as tall as one.
  EXPECT_EQ(font->Measure("a\nbb").height, 2 * font->LineHeight());
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(RasterTest, WrapKeepsLinesWithinTheWidth) {
  auto font = Font::Default(20);
  const std::string text = "Put the teddy back on the shelf and sweep the floor";
  // Room for exactly these three words, with 2 pixels to spare; "back" no longer fits and starts
  // the second line.
  int width = font->Measure("Put the teddy").width + 2;
  std::vector<std::string> lines = font->Wrap(text, width);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Put the teddy");
  std::string joined;
  for (auto& l : lines) {
    EXPECT_LE(font->Measure(l).width, width) << l;
    joined += (joined.empty() ? "" : " ") + l;
  }
  // Joining the lines with single spaces gives back the text, so wrapping drops nothing but the
  // space at each break.
  EXPECT_EQ(joined, text);
  // A word wider than the box is broken, never dropped; explicit breaks and empty lines stay.
  std::vector<std::string> broken =
      font->Wrap("Supercalifragilistic", font->Measure("Super").width);
  // The word has 20 letters and the box is as wide as its first 5, so it must break more than
  // once.
  EXPECT_GT(broken.size(), 2u);
  std::string rebuilt;
  for (auto& l : broken) rebuilt += l;
  EXPECT_EQ(rebuilt, "Supercalifragilistic");
  EXPECT_EQ(font->Wrap("one\n\ntwo", 500), (std::vector<std::string>{"one", "", "two"}));
}

struct AlignCase {
  HAlign h;
  VAlign v;
  TextSize expected;
};

TEST_F(RasterTest, AlignmentPlacesContentInTheBox) {
  // The offset is the free space times the alignment. With 60 x 30 content in a 100 x 50 box, 40
  // and 20 are free: centring gives 20 and 10, right and bottom the whole 40 and 20.
  const AlignCase cases[] = {
      {HAlign::Left, VAlign::Top, {0, 0}},
      {HAlign::Center, VAlign::Middle, {20, 10}},
      {HAlign::Right, VAlign::Bottom, {40, 20}},
      {HAlign::Right, VAlign::Top, {40, 0}},
  };
  for (const AlignCase& k : cases)
    EXPECT_EQ(AlignOffset({60, 30}, {100, 50}, k.h, k.v), k.expected);

  auto font = Font::Default(20);
  TextBox box{200, 100, HAlign::Center, VAlign::Middle};
  Image im = font->RenderBox("Hi", kWhite, box);
  ASSERT_EQ(im.Width(), 200);
  ASSERT_EQ(im.Height(), 100);
  IntRect ink = im.OpaqueBounds();
  // The ink is centred, not just the measured box. The vertical tolerance is wider because letters
  // do not fill their line's height evenly.
  EXPECT_NEAR(ink.x + ink.width / 2.0, 100, 3);
  EXPECT_NEAR(ink.y + ink.height / 2.0, 50, 6);
  Image right = font->RenderBox("Hi", kWhite, {200, 100, HAlign::Right, VAlign::Bottom});
  EXPECT_GE(right.OpaqueBounds().Right(), 196);
  EXPECT_GT(right.OpaqueBounds().y, 60);
}

// True when more than one pixel in twenty is at least half solid and has channels over 0.3 apart.
// White, grey and black have equal channels and never count, so a glyph drawn in plain text colour
// fails.
bool Colourful(const Image& im) {
  int coloured = 0;
  for (int y = 0; y < im.Height(); ++y)
    for (int x = 0; x < im.Width(); ++x) {
      Color c = im.ReadPixel(x, y);
      if (c.a > 0.5f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f) ++coloured;
    }
  return coloured > im.Width() * im.Height() / 20;
}

TEST_F(RasterTest, EmojiRenderInColour) {
  const Image& apple = RenderEmoji("\xF0\x9F\x8D\x8E");
  ASSERT_FALSE(apple.Empty());
  // Holds on to the reference while other emoji are rendered below, so the pictures behind it must
  // stay where they are as more are added.
  EXPECT_EQ(apple.Width(), apple.Height());
  EXPECT_TRUE(Colourful(apple));
  EXPECT_EQ(&RenderEmoji("\xF0\x9F\x8D\x8E"), &apple);  // cached
  // A ZWJ sequence and a skin tone make one glyph, not several side by side.
  const Image& cook = RenderEmoji("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3");
  EXPECT_EQ(cook.Width(), apple.Width());
  EXPECT_TRUE(Colourful(cook));
  EXPECT_EQ(RenderEmoji("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD").Width(), apple.Width());
  // With a size given, the result is scaled to that width, and the colours must survive the
  // scaling.
  Image small = RenderEmoji("\xF0\x9F\xA7\xB8", 32);
  EXPECT_EQ(small.Width(), 32);
  EXPECT_TRUE(Colourful(small));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(RasterTest, TextWithEmojiShowsTheEmojiInColour) {
  auto font = Font::Default(28);
  std::string plain = "Well done ";
  std::string text = plain + "\xF0\x9F\x8F\xA0";
  EXPECT_GT(font->Measure(text).width, font->Measure(plain).width + 20);
  Image line = font->RenderLine(text, kWhite);
  // Cuts off the part to the right of the plain words. Since the text is white, any colour found
  // there has to come from the emoji.
  Image tail(line.Width() - font->Measure(plain).width, line.Height());
  line.CopyInto(tail, 0, 0, {font->Measure(plain).width, 0, tail.Width(), tail.Height()});
  EXPECT_TRUE(Colourful(tail));
}

struct RunCase {
  const char* text;
  std::vector<TextRun> runs;
};

TEST_F(RasterTest, SplitEmojiRuns) {
  // Plain text gathers into one run, while neighbouring emoji stay separate, one run each, as with
  // the two stars. Some literals are split in two because a hex escape would otherwise take a
  // following letter such as b as another digit.
  const RunCase cases[] = {
      {"plain", {{"plain", false}}},
      {"a\xF0\x9F\x8D\x8E"
       "b",
       {{"a", false}, {"\xF0\x9F\x8D\x8E", true}, {"b", false}}},
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3!",
       {{"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3", true}, {"!", false}}},
      {"\xE2\x9D\xA4\xEF\xB8\x8F", {{"\xE2\x9D\xA4\xEF\xB8\x8F", true}}},  // heart + FE0F
      {"\xE2\x9D\xA4", {{"\xE2\x9D\xA4", false}}},                         // bare heart: text
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAB",
       {{"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", true}, {"\xF0\x9F\x87\xAB", true}}},
      {"1\xEF\xB8\x8F\xE2\x83\xA3 go",
       {{"1\xEF\xB8\x8F\xE2\x83\xA3", true}, {" go", false}}},                         // keycap
      {"\xE2\xAD\x90\xE2\xAD\x90", {{"\xE2\xAD\x90", true}, {"\xE2\xAD\x90", true}}},  // stars
      {"x\xFF"
       "y",
       {{"x\xFF"
         "y",
         false}}},  // bad byte kept
  };
  // Compares text and emoji flag of every run in order, so lost bytes or a wrong split point fail
  // as surely as a wrong flag.
  for (const RunCase& k : cases) EXPECT_EQ(SplitEmojiRuns(k.text), k.runs) << k.text;
}

}  // namespace
}  // namespace engine::raster
