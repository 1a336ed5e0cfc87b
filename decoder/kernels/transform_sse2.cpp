// Inverse transform and DC-only add with SSE2: the coefficient block is stored column by column,
// so the horizontal pass runs on four columns at once without a transpose; one transpose then
// feeds the vertical pass. Every step uses the same saturating 16-bit operations as the plain code;
// the residual is added to the 8-bit samples in 16 bits and packed back with unsigned saturation.
#include <emmintrin.h>

#include <cstring>

#include "kernel_impl.h"
#include "sse2_memory.h"

namespace zbq1::sse2 {

namespace {
struct Four {
  __m128i o0, o1, o2, o3;
};

inline Four Transform1d(__m128i d0, __m128i d1, __m128i d2, __m128i d3) {
  const __m128i e0 = _mm_adds_epi16(d0, d2);
  const __m128i e1 = _mm_subs_epi16(d0, d2);
  const __m128i e2 = _mm_subs_epi16(_mm_srai_epi16(d1, 1), d3);
  const __m128i e3 = _mm_adds_epi16(d1, _mm_srai_epi16(d3, 1));
  return {_mm_adds_epi16(e0, e3), _mm_adds_epi16(e1, e2), _mm_subs_epi16(e1, e2), _mm_subs_epi16(e0, e3)};
}

inline __m128i LoadRow(const int16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }


// Adds residual rows (four 16-bit lanes each, rows a and b in the low and high halves) to two
// rows of samples, clamped.
inline void AddTwoRows(uint8_t* first, uint8_t* second, __m128i residual) {
  const __m128i samples =
      _mm_unpacklo_epi8(_mm_unpacklo_epi32(Load4(first), Load4(second)), _mm_setzero_si128());
  const __m128i sum = _mm_packus_epi16(_mm_adds_epi16(samples, residual), _mm_setzero_si128());
  Store4(first, sum);
  Store4(second, _mm_srli_si128(sum, 4));
}

inline void AddSameRows(uint8_t* block, ptrdiff_t stride, __m128i row) {
  const __m128i both = _mm_unpacklo_epi64(row, row);
  AddTwoRows(block, block + stride, both);
  AddTwoRows(block + 2 * stride, block + 3 * stride, both);
}
}  // namespace

void InverseTransformAdd4x4(uint8_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients, int mode) {
  const int16_t* c = coefficients.value;
  if (mode == 0) {
    AddSameRows(block, stride, _mm_set1_epi16(static_cast<int16_t>((c[0] + 32) >> 6)));
    return;
  }
  if (mode == 1) {
    const int32_t f = c[0], g = c[4];
    AddSameRows(block, stride,
                _mm_setr_epi16(static_cast<int16_t>((f + g + 32) >> 6), static_cast<int16_t>((f + (g >> 1) + 32) >> 6),
                               static_cast<int16_t>((f - (g >> 1) + 32) >> 6), static_cast<int16_t>((f - g + 32) >> 6),
                               0, 0, 0, 0));
    return;
  }
  // Horizontal pass: lane y of input x is C(x, y); lane y of output x is the value at position x.
  const Four h = Transform1d(LoadRow(c), LoadRow(c + 4), LoadRow(c + 8), LoadRow(c + 12));
  // Transpose so that lane x of vector y holds the horizontal pass value (x, y).
  const __m128i t0 = _mm_unpacklo_epi16(h.o0, h.o1);
  const __m128i t1 = _mm_unpacklo_epi16(h.o2, h.o3);
  const __m128i v01 = _mm_unpacklo_epi32(t0, t1);
  const __m128i v23 = _mm_unpackhi_epi32(t0, t1);
  const Four v = Transform1d(v01, _mm_unpackhi_epi64(v01, v01), v23, _mm_unpackhi_epi64(v23, v23));
  const __m128i rounding = _mm_set1_epi16(32);
  const auto residual = [&](__m128i row) { return _mm_srai_epi16(_mm_adds_epi16(row, rounding), 6); };
  AddTwoRows(block, block + stride, _mm_unpacklo_epi64(residual(v.o0), residual(v.o1)));
  AddTwoRows(block + 2 * stride, block + 3 * stride, _mm_unpacklo_epi64(residual(v.o2), residual(v.o3)));
}

void AddDcOnly4x4(uint8_t* block, ptrdiff_t stride, int16_t dc) {
  if (dc == 0) return;
  AddSameRows(block, stride, _mm_set1_epi16(static_cast<int16_t>((dc + 32) >> 6)));
}

}  // namespace zbq1::sse2
