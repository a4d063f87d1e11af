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
  if (tinted) {
    __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), t16), 8);
    __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), t16), 8);
    s = _mm256_packus_epi16(lo, hi);
  }
  __m256i a = _mm256_srli_epi32(s, 24);
  __m256i ia =
      _mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_add_epi32(a, _mm256_srli_epi32(a, 7)));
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

}  // namespace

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
