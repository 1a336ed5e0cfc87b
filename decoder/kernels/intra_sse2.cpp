// Intra 4x4 prediction with SSE2, in 32-bit lanes like the reference's sums, so that the results
// agree for any 16-bit neighbour values.
#include <emmintrin.h>

#include "kernel_impl.h"

namespace zbq1::sse2 {

namespace {
inline void StoreRows(int16_t* dst, ptrdiff_t stride, __m128i r0, __m128i r1, __m128i r2, __m128i r3) {
    const __m128i r01 = _mm_packs_epi32(r0, r1);
    const __m128i r23 = _mm_packs_epi32(r2, r3);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), r01);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + stride), _mm_unpackhi_epi64(r01, r01));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 2 * stride), r23);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 3 * stride), _mm_unpackhi_epi64(r23, r23));
}

inline __m128i Load4(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Rows of the diagonal mode built from s = [s0, s1, s2, s3].
struct Rows {
    __m128i r0, r1, r2, r3;
};
inline Rows DiagonalRows(__m128i s) {
    const __m128i next = _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 2, 1));  // s1 s2 s3 s3
    const __m128i half = _mm_srai_epi32(_mm_add_epi32(s, next), 1);     // (s0+s1)>>1 .. (s2+s3)>>1, s3
    return {half, next, _mm_shuffle_epi32(half, _MM_SHUFFLE(3, 3, 2, 1)),
            _mm_shuffle_epi32(next, _MM_SHUFFLE(3, 3, 2, 1))};
}

// (a + 2b + c + 2) >> 2 per lane.
inline __m128i Smooth(__m128i a, __m128i b, __m128i c) {
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(a, c), _mm_add_epi32(b, b));
    return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(2)), 2);
}
}  // namespace

void FillIntra4x4(int mode, const Intra4x4Neighbours& n, int16_t* dst, ptrdiff_t stride) {
    const int32_t* T = n.top;
    const int32_t* L = n.left;
    switch (mode) {
    case 0: {
        __m128i sum = _mm_setzero_si128();
        int shift = 0;
        if (n.aboveAvailable) sum = _mm_add_epi32(sum, Load4(T)), ++shift;
        if (n.leftAvailable) sum = _mm_add_epi32(sum, Load4(L)), ++shift;
        __m128i value = _mm_set1_epi32(128);
        if (shift != 0) {
            sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
            sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
            const int total = shift + 1;  // 4 or 8 samples: shift 2 or 3, rounding 2 or 4
            sum = _mm_add_epi32(sum, _mm_set1_epi32(1 << (total - 1)));
            value = _mm_sra_epi32(sum, _mm_cvtsi32_si128(total));
        }
        StoreRows(dst, stride, value, value, value, value);
        break;
    }
    case 1: {
        const Rows r = DiagonalRows(Load4(T));
        StoreRows(dst, stride, r.r0, r.r1, r.r2, r.r3);
        break;
    }
    case 2: {
        const __m128i t = Load4(T);
        StoreRows(dst, stride, t, t, t, t);
        break;
    }
    case 3: {
        const int32_t Q = n.corner;
        const __m128i low = Smooth(_mm_setr_epi32(L[3], L[2], L[1], L[0]), _mm_setr_epi32(L[2], L[1], L[0], Q),
                                   _mm_setr_epi32(L[1], L[0], Q, T[0]));  // D0..D3
        const __m128i high = Smooth(_mm_setr_epi32(Q, T[0], T[1], T[2]), _mm_setr_epi32(T[0], T[1], T[2], T[3]),
                                    _mm_setr_epi32(T[1], T[2], T[3], T[3]));  // D4..D6, unused
        StoreRows(dst, stride, _mm_or_si128(_mm_srli_si128(low, 12), _mm_slli_si128(high, 4)),
                  _mm_or_si128(_mm_srli_si128(low, 8), _mm_slli_si128(high, 8)),
                  _mm_or_si128(_mm_srli_si128(low, 4), _mm_slli_si128(high, 12)), low);
        break;
    }
    case 4:
        StoreRows(dst, stride, _mm_set1_epi32(L[0]), _mm_set1_epi32(L[1]), _mm_set1_epi32(L[2]),
                  _mm_set1_epi32(L[3]));
        break;
    case 5: {
        // The transpose of the diagonal mode built on the left column.
        const Rows m = DiagonalRows(Load4(L));
        const __m128i t0 = _mm_unpacklo_epi32(m.r0, m.r1);
        const __m128i t1 = _mm_unpacklo_epi32(m.r2, m.r3);
        const __m128i t2 = _mm_unpackhi_epi32(m.r0, m.r1);
        const __m128i t3 = _mm_unpackhi_epi32(m.r2, m.r3);
        StoreRows(dst, stride, _mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                  _mm_unpackhi_epi64(t2, t3));
        break;
    }
    default:
        break;
    }
}

}  // namespace zbq1::sse2
