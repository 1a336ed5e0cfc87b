// Luma and chroma motion compensation with SSE2, eight 16-bit samples of a row at a time. Blocks
// whose filter reach lies inside the picture read the reference directly; all others first copy
// their reach with coordinates clamped to the picture, so nothing outside the visible planes is
// ever read and the results equal the reference's clamped reads.
#include <emmintrin.h>

#include "kernel_impl.h"

namespace zbq1::sse2 {

namespace {
constexpr int kBefore = 2;        // filter reach before the block (six-tap)
constexpr int kAfter = 3;         // and after it
constexpr int kWindowStride = 32;  // scratch row length: 16 + 5 samples, rounded up

int64_t Clamp(int64_t v, int64_t high) { return v < 0 ? 0 : v > high ? high : v; }

// Returns a pointer to sample (x, y) of `plane` that may be read from columns x - before ..
// x + width - 1 + after and rows y - before .. y + height - 1 + after.
const uint8_t* Window(const uint8_t* plane, ptrdiff_t stride, int planeWidth, int planeHeight, int64_t x,
                      int64_t y, int width, int height, int before, int after, uint8_t* scratch,
                      ptrdiff_t& windowStride) {
    if (x - before >= 0 && x + width - 1 + after < planeWidth && y - before >= 0 &&
        y + height - 1 + after < planeHeight) {
        windowStride = stride;
        return plane + y * stride + x;
    }
    const int columns = before + width + after, rows = before + height + after;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* source = plane + Clamp(y - before + r, planeHeight - 1) * stride;
        for (int c = 0; c < columns; ++c)
            scratch[r * kWindowStride + c] = source[Clamp(x - before + c, planeWidth - 1)];
    }
    windowStride = kWindowStride;
    return scratch + before * kWindowStride + before;
}

inline __m128i Load8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline __m128i Load4(const uint8_t* p) {
    int32_t v;
    __builtin_memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}
inline __m128i Clip(__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255)); }
inline __m128i Avg(__m128i p, __m128i q) { return _mm_avg_epu16(Clip(p), Clip(q)); }
inline __m128i Mul(__m128i v, int16_t k) { return _mm_mullo_epi16(v, _mm_set1_epi16(k)); }

// Unrounded filter over the samples p[-2s] .. p[3s] (the four-tap filter uses p[-s] .. p[2s]).
template <bool SixTap>
inline __m128i Filter(const uint8_t* p, ptrdiff_t s) {
    const __m128i inner = _mm_add_epi16(Load8(p), Load8(p + s));
    const __m128i outer = _mm_add_epi16(Load8(p - s), Load8(p + 2 * s));
    if (SixTap) {
        const __m128i far = _mm_add_epi16(Load8(p - 2 * s), Load8(p + 3 * s));
        return _mm_add_epi16(_mm_sub_epi16(Mul(inner, 20), Mul(outer, 5)), far);
    }
    return _mm_sub_epi16(Mul(inner, 5), outer);
}

template <bool SixTap>
inline __m128i RoundHalf(__m128i raw) {
    return SixTap ? _mm_srai_epi16(_mm_add_epi16(raw, _mm_set1_epi16(16)), 5)
                  : _mm_srai_epi16(_mm_add_epi16(raw, _mm_set1_epi16(4)), 3);
}

// Centre value from the unrounded horizontal outputs m[-2] .. m[3] around row m[0].
template <bool SixTap>
inline __m128i Centre(const __m128i* m) {
    if (!SixTap) {
        const __m128i sum = _mm_sub_epi16(Mul(_mm_add_epi16(m[0], m[1]), 5), _mm_add_epi16(m[-1], m[2]));
        return _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(32)), 6);
    }
    // The six-tap sum needs 32 bits; each pair of rows goes through one multiply-add.
    const __m128i k1 = _mm_setr_epi16(1, -5, 1, -5, 1, -5, 1, -5);
    const __m128i k2 = _mm_set1_epi16(20);
    const __m128i k3 = _mm_setr_epi16(-5, 1, -5, 1, -5, 1, -5, 1);
    const __m128i rounding = _mm_set1_epi32(512);
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
        const auto interleave = [h](__m128i a, __m128i b) {
            return h == 0 ? _mm_unpacklo_epi16(a, b) : _mm_unpackhi_epi16(a, b);
        };
        __m128i sum = _mm_madd_epi16(interleave(m[-2], m[-1]), k1);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(interleave(m[0], m[1]), k2));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(interleave(m[2], m[3]), k3));
        half[h] = _mm_srai_epi32(_mm_add_epi32(sum, rounding), 10);
    }
    return _mm_packs_epi32(half[0], half[1]);  // saturates to 16 bits
}

template <bool SixTap, int Size>
void PredictLuma(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* dst,
                 ptrdiff_t stride) {
    const int64_t X = 4 * int64_t{bx} + (mx >> 2), Y = 4 * int64_t{by} + (my >> 2);
    const int fx = mx & 3, fy = my & 3;
    const int selector = fy * 4 + fx;
    alignas(16) uint8_t scratch[(kBefore + 16 + kAfter) * kWindowStride];
    ptrdiff_t s = 0;
    const uint8_t* G = Window(ref.luma, ref.lumaStride, ref.width, ref.height, X, Y, Size, Size, kBefore, kAfter,
                              scratch, s);

    const bool needsHorizontal = selector != 0 && selector != 4 && selector != 8 && selector != 12 && selector != 15;
    for (int c0 = 0; c0 < Size; c0 += 8) {
        const uint8_t* g = G + c0;
        // Unrounded horizontal outputs of rows -2 .. Size + 2; m[r + kBefore] is row r.
        __m128i mRows[kBefore + 16 + kAfter];
        if (needsHorizontal)
            for (int r = -kBefore; r < Size + kAfter; ++r) mRows[r + kBefore] = Filter<SixTap>(g + r * s, 1);
        const __m128i* m = mRows + kBefore;
        for (int r = 0; r < Size; ++r) {
            const uint8_t* row = g + r * s;
            __m128i out;
            switch (selector) {
            case 0: out = Load8(row); break;
            case 1: out = Avg(Load8(row), RoundHalf<SixTap>(m[r])); break;
            case 2: out = RoundHalf<SixTap>(m[r]); break;
            case 3: out = Avg(Load8(row + 1), RoundHalf<SixTap>(m[r])); break;
            case 4: out = Avg(Load8(row), RoundHalf<SixTap>(Filter<SixTap>(row, s))); break;
            case 5: out = Avg(RoundHalf<SixTap>(m[r]), RoundHalf<SixTap>(Filter<SixTap>(row, s))); break;
            case 6: out = Avg(RoundHalf<SixTap>(m[r]), Centre<SixTap>(m + r)); break;
            case 7: out = Avg(RoundHalf<SixTap>(m[r]), RoundHalf<SixTap>(Filter<SixTap>(row + 1, s))); break;
            case 8: out = RoundHalf<SixTap>(Filter<SixTap>(row, s)); break;
            case 9: out = Avg(RoundHalf<SixTap>(Filter<SixTap>(row, s)), Centre<SixTap>(m + r)); break;
            case 10: out = Centre<SixTap>(m + r); break;
            case 11: out = Avg(RoundHalf<SixTap>(Filter<SixTap>(row + 1, s)), Centre<SixTap>(m + r)); break;
            case 12: out = Avg(Load8(row + s), RoundHalf<SixTap>(Filter<SixTap>(row, s))); break;
            case 13: out = Avg(RoundHalf<SixTap>(m[r + 1]), RoundHalf<SixTap>(Filter<SixTap>(row, s))); break;
            case 14: out = Avg(RoundHalf<SixTap>(m[r + 1]), Centre<SixTap>(m + r)); break;
            default: {
                const __m128i sum = _mm_add_epi16(_mm_add_epi16(Load8(row), Load8(row + 1)),
                                                  _mm_add_epi16(Load8(row + s), Load8(row + s + 1)));
                out = _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
                break;
            }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + r * stride + c0), Clip(out));
        }
    }
}

template <int Size>
void PredictChroma(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, int16_t* uDst,
                   int16_t* vDst, ptrdiff_t stride) {
    const int64_t px = 8 * int64_t{cx} + mx, py = 8 * int64_t{cy} + my;
    const int64_t x0 = px >> 3, y0 = py >> 3;
    const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
    const int chromaWidth = ref.width / 2, chromaHeight = ref.height / 2;
    const auto load = [](const uint8_t* p) { return Size == 8 ? Load8(p) : Load4(p); };
    const auto store = [](int16_t* p, __m128i v) {
        if (Size == 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        else
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    };
    const __m128i wA = _mm_set1_epi16(static_cast<int16_t>((8 - fx) * (8 - fy)));
    const __m128i wB = _mm_set1_epi16(static_cast<int16_t>(fx * (8 - fy)));
    const __m128i wC = _mm_set1_epi16(static_cast<int16_t>((8 - fx) * fy));
    const __m128i wD = _mm_set1_epi16(static_cast<int16_t>(fx * fy));
    // The neighbour column (row) is read only when it has a weight.
    const ptrdiff_t right = fx != 0 ? 1 : 0;
    for (int plane = 0; plane < 2; ++plane) {
        alignas(16) uint8_t scratch[9 * kWindowStride];
        ptrdiff_t s = 0;
        const uint8_t* R = Window(plane == 0 ? ref.u : ref.v, ref.chromaStride, chromaWidth, chromaHeight, x0, y0,
                                  Size + (fx != 0), Size + (fy != 0), 0, 0, scratch, s);
        const ptrdiff_t below = fy != 0 ? s : 0;
        int16_t* dst = plane == 0 ? uDst : vDst;
        for (int j = 0; j < Size; ++j) {
            const uint8_t* row = R + j * s;
            if (fx == 0 && fy == 0) {
                store(dst + j * stride, load(row));
                continue;
            }
            __m128i sum = _mm_add_epi16(_mm_mullo_epi16(load(row), wA), _mm_mullo_epi16(load(row + right), wB));
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(load(row + below), wC));
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(load(row + below + right), wD));
            store(dst + j * stride, _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(32)), 6));
        }
    }
}
}  // namespace

void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, int16_t* uDst,
                      int16_t* vDst, ptrdiff_t stride) {
    PredictChroma<4>(ref, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, int16_t* uDst,
                      int16_t* vDst, ptrdiff_t stride) {
    PredictChroma<8>(ref, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictLumaBlock8(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                       int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma<4>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma<false, 8>(ref, bx, by, mx, my, lumaDst, stride);
}

void PredictLumaMb16(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                     int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma<8>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma<false, 16>(ref, bx, by, mx, my, lumaDst, stride);
}

void PredictLumaBlock8Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                          int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma<4>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma<true, 8>(ref, bx, by, mx, my, lumaDst, stride);
}

void PredictLumaMb16Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, int16_t* lumaDst,
                        int16_t* uDst, int16_t* vDst, ptrdiff_t stride) {
    PredictChroma<8>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, stride);
    PredictLuma<true, 16>(ref, bx, by, mx, my, lumaDst, stride);
}

}  // namespace zbq1::sse2
