// Packed premultiplied-pixel arithmetic shared by the raster files (internal).
// Two channels ride in one 32-bit word (R,B in 0x00FF00FF and G,A after >> 8) so each multiply
// does two channels at once.
#pragma once
#include <cstdint>

namespace engine::raster::px {

constexpr uint32_t kLow = 0x00FF00FF;

inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Make(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}
inline uint32_t Div255(uint32_t t) {
  return (t + 128 + ((t + 128) >> 8)) >> 8;
}  // exact for t <= 65025

// Scaling by k/255 is done as k' = k + (k >> 7) over 256: exact at 0 and 255, within one step
// elsewhere, and the same in the scalar and SIMD kernels so a draw never shows where they meet.
inline uint32_t Widen(uint32_t k) { return k + (k >> 7); }

// p * k / 255 on every channel, k in 0..255.
inline uint32_t Mul(uint32_t p, uint32_t k) {
  k = Widen(k);
  return ((((p & kLow) * k) >> 8) & kLow) | ((((p >> 8) & kLow) * k) & ~kLow);
}

// Channel-wise product of two premultiplied words (tinting).
inline uint32_t Mul4(uint32_t p, uint32_t t) {
  return Make(((p & 255) * Widen(t & 255)) >> 8, (((p >> 8) & 255) * Widen((t >> 8) & 255)) >> 8,
              (((p >> 16) & 255) * Widen((t >> 16) & 255)) >> 8, ((p >> 24) * Widen(t >> 24)) >> 8);
}

// a + (b - a) * w / 256, w in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t iw = 256 - w;
  uint32_t rb = (((a & kLow) * iw + (b & kLow) * w) >> 8) & kLow;
  uint32_t ag = (((a >> 8) & kLow) * iw + ((b >> 8) & kLow) * w) & ~kLow;
  return rb | ag;
}

// Premultiplied source over destination.
inline uint32_t Over(uint32_t src, uint32_t dst) { return src + Mul(dst, 255 - (src >> 24)); }

inline void Blend(uint32_t& dst, uint32_t src) {
  uint32_t a = src >> 24;
  if (a == 255)
    dst = src;
  else if (a)
    dst = Over(src, dst);
}

}  // namespace engine::raster::px
