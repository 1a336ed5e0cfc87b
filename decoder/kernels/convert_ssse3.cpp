// The 24-bit output converter with SSSE3: byte shuffles gather the packed B, G and R into the
// output bytes. The other converters of the SSSE3 table are the SSE2 ones.
#include <tmmintrin.h>

#include "convert_simd.h"
#include "kernel_impl.h"

namespace zbq1::ssse3 {

namespace {
// 48 bytes: each 16 gathered from the packed B, G and R by one byte shuffle each.
inline void StoreRgb24(uint8_t* p, const convert_simd::Components& c) {
  const __m128i b = _mm_packus_epi16(c.b[0], c.b[1]), g = _mm_packus_epi16(c.g[0], c.g[1]);
  const __m128i r = _mm_packus_epi16(c.r[0], c.r[1]);
  for (int i = 0; i < 3; ++i) {
    const auto pick = [i](int component) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(convert_lanes::kPick24[i][component].index));
    };
    sse2::Store16(p + 16 * i, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, pick(0)), _mm_shuffle_epi8(g, pick(1))),
                                           _mm_shuffle_epi8(r, pick(2))));
    convert_simd::InOrder();
  }
}
}  // namespace

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  convert_simd::Rgb24(frame, width, height, border, dest, destStride, topDown,
                      [](uint8_t* p, const convert_simd::Components& c) { StoreRgb24(p, c); });
}

}  // namespace zbq1::ssse3
