// Inverse transform and DC-only add with SSE2: the coefficient block is stored column by column,
// so the horizontal pass runs on four columns at once without a transpose; one transpose then
// feeds the vertical pass. Every step uses the same saturating 16-bit operations as the reference.
#include <emmintrin.h>

#include "kernel_impl.h"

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
inline void StoreRow(int16_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// Adds the residual row with saturation and clamps the samples to 0..255.
inline void AddRow(int16_t* p, __m128i residual) {
    const __m128i sum = _mm_adds_epi16(LoadRow(p), residual);
    StoreRow(p, _mm_max_epi16(_mm_min_epi16(sum, _mm_set1_epi16(255)), _mm_setzero_si128()));
}
}  // namespace

void InverseTransformAdd4x4(int16_t* block, ptrdiff_t stride, const CoefficientBlock& coefficients, int mode) {
    const int16_t* c = coefficients.value;
    if (mode == 0) {
        const __m128i r = _mm_set1_epi16(static_cast<int16_t>((c[0] + 32) >> 6));
        for (int row = 0; row < 4; ++row) AddRow(block + row * stride, r);
        return;
    }
    if (mode == 1) {
        const int32_t f = c[0], g = c[4];
        const __m128i r = _mm_setr_epi16(static_cast<int16_t>((f + g + 32) >> 6),
                                         static_cast<int16_t>((f + (g >> 1) + 32) >> 6),
                                         static_cast<int16_t>((f - (g >> 1) + 32) >> 6),
                                         static_cast<int16_t>((f - g + 32) >> 6), 0, 0, 0, 0);
        for (int row = 0; row < 4; ++row) AddRow(block + row * stride, r);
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
    AddRow(block, _mm_srai_epi16(_mm_adds_epi16(v.o0, rounding), 6));
    AddRow(block + stride, _mm_srai_epi16(_mm_adds_epi16(v.o1, rounding), 6));
    AddRow(block + 2 * stride, _mm_srai_epi16(_mm_adds_epi16(v.o2, rounding), 6));
    AddRow(block + 3 * stride, _mm_srai_epi16(_mm_adds_epi16(v.o3, rounding), 6));
}

void AddDcOnly4x4(int16_t* block, ptrdiff_t stride, int16_t dc) {
    if (dc == 0) return;
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>((dc + 32) >> 6));
    for (int row = 0; row < 4; ++row) {
        int16_t* p = block + row * stride;
        StoreRow(p, _mm_add_epi16(LoadRow(p), r));
    }
}

void StoreClamped(const int16_t* work, ptrdiff_t workStride, uint8_t* dst, ptrdiff_t dstStride, int width, int rows) {
    for (int r = 0; r < rows; ++r, work += workStride, dst += dstStride) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work));
        if (width == 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, low));
            continue;
        }
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
    }
}

}  // namespace zbq1::sse2
