#include "engine/render/raster/span_ops.h"

#if TIDY_RASTER_SSE2
#include <immintrin.h>

namespace engine::raster::span {
namespace {

// The SSE2 Blend4 at twice the width; lanes stay in step because the unpacks and packs all
// work within 128-bit halves.
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* d, const uint32_t* s, int n8,
                                                  uint32_t tint) {
  const __m256i z = _mm256_setzero_si256();
  const bool tinted = tint != kNoTint;
  const __m256i t16 = _mm256_broadcastsi128_si256(Tint16(tint));
  const __m256i full = _mm256_set1_epi32(256);
  for (int i = 0; i < n8; i += 8) {
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (tinted) {
      __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, z), t16), 8);
      __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, z), t16), 8);
      sv = _mm256_packus_epi16(lo, hi);
    }
    __m256i a = _mm256_srli_epi32(sv, 24);
    __m256i ia = _mm256_sub_epi32(full, _mm256_add_epi32(a, _mm256_srli_epi32(a, 7)));
    ia = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i lo = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), _mm256_unpacklo_epi32(ia, ia)), 8);
    __m256i hi = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), _mm256_unpackhi_epi32(ia, ia)), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_adds_epu8(sv, _mm256_packus_epi16(lo, hi)));
  }
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

bool BlendRowWide(uint32_t*& d, const uint32_t*& s, int& n, uint32_t tint) {
  if (!kHasAvx2 || n < 8) return false;
  int n8 = n & ~7;
  BlendRowAvx2(d, s, n8, tint);
  d += n8;
  s += n8;
  n -= n8;
  return true;
}

}  // namespace engine::raster::span
#endif
