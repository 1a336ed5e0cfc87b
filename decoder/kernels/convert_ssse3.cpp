// The 24- and 15-bit output converters with SSSE3: the luma words are split into even and odd
// pixels by a byte multiply-add, and one chroma term serves both without doubling it. Byte
// shuffles gather the packed B, G and R into the 24-bit output bytes, so they may take the pixels in
// any order; the 15-bit words are interleaved back into pixel order. The other converters of the
// SSSE3 table are the SSE2 ones.
#include <tmmintrin.h>

#include "convert_simd.h"
#include "kernel_impl.h"

namespace zbq1::ssse3 {

namespace {
using convert_simd::Components;
using convert_simd::PackedTerms;

// 48 bytes: each 16 gathered from the packed B, G and R (even pixels, then odd) by one byte
// shuffle each.
inline void StoreRgb24(uint8_t* p, const Components& c) {
  const __m128i b = _mm_packus_epi16(c.b[0], c.b[1]), g = _mm_packus_epi16(c.g[0], c.g[1]);
  const __m128i r = _mm_packus_epi16(c.r[0], c.r[1]);
  for (int i = 0; i < 3; ++i) {
    const auto pick = [i](int component) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(convert_lanes::kPick24[i][component].index));
    };
    sse2::Store16(p + 16 * i, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, pick(0)), _mm_shuffle_epi8(g, pick(1))),
                                           _mm_shuffle_epi8(r, pick(2))));
    convert_simd::InOrder<48>(p);
  }
}

// 32 bytes: the words of the even pixels and of the odd ones, interleaved.
inline void StoreEvenOddRgb555(uint8_t* p, const Components& c) {
  const convert_lanes::WordBytes<16> bytes = convert_lanes::Rgb555Bytes(c);
  const __m128i even = _mm_unpacklo_epi8(bytes.low, bytes.high), odd = _mm_unpackhi_epi8(bytes.low, bytes.high);
  sse2::Store16(p, _mm_unpacklo_epi16(even, odd));
  convert_simd::InOrder<32>(p);
  sse2::Store16(p + 16, _mm_unpackhi_epi16(even, odd));
}

// The steps in the even/odd order: the terms of the step's 8 chroma samples, the same for the even
// pixels and the odd ones.
struct EvenOddSteps {
  static PackedTerms Terms(const uint8_t* u, const uint8_t* v) {
    return convert_lanes::EvenOddTerms(convert_simd::LoadChroma(u), convert_simd::LoadChroma(v));
  }
  static Components Of(const uint8_t* luma, const PackedTerms& t) {
    return convert_lanes::EvenOddComponents(sse2::Load16(luma), t);
  }
};
}  // namespace

void ConvertYuv420ToRgb24(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                          bool topDown) {
  convert_simd::Rgb24<EvenOddSteps>(frame, width, height, border, dest, destStride, topDown,
                                    [](uint8_t* p, const Components& c) { StoreRgb24(p, c); });
}

void ConvertYuv420ToRgb555(const uint8_t* frame, int width, int height, int border, uint8_t* dest, ptrdiff_t destStride,
                           bool topDown) {
  convert_simd::Rgb555<EvenOddSteps>(frame, width, height, border, dest, destStride, topDown,
                                     [](uint8_t* p, const Components& c) { StoreEvenOddRgb555(p, c); });
}

}  // namespace zbq1::ssse3
