/*
 * Draws rows of pixels eight at a time with AVX2. The three outer functions check the length left
 * and the machine, then hand whole groups of eight to a kernel built for AVX2. They leave the
 * caller's position at the first pixel not drawn, so narrower loops can finish the row. All three
 * kernels end in Blend8, which tints a group and lays it over the destination.
 */
#include "engine/render/raster/span_ops.h"

#if TIDY_RASTER_SSE2
#include <immintrin.h>

namespace engine::raster::span {
namespace {

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();  // may run before the runtime's own start-up check
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

// Over4 at twice the width; lanes stay in step because the unpacks and packs all work within
// 128-bit halves.
__attribute__((target("avx2"))) inline void Blend8(uint32_t* d, __m256i s, __m256i t16,
                                                   bool tinted) {
  const __m256i z = _mm256_setzero_si256();
  // Tint channels run 0..256, so a full one changes nothing: 200 * 256 >> 8 is 200.
  if (tinted) {
    __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), t16), 8);
    __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), t16), 8);
    s = _mm256_packus_epi16(lo, hi);
  }
  // Alpha is widened to 0..256 so that both ends are exact: 255 becomes 256 and leaves ia 0, while
  // 0 leaves ia 256 and keeps the destination. Alpha 128 becomes 129, so ia is 127 and a
  // destination channel of 200 turns into 200 * 127 >> 8 = 99.
  __m256i a = _mm256_srli_epi32(s, 24);
  __m256i ia =
      _mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_add_epi32(a, _mm256_srli_epi32(a, 7)));
  // Puts the factor in both 16-bit halves; the 32-bit unpacks below double it again, giving one
  // factor for each of the four channels.
  ia = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
  __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  __m256i lo = _mm256_srli_epi16(
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), _mm256_unpacklo_epi32(ia, ia)), 8);
  __m256i hi = _mm256_srli_epi16(
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), _mm256_unpackhi_epi32(ia, ia)), 8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                      _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
}

__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* d, const uint32_t* s, int n8,
                                                  uint32_t tint) {
  const __m256i t16 = _mm256_broadcastsi128_si256(Tint16(tint));
  const bool tinted = tint != kNoTint;
  for (int i = 0; i < n8; i += 8)
    Blend8(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), t16, tinted);
}

__attribute__((target("avx2"))) void BlendTapsAvx2(uint32_t* d, const uint32_t* row,
                                                   const ColTap* taps, const __m128i* w, int& k,
                                                   int end, uint32_t tint) {
  const __m256i t16 = _mm256_broadcastsi128_si256(Tint16(tint));
  const bool tinted = tint != kNoTint;
  for (; k + 8 <= end; k += 8) {
    const ColTap* t = taps + k;
    const __m128i* q = w + k;
    __m128i a = _mm_packus_epi16(HLerp2(row + t[0].i, row + t[1].i, q[0], q[1]),
                                 HLerp2(row + t[2].i, row + t[3].i, q[2], q[3]));
    __m128i b = _mm_packus_epi16(HLerp2(row + t[4].i, row + t[5].i, q[4], q[5]),
                                 HLerp2(row + t[6].i, row + t[7].i, q[6], q[7]));
    Blend8(d + k, _mm256_set_m128i(b, a), t16, tinted);
  }
}

// Sums of the bilinear blocks of two pixels: p in the low 128-bit lane, q in the high one.
__attribute__((target("avx2"))) inline __m256i Sums7x2(const uint32_t* p, const uint32_t* q,
                                                       int stride, __m256i left, __m256i right) {
  const __m256i z = _mm256_setzero_si256();
  // Interleaves the two texel rows byte by byte, so each channel's upper and lower texel sit side
  // by side and one madd weighs and adds them. The low half is column x, the high half column x +
  // 1.
  auto block = [&](const uint32_t* r) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + stride)));
  };
  __m256i x = _mm256_inserti128_si256(_mm256_castsi128_si256(block(p)), block(q), 1);
  return _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(x, z), left),
                          _mm256_madd_epi16(_mm256_unpackhi_epi8(x, z), right));
}

__attribute__((target("avx2"))) void TurnedRunAvx2(const TurnedRun& r, int& x, int32_t& fx,
                                                   int32_t& fy) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Lane k starts k steps along the run, so adding stepX and stepY moves all eight pixels on
  // together.
  __m256i fxv =
      _mm256_add_epi32(_mm256_set1_epi32(fx), _mm256_mullo_epi32(lane, _mm256_set1_epi32(r.dfx)));
  __m256i fyv =
      _mm256_add_epi32(_mm256_set1_epi32(fy), _mm256_mullo_epi32(lane, _mm256_set1_epi32(r.dfy)));
  const __m256i stepX = _mm256_set1_epi32(8 * r.dfx), stepY = _mm256_set1_epi32(8 * r.dfy);
  const __m256i lowX = _mm256_set1_epi32(r.cx0), highX = _mm256_set1_epi32(r.cx1 - 1);
  const __m256i lowY = _mm256_set1_epi32(r.cy0), highY = _mm256_set1_epi32(r.cy1 - 1);
  const __m256i m127 = _mm256_set1_epi32(127), w128 = _mm256_set1_epi32(128);
  const __m256i stride = _mm256_set1_epi32(r.stride);
  const __m256i half = _mm256_set1_epi32(8192);
  const __m256i t16 = _mm256_broadcastsi128_si256(Tint16(r.tint));
  const bool tinted = r.tint != kNoTint;
  // Pixel pairs (0, 4), (1, 5), (2, 6), (3, 7) share a register, so the packs come out in order.
  const __m256i pick[4] = {
      _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4), _mm256_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5),
      _mm256_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6), _mm256_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7)};
  for (; x + 8 <= r.end;
       x += 8, fxv = _mm256_add_epi32(fxv, stepX), fyv = _mm256_add_epi32(fyv, stepY)) {
    // The arithmetic shift rounds down, so a coordinate of -0.5 (-32768) gives texel -1, not 0,
    // and fails the test against a low bound of 0.
    __m256i ix = _mm256_srai_epi32(fxv, 16), iy = _mm256_srai_epi32(fyv, 16);
    const __m256i bad = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(lowX, ix), _mm256_cmpgt_epi32(ix, highX)),
        _mm256_or_si256(_mm256_cmpgt_epi32(lowY, iy), _mm256_cmpgt_epi32(iy, highY)));
    // Lanes off the picture read a safe (clear) block and are dropped below.
    ix = _mm256_blendv_epi8(ix, lowX, bad);
    iy = _mm256_blendv_epi8(iy, lowY, bad);
    alignas(32) int32_t off[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(off),
                       _mm256_add_epi32(_mm256_mullo_epi32(iy, stride), ix));
    // The weights are the top seven bits of the fraction: 0.75 is 49152, and 49152 >> 9 is 96,
    // leaving 32 for the other column. The four products add up to 128 * 128 = 16384, which the
    // shift by 14 divides out again.
    __m256i wx = _mm256_and_si256(_mm256_srli_epi32(fxv, 9), m127);
    __m256i wy = _mm256_and_si256(_mm256_srli_epi32(fyv, 9), m127);
    __m256i ux = _mm256_sub_epi32(w128, wx), uy = _mm256_sub_epi32(w128, wy);
    __m256i left = _mm256_or_si256(_mm256_mullo_epi16(ux, uy),
                                   _mm256_slli_epi32(_mm256_mullo_epi16(ux, wy), 16));
    __m256i right = _mm256_or_si256(_mm256_mullo_epi16(wx, uy),
                                    _mm256_slli_epi32(_mm256_mullo_epi16(wx, wy), 16));
    __m256i sum[4];
    for (int i = 0; i < 4; ++i) {
      sum[i] = Sums7x2(r.base + off[i], r.base + off[i + 4], r.stride,
                       _mm256_permutevar8x32_epi32(left, pick[i]),
                       _mm256_permutevar8x32_epi32(right, pick[i]));
      sum[i] = _mm256_srai_epi32(_mm256_add_epi32(sum[i], half), 14);
    }
    __m256i s =
        _mm256_packus_epi16(_mm256_packs_epi32(sum[0], sum[1]), _mm256_packs_epi32(sum[2], sum[3]));
    // A zeroed source pixel has alpha 0, so Blend8 leaves the destination under it as it was.
    s = _mm256_andnot_si256(bad, s);
    Blend8(r.row + x, s, t16, tinted);
  }
  // Lane 0 now holds the coordinates of the first pixel not drawn, where the caller's next loop
  // starts.
  fx = _mm256_cvtsi256_si32(fxv);
  fy = _mm256_cvtsi256_si32(fyv);
}

}  // namespace

void TurnedRunWide(const TurnedRun& r, int& x, int32_t& fx, int32_t& fy) {
  if (r.end - x >= 8 && HasAvx2()) TurnedRunAvx2(r, x, fx, fy);
}

// On true, d and s have moved on and n is what is left, 0 to 7: a run of 21 draws 16 and leaves 5.
// On false nothing has changed.
bool BlendRowWide(uint32_t*& d, const uint32_t*& s, int& n, uint32_t tint) {
  if (n < 8 || !HasAvx2()) return false;
  int n8 = n & ~7;
  BlendRowAvx2(d, s, n8, tint);
  d += n8;
  s += n8;
  n -= n8;
  return true;
}

void BlendTapsWide(uint32_t* d, const uint32_t* row, const ColTap* taps, const __m128i* weights,
                   int& k, int end, uint32_t tint) {
  if (end - k >= 8 && HasAvx2()) BlendTapsAvx2(d, row, taps, weights, k, end, tint);
}

}  // namespace engine::raster::span
#endif
