// The 24-bit output converter with SSSE3: one byte shuffle packs four B, G, R, 0 pixels to their
// 12 bytes. The other converters of the SSSE3 table are the SSE2 ones.
#include <tmmintrin.h>

#include "convert_simd.h"
#include "kernel_impl.h"

namespace zbq1::ssse3 {

namespace {
// 48 bytes: each register's four pixels packed to 12 bytes and stored 16 bytes at a time, each
// store's last four bytes written over by the next one. The second register of a pair is packed to
// the top 12 bytes under the last four of the first, so that the last store ends at the last pixel.
inline void StoreRgb24(uint8_t* p, const convert_simd::Bgra16& px) {
  const __m128i toLow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m128i toHigh = _mm_setr_epi8(-1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14);
  for (int i = 0; i < 4; i += 2) {
    const __m128i first = _mm_shuffle_epi8(px.p[i], toLow);
    const __m128i second = _mm_or_si128(_mm_srli_si128(first, 8), _mm_shuffle_epi8(px.p[i + 1], toHigh));
    sse2::Store16(p + 12 * i, first);
    convert_simd::InOrder();
    sse2::Store16(p + 12 * i + 8, second);
    convert_simd::InOrder();
  }
}
}  // namespace

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  convert_simd::Rgb24(frame, width, height, border, dest, destStride, topDown,
                      [](uint8_t* p, const convert_simd::Bgra16& px) { StoreRgb24(p, px); });
}

}  // namespace zbq1::ssse3
