// Output converters with SSE2 (convert_simd.h); the 24-bit one packs four pixels to 12 bytes with
// masks and shifts.
#include "convert_simd.h"
#include "kernel_impl.h"

namespace zbq1::sse2 {

namespace {
// Four B, G, R, 0 pixels to their 12 bytes in the low part of the register (the rest zero).
inline __m128i Pack24(__m128i bgra) {
  const __m128i low24 = _mm_set1_epi64x(0x00FFFFFF);
  // Per 64-bit half: pixel 0 in bytes 0-2, pixel 1 in bytes 3-5.
  const __m128i pairs = _mm_or_si128(_mm_and_si128(bgra, low24), _mm_srli_epi64(_mm_andnot_si128(low24, bgra), 8));
  const __m128i first = _mm_and_si128(pairs, _mm_setr_epi32(-1, 0x0000FFFF, 0, 0));
  return _mm_or_si128(first, _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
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
  convert_simd::Rgb24(frame, width, height, border, dest, destStride, topDown,
                      [](uint8_t* p, const convert_simd::Bgra16& px) {
                        convert_simd::StoreRgb24(p, px, [](__m128i bgra) { return Pack24(bgra); });
                      });
}
void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  convert_simd::Rgb555(frame, width, height, border, dest, destStride, topDown);
}
void ConvertYuv420ToRgb565(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  convert_simd::Rgb565(frame, width, height, border, dest, destStride, topDown);
}

}  // namespace zbq1::sse2
