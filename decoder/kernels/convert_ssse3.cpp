// The 24-bit output converter with SSSE3: one byte shuffle packs four B, G, R, 0 pixels to their
// 12 bytes. The other converters of the SSSE3 table are the SSE2 ones.
#include <tmmintrin.h>

#include "convert_simd.h"
#include "kernel_impl.h"

namespace zbq1::ssse3 {

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  convert_simd::Rgb24(frame, width, height, border, dest, destStride, topDown, [](__m128i bgra) {
    return _mm_shuffle_epi8(bgra, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  });
}

}  // namespace zbq1::ssse3
