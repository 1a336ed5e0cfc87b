// Output converters with SSE2 (convert_simd.h); the 24-bit one packs pairs of pixels to 6 bytes
// with masks and shifts and stores them 8 bytes at a time.
#include "convert_simd.h"
#include "kernel_impl.h"

namespace zbq1::sse2 {

namespace {
// Four B, G, R, 0 pixels as two runs of 6 bytes, pixels 0-1 in the low 8 bytes and 2-3 in the high
// ones (the last two bytes of each zero): the second pixel of a pair moves down one byte, over the
// first one's 0.
inline __m128i PairsOf24(__m128i bgra) {
  const __m128i first = _mm_set1_epi64x(0xFFFFFFFF), second = _mm_set1_epi64x(0xFFFFFF000000);
  return _mm_or_si128(_mm_and_si128(bgra, first), _mm_and_si128(_mm_srli_epi64(bgra, 8), second));
}
inline void StoreHigh8(uint8_t* p, __m128i v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), _mm_castsi128_ps(v)); }

// The 48 bytes of 16 pixels, 8 at a time: each store's last two bytes are written over by the
// next one, and the last store, which ends at the last pixel, starts with the last two bytes of the
// run before it. Packing 12 bytes in a register first costs more than the stores it saves.
inline void StoreRgb24(uint8_t* p, const convert_simd::Components& c) {
  convert_simd::InterleaveBgr0(c, [p](int i, __m128i bgra) {
    const __m128i pairs = PairsOf24(bgra);
    sse2::Store8(p + 12 * i, pairs);
    convert_simd::InOrder<48>(p);
    if (i < 3) {
      StoreHigh8(p + 12 * i + 6, pairs);
      convert_simd::InOrder<48>(p);
    } else {
      StoreHigh8(p + 40, _mm_or_si128(_mm_slli_epi64(pairs, 16), _mm_slli_si128(_mm_srli_epi64(pairs, 32), 8)));
    }
  });
}
}  // namespace

void ConvertYuv420ToYuy2(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                         bool topDown) {
  convert_simd::Yuy2(frame, width, height, border, dest, destStride, topDown);
}
void ConvertYuv420ToRgb32(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  convert_simd::Rgb32(frame, width, height, border, dest, destStride, topDown);
}
void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  convert_simd::Rgb24<convert_simd::PackedRgbSteps>(frame, width, height, border, dest, destStride, topDown,
                                                    [](uint8_t* p, const convert_simd::Components& c) { StoreRgb24(p, c); });
}
void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  convert_simd::Rgb555<convert_simd::PackedRgbSteps>(frame, width, height, border, dest, destStride, topDown,
                                                     [](uint8_t* p, const convert_simd::Components& c) {
                                                       convert_lanes::StoreRgb555(p, c);
                                                     });
}
void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  convert_simd::Rgb565(frame, width, height, border, dest, destStride, topDown);
}

}  // namespace zbq1::sse2
