// Row kernels for drawing pictures (internal). SSE2 (every x86-64) does four pixels a step;
// other machines and the ragged ends take the scalar forms, which round the same way.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/render/raster/pixel_ops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define TIDY_RASTER_SSE2 1
#endif

namespace engine::raster::span {

constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// One column of a scaled axis-aligned picture: texels i and i + 1 of the row buffer, weight
// toward i + 1 (0..256), and coverage (0..255).
struct ColTap {
  int i;
  uint32_t w;
  uint32_t cov;
};

inline uint32_t Shade(uint32_t p, uint32_t tint, uint32_t cov) {
  if (tint != kNoTint) p = px::Mul4(p, tint);
  if (cov < 255) p = px::Mul(p, cov);
  return p;
}

// Turned pictures blend their 2x2 block with 7-bit weights in one pass, which the SIMD form
// does as two multiply-adds per pixel. frac7 is the fraction of a 16.16 coordinate.
inline uint32_t Frac7(int32_t f) { return (uint32_t(f) >> 9) & 127; }
inline uint32_t Bilinear7(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx,
                          uint32_t wy) {
  const uint32_t w00 = (128 - wx) * (128 - wy), w10 = wx * (128 - wy), w01 = (128 - wx) * wy,
                 w11 = wx * wy;
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    uint32_t c = ((p00 >> sh) & 255) * w00 + ((p10 >> sh) & 255) * w10 + ((p01 >> sh) & 255) * w01 +
                 ((p11 >> sh) & 255) * w11;
    out |= ((c + 8192) >> 14) << sh;
  }
  return out;
}

#if TIDY_RASTER_SSE2
// Bilinear7 weights of four pixels from their 16.16 coordinates: per 32-bit lane,
// left = w00 | w01 << 16 (texel column x) and right = w10 | w11 << 16 (column x + 1).
inline void Weights7(__m128i fx, __m128i fy, __m128i& left, __m128i& right) {
  const __m128i m = _mm_set1_epi32(127), full = _mm_set1_epi32(128);
  __m128i wx = _mm_and_si128(_mm_srli_epi32(fx, 9), m),
          wy = _mm_and_si128(_mm_srli_epi32(fy, 9), m);
  __m128i ix = _mm_sub_epi32(full, wx), iy = _mm_sub_epi32(full, wy);
  // Values stay below 2^14, so 16-bit multiplies give the whole products in the low halves.
  left = _mm_or_si128(_mm_mullo_epi16(ix, iy), _mm_slli_epi32(_mm_mullo_epi16(ix, wy), 16));
  right = _mm_or_si128(_mm_mullo_epi16(wx, iy), _mm_slli_epi32(_mm_mullo_epi16(wx, wy), 16));
}

// Bilinear7 channel sums of the block at p[0..1], p[stride..stride+1] with broadcast weights.
inline __m128i Sums7(const uint32_t* p, int stride, __m128i left, __m128i right) {
  const __m128i z = _mm_setzero_si128();
  __m128i x = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
  return _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x, z), left),
                       _mm_madd_epi16(_mm_unpackhi_epi8(x, z), right));
}

inline __m128i PackSums(const __m128i (&s)[4]) {
  const __m128i half = _mm_set1_epi32(8192);
  __m128i a = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(s[0], half), 14),
                              _mm_srai_epi32(_mm_add_epi32(s[1], half), 14));
  __m128i b = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(s[2], half), 14),
                              _mm_srai_epi32(_mm_add_epi32(s[3], half), 14));
  return _mm_packus_epi16(a, b);
}

// Tint channels widened to 0..256, for four pixels in 16-bit lanes (two per register).
inline __m128i Tint16(uint32_t tint) {
  __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tint)), _mm_setzero_si128());
  t = _mm_add_epi16(t, _mm_srli_epi16(t, 7));
  return _mm_unpacklo_epi64(t, t);
}

// Four packed pixels times the tint.
inline __m128i Tint4(__m128i s, __m128i tint16) {
  const __m128i z = _mm_setzero_si128();
  __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), tint16), 8);
  __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), tint16), 8);
  return _mm_packus_epi16(lo, hi);
}

// Four premultiplied source pixels over four destination pixels. No early outs: sprite rows
// switch between clear, edge and solid texels every few pixels, and branches would mispredict.
inline __m128i Over4(__m128i s, __m128i d) {
  const __m128i z = _mm_setzero_si128();
  __m128i a = _mm_srli_epi32(s, 24);
  __m128i ia = _mm_sub_epi32(_mm_set1_epi32(256), _mm_add_epi32(a, _mm_srli_epi32(a, 7)));
  ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
  __m128i lo =
      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi32(ia, ia)), 8);
  __m128i hi =
      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi32(ia, ia)), 8);
  return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

inline void Blend4(uint32_t* d, __m128i s, __m128i tint16, bool tinted) {
  if (tinted) s = Tint4(s, tint16);
  __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Over4(s, dv));
}

// Weights (256 - w) x4, w x4: one texel pair's horizontal blend in 16-bit lanes.
inline __m128i PairWeights(uint32_t w) {
  return _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - w)), _mm_set1_epi16(short(w)));
}

// Two pixels from two texel pairs (p, p + 1) and their pair weights, 16-bit lanes, unshifted.
inline __m128i HLerp2(const uint32_t* p, const uint32_t* q, __m128i wp, __m128i wq) {
  const __m128i z = _mm_setzero_si128();
  __m128i a = _mm_mullo_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z), wp);
  __m128i b = _mm_mullo_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), z), wq);
  return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
}

#endif

#if TIDY_RASTER_SSE2
// Eight pixels a step where the machine has AVX2 (checked once); false when it has not.
bool BlendRowWide(uint32_t*& d, const uint32_t*& s, int& n, uint32_t tint);
#endif

// d[i] = s[i] (tinted) over d[i].
inline void BlendRow(uint32_t* d, const uint32_t* s, int n, uint32_t tint) {
  int i = 0;
#if TIDY_RASTER_SSE2
  // Sprites are mostly clear at the ends of their rows: skip clear groups there for free.
  auto clear4 = [&](int at) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
  };
  while (i + 4 <= n && clear4(i)) i += 4;
  while (n - 4 >= i && clear4(n - 4)) n -= 4;
  d += i;
  s += i;
  n -= i;
  i = 0;
  BlendRowWide(d, s, n, tint);
  __m128i t = Tint16(tint);
  bool tinted = tint != kNoTint;
  for (; i + 4 <= n; i += 4)
    Blend4(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), t, tinted);
#endif
  for (; i < n; ++i)
    if (s[i]) px::Blend(d[i], Shade(s[i], tint, 255));
}

// d[i] = p over d[i] for one premultiplied colour.
inline void BlendSolid(uint32_t* d, int n, uint32_t p) {
  if (n <= 0 || !p) return;
  if ((p >> 24) == 255) {
    std::fill_n(d, n, p);
    return;
  }
  int i = 0;
#if TIDY_RASTER_SSE2
  const __m128i s = _mm_set1_epi32(int(p));
  for (; i + 4 <= n; i += 4) {
    __m128i* q = reinterpret_cast<__m128i*>(d + i);
    _mm_storeu_si128(q, Over4(s, _mm_loadu_si128(q)));
  }
#endif
  for (; i < n; ++i) d[i] = px::Over(p, d[i]);
}

// out[i] = r0[i] + (r1[i] - r0[i]) * w / 256.
inline void LerpRows(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t w) {
  int i = 0;
#if TIDY_RASTER_SSE2
  const __m128i z = _mm_setzero_si128();
  __m128i wa = _mm_set1_epi16(short(256 - w)), wb = _mm_set1_epi16(short(w));
  for (; i + 4 <= n; i += 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
#endif
  for (; i < n; ++i) out[i] = px::Lerp(r0[i], r1[i], w);
}

#if TIDY_RASTER_SSE2
// A run of a turned, clear-bordered picture: pixels [x, end) of `row`, the first at texel
// coordinates fx, fy (16.16) stepping dfx, dfy; texels of the clamp rect cx0..cx1, cy0..cy1.
struct TurnedRun {
  uint32_t* row;
  int end;
  const uint32_t* base;
  int stride;
  int32_t dfx, dfy;
  int cx0, cx1, cy0, cy1;
  uint32_t tint;
};
// Eight pixels a step where the machine has AVX2; advances x, fx and fy past what it drew.
void TurnedRunWide(const TurnedRun& r, int& x, int32_t& fx, int32_t& fy);

// BlendTaps' inner columns [k, end) eight at a time where the machine has AVX2; advances k.
void BlendTapsWide(uint32_t* d, const uint32_t* row, const ColTap* taps, const __m128i* weights,
                   int& k, int end, uint32_t tint);
#endif

// Columns taps[0..n) of a scaled row read from the row buffer `row`; d is the first pixel.
// `weights` (SSE2 only, may be null elsewhere) holds PairWeights(taps[k].w) for each tap.
inline void BlendTaps(uint32_t* d, const uint32_t* row, const ColTap* taps, const void* weights,
                      int n, uint32_t tint) {
  int k = 0;
  auto one = [&](int j) {
    uint32_t p = px::Lerp(row[taps[j].i], row[taps[j].i + 1], taps[j].w);
    if (p) px::Blend(d[j], Shade(p, tint, taps[j].cov));
  };
#if TIDY_RASTER_SSE2
  // Whole-coverage columns go in groups, resampled and blended in registers; the ragged column
  // at each end goes alone.
  while (k < n && taps[k].cov < 255) one(k++);
  int end = n;
  while (end > k && taps[end - 1].cov < 255) --end;
  const __m128i* w = static_cast<const __m128i*>(weights);
  BlendTapsWide(d, row, taps, w, k, end, tint);
  __m128i t = Tint16(tint);
  bool tinted = tint != kNoTint;
  for (; k + 4 <= end; k += 4) {
    __m128i a = HLerp2(row + taps[k].i, row + taps[k + 1].i, w[k], w[k + 1]);
    __m128i b = HLerp2(row + taps[k + 2].i, row + taps[k + 3].i, w[k + 2], w[k + 3]);
    Blend4(d + k, _mm_packus_epi16(a, b), t, tinted);
  }
#else
  (void)weights;
#endif
  for (; k < n; ++k) one(k);
}

}  // namespace engine::raster::span
