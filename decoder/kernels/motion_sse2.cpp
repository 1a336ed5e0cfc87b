// Luma and chroma motion compensation with SSE2, straight into the 8-bit picture. Filters run on
// eight 16-bit lanes (a row of an 8x8 block, or half a row of a macroblock); each half-sample
// component a case needs is packed to bytes with unsigned saturation (its clip to 0..255) and
// components are averaged with the byte average, which is the format's avg() of clipped values.
// Reference samples come through MotionWindow, as in the plain version.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "kernel_impl.h"
#include "sse2_memory.h"

namespace zbq1::sse2 {

namespace {
constexpr int kBefore = 2;  // filter reach before a block (six-tap)
constexpr int kAfter = 3;   // and after it

inline __m128i Zero() { return _mm_setzero_si128(); }
inline __m128i Widen8(const uint8_t* p) { return _mm_unpacklo_epi8(Load8(p), Zero()); }
inline __m128i Times5(__m128i v) { return _mm_add_epi16(_mm_slli_epi16(v, 2), v); }
inline __m128i Times20(__m128i v) { return _mm_slli_epi16(Times5(v), 2); }
// Eight 16-bit results to bytes (clipped to 0..255) in the low half.
inline __m128i Pack(__m128i v) { return _mm_packus_epi16(v, v); }

// Unrounded filter over the widened samples w[-2] .. w[3] (four-tap: w[-1] .. w[2]).
template <bool SixTap>
inline __m128i TapsOf(__m128i m2, __m128i m1, __m128i a, __m128i b, __m128i p2, __m128i p3) {
  if (SixTap)
    return _mm_add_epi16(_mm_sub_epi16(Times20(_mm_add_epi16(a, b)), Times5(_mm_add_epi16(m1, p2))),
                         _mm_add_epi16(m2, p3));
  return _mm_sub_epi16(Times5(_mm_add_epi16(a, b)), _mm_add_epi16(m1, p2));
}

// The horizontal filter around p[0], p[1] of eight samples, unrounded.
template <bool SixTap>
inline __m128i HorizontalTaps(const uint8_t* p) {
  return TapsOf<SixTap>(SixTap ? Widen8(p - 2) : Zero(), Widen8(p - 1), Widen8(p), Widen8(p + 1), Widen8(p + 2),
                        SixTap ? Widen8(p + 3) : Zero());
}

template <bool SixTap>
inline __m128i RoundHalf(__m128i raw) {
  return SixTap ? _mm_srai_epi16(_mm_add_epi16(raw, _mm_set1_epi16(16)), 5)
                : _mm_srai_epi16(_mm_add_epi16(raw, _mm_set1_epi16(4)), 3);
}

// 8-bit output of Size x Size samples, rows `stride` apart; chunk k is columns 8k .. 8k + 7.
struct Out {
  uint8_t* p;
  ptrdiff_t stride;
};

template <int Size>
void Copy(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int r = 0; r < Size; ++r) {
    if (Size == 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p + r * out.stride),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + r * s)));
    else
      Store8(out.p + r * out.stride, Load8(g + r * s));
  }
}

// b of the block's rows.
template <int Size, bool SixTap>
void Horizontal(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int r = 0; r < Size; ++r) {
    const uint8_t* row = g + r * s;
    const __m128i low = RoundHalf<SixTap>(HorizontalTaps<SixTap>(row));
    if (Size == 8) {
      Store8(out.p + r * out.stride, Pack(low));
    } else {
      const __m128i high = RoundHalf<SixTap>(HorizontalTaps<SixTap>(row + 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p + r * out.stride), _mm_packus_epi16(low, high));
    }
  }
}

// h of the block's rows: each reference row is widened once and slides through the filter.
template <int Size, bool SixTap>
void Vertical(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int c0 = 0; c0 < Size; c0 += 8) {
    const uint8_t* column = g + c0;
    __m128i w[Size + kBefore + kAfter];
    for (int r = 0; r < Size + kBefore + kAfter; ++r)
      w[r] = SixTap || (r > 0 && r < Size + kBefore + kAfter - 1) ? Widen8(column + (r - kBefore) * s) : Zero();
    for (int r = 0; r < Size; ++r) {
      const __m128i raw = TapsOf<SixTap>(w[r], w[r + 1], w[r + 2], w[r + 3], w[r + 4], w[r + 5]);
      Store8(out.p + r * out.stride + c0, Pack(RoundHalf<SixTap>(raw)));
    }
  }
}

// j: the vertical filter over the unrounded horizontal outputs m of rows -2 .. Size + 2.
template <int Size, bool SixTap>
void Centre(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int c0 = 0; c0 < Size; c0 += 8) {
    __m128i m[Size + kBefore + kAfter];
    for (int r = 0; r < Size + kBefore + kAfter; ++r)
      m[r] = SixTap || (r > 0 && r < Size + kBefore + kAfter - 1) ? HorizontalTaps<SixTap>(g + (r - kBefore) * s + c0)
                                                                  : Zero();
    for (int r = 0; r < Size; ++r) {
      __m128i j;
      if (!SixTap) {
        const __m128i sum = TapsOf<false>(Zero(), m[r + 1], m[r + 2], m[r + 3], m[r + 4], Zero());
        j = _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(32)), 6);
      } else {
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
          __m128i sum = _mm_madd_epi16(interleave(m[r], m[r + 1]), k1);
          sum = _mm_add_epi32(sum, _mm_madd_epi16(interleave(m[r + 2], m[r + 3]), k2));
          sum = _mm_add_epi32(sum, _mm_madd_epi16(interleave(m[r + 4], m[r + 5]), k3));
          half[h] = _mm_srai_epi32(_mm_add_epi32(sum, rounding), 10);
        }
        j = _mm_packs_epi32(half[0], half[1]);  // saturates to 16 bits
      }
      Store8(out.p + r * out.stride + c0, Pack(j));
    }
  }
}

// The byte average of two Size x Size components.
template <int Size>
void Average(const uint8_t* a, ptrdiff_t as, const uint8_t* b, ptrdiff_t bs, Out out) {
  for (int r = 0; r < Size; ++r) {
    if (Size == 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + r * as));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + r * bs));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p + r * out.stride), _mm_avg_epu8(x, y));
    } else {
      Store8(out.p + r * out.stride, _mm_avg_epu8(Load8(a + r * as), Load8(b + r * bs)));
    }
  }
}

// Position (3, 3): the rounded mean of the four integer samples around.
template <int Size>
void Corner(const uint8_t* g, ptrdiff_t s, Out out) {
  for (int r = 0; r < Size; ++r)
    for (int c0 = 0; c0 < Size; c0 += 8) {
      const uint8_t* p = g + r * s + c0;
      const __m128i sum =
          _mm_add_epi16(_mm_add_epi16(Widen8(p), Widen8(p + 1)), _mm_add_epi16(Widen8(p + s), Widen8(p + s + 1)));
      Store8(out.p + r * out.stride + c0, Pack(_mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2)));
    }
}

template <int Size, bool SixTap>
void PredictLuma(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* dst,
                 ptrdiff_t dstStride) {
  const int64_t X = 4 * int64_t{bx} + (mx >> 2), Y = 4 * int64_t{by} + (my >> 2);
  const int fx = mx & 3, fy = my & 3;
  alignas(16) uint8_t scratch[(kBefore + 16 + kAfter) * kMotionScratchStride];
  ptrdiff_t s = 0;
  const uint8_t* g =
      MotionWindow(ref.luma, ref.lumaStride, ref.width, ref.height, X, Y, Size, Size, kBefore, kAfter, scratch, s);
  alignas(16) uint8_t first[Size * Size], second[Size * Size];
  const Out out{dst, dstStride}, a{first, Size}, b{second, Size};
  const auto average = [&](const uint8_t* x, ptrdiff_t xs) { Average<Size>(x, xs, first, Size, out); };
  const auto averageBoth = [&] { Average<Size>(first, Size, second, Size, out); };
  switch (fy * 4 + fx) {
    case 0:
      Copy<Size>(g, s, out);
      break;
    case 1:
      Horizontal<Size, SixTap>(g, s, a), average(g, s);
      break;
    case 2:
      Horizontal<Size, SixTap>(g, s, out);
      break;
    case 3:
      Horizontal<Size, SixTap>(g, s, a), average(g + 1, s);
      break;
    case 4:
      Vertical<Size, SixTap>(g, s, a), average(g, s);
      break;
    case 5:
      Horizontal<Size, SixTap>(g, s, a), Vertical<Size, SixTap>(g, s, b), averageBoth();
      break;
    case 6:
      Horizontal<Size, SixTap>(g, s, a), Centre<Size, SixTap>(g, s, b), averageBoth();
      break;
    case 7:
      Horizontal<Size, SixTap>(g, s, a), Vertical<Size, SixTap>(g + 1, s, b), averageBoth();
      break;
    case 8:
      Vertical<Size, SixTap>(g, s, out);
      break;
    case 9:
      Vertical<Size, SixTap>(g, s, a), Centre<Size, SixTap>(g, s, b), averageBoth();
      break;
    case 10:
      Centre<Size, SixTap>(g, s, out);
      break;
    case 11:
      Vertical<Size, SixTap>(g + 1, s, a), Centre<Size, SixTap>(g, s, b), averageBoth();
      break;
    case 12:
      Vertical<Size, SixTap>(g, s, a), average(g + s, s);
      break;
    case 13:
      Horizontal<Size, SixTap>(g + s, s, a), Vertical<Size, SixTap>(g, s, b), averageBoth();
      break;
    case 14:
      Horizontal<Size, SixTap>(g + s, s, a), Centre<Size, SixTap>(g, s, b), averageBoth();
      break;
    default:
      Corner<Size>(g, s, out);
      break;
  }
}

// Bilinear chroma at eighth samples, U and V together: an 8x8 area is one row of each plane per
// step, a 4x4 area one row of both planes in one register.
template <int Size>
void PredictChroma(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                   ptrdiff_t stride) {
  const int64_t px = 8 * int64_t{cx} + mx, py = 8 * int64_t{cy} + my;
  const int64_t x0 = px >> 3, y0 = py >> 3;
  const int fx = static_cast<int>(px & 7), fy = static_cast<int>(py & 7);
  const int width = ref.width / 2, height = ref.height / 2;
  alignas(16) uint8_t scratchU[9 * kMotionScratchStride], scratchV[9 * kMotionScratchStride];
  ptrdiff_t su = 0, sv = 0;
  const int areaWidth = Size + (fx != 0), areaHeight = Size + (fy != 0);
  const uint8_t* U =
      MotionWindow(ref.u, ref.chromaStride, width, height, x0, y0, areaWidth, areaHeight, 0, 0, scratchU, su);
  const uint8_t* V =
      MotionWindow(ref.v, ref.chromaStride, width, height, x0, y0, areaWidth, areaHeight, 0, 0, scratchV, sv);
  // The neighbour column (row) is read only when it has a weight.
  const ptrdiff_t right = fx != 0 ? 1 : 0;
  if (fx == 0 && fy == 0) {
    for (int j = 0; j < Size; ++j) {
      if (Size == 8) {
        Store8(uDst + j * stride, Load8(U + j * su));
        Store8(vDst + j * stride, Load8(V + j * sv));
      } else {
        std::memcpy(uDst + j * stride, U + j * su, 4);
        std::memcpy(vDst + j * stride, V + j * sv, 4);
      }
    }
    return;
  }
  // ((8 - fx)(8 - fy) A + fx (8 - fy) B + (8 - fx) fy C + fx fy D + 32) >> 6 as a horizontal step
  // h = 8 A + fx (B - A) on each row, then (8 h + fy (h' - h) + 32) >> 6 between rows: the same
  // sum, with two multiplies a row.
  const __m128i wx = _mm_set1_epi16(static_cast<int16_t>(fx)), wy = _mm_set1_epi16(static_cast<int16_t>(fy));
  const __m128i rounding = _mm_set1_epi16(32);
  const auto across = [&](__m128i a, __m128i b) {
    return _mm_add_epi16(_mm_slli_epi16(a, 3), _mm_mullo_epi16(_mm_sub_epi16(b, a), wx));
  };
  const auto down = [&](__m128i h0, __m128i h1) {
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(h0, 3), _mm_mullo_epi16(_mm_sub_epi16(h1, h0), wy));
    return _mm_srli_epi16(_mm_add_epi16(sum, rounding), 6);
  };
  // Rows of the area after the horizontal step; row Size is read only with a vertical fraction.
  if (Size == 8) {
    const auto rowOf = [&](const uint8_t* plane, ptrdiff_t planeStride, int j) {
      return across(Widen8(plane + j * planeStride), Widen8(plane + j * planeStride + right));
    };
    __m128i hu = rowOf(U, su, 0), hv = rowOf(V, sv, 0);
    for (int j = 0; j < Size; ++j) {
      const __m128i nu = fy != 0 ? rowOf(U, su, j + 1) : hu, nv = fy != 0 ? rowOf(V, sv, j + 1) : hv;
      const __m128i both = _mm_packus_epi16(down(hu, nu), down(hv, nv));
      Store8(uDst + j * stride, both);
      Store8(vDst + j * stride, _mm_unpackhi_epi64(both, both));
      if (j + 1 < Size) {
        hu = fy != 0 ? nu : rowOf(U, su, j + 1);
        hv = fy != 0 ? nv : rowOf(V, sv, j + 1);
      }
    }
    return;
  }
  const auto pair = [](const uint8_t* u, const uint8_t* v) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(Load4(u), Load4(v)), Zero());
  };
  const auto rowAt = [&](int j) {
    return across(pair(U + j * su, V + j * sv), pair(U + j * su + right, V + j * sv + right));
  };
  __m128i h = rowAt(0);
  for (int j = 0; j < Size; ++j) {
    const __m128i next = fy != 0 ? rowAt(j + 1) : h;
    const __m128i bytes = Pack(down(h, next));
    Store4(uDst + j * stride, bytes);
    Store4(vDst + j * stride, _mm_srli_si128(bytes, 4));
    if (j + 1 < Size) h = fy != 0 ? next : rowAt(j + 1);
  }
}
}  // namespace

// Asks for the chroma reference rows of a block before its luma is formed, so that they are in
// cache when its chroma is: the chroma planes are apart from luma, and their first reads missed.
// The area is clamped to the planes: a prefetch only needs an address near the samples.
template <int Size>
void PrefetchChroma(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my) {
  const int width = ref.width / 2, height = ref.height / 2;
  const int64_t x0 = std::clamp<int64_t>((8 * int64_t{cx} + mx) >> 3, 0, width - 1);
  const int64_t y0 = std::clamp<int64_t>((8 * int64_t{cy} + my) >> 3, 0, height - 1);
  const int64_t rows = std::min<int64_t>(Size + 1, height - y0);
  for (int64_t j = 0; j < rows; ++j) {
    const ptrdiff_t offset = static_cast<ptrdiff_t>((y0 + j) * ref.chromaStride + x0);
    _mm_prefetch(reinterpret_cast<const char*>(ref.u + offset), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ref.v + offset), _MM_HINT_T0);
  }
}

void PredictChroma4x4(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                      ptrdiff_t stride) {
  PredictChroma<4>(ref, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictChroma8x8(const ReferencePicture& ref, int cx, int cy, int32_t mx, int32_t my, uint8_t* uDst, uint8_t* vDst,
                      ptrdiff_t stride) {
  PredictChroma<8>(ref, cx, cy, mx, my, uDst, vDst, stride);
}

void PredictLumaBlock8(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                       ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {
  PrefetchChroma<4>(ref, 2 * bx, 2 * by, mx, my);
  PredictLuma<8, false>(ref, bx, by, mx, my, lumaDst, lumaStride);
  PredictChroma<4>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, chromaStride);
}

void PredictLumaMb16(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                     ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {
  PrefetchChroma<8>(ref, 2 * bx, 2 * by, mx, my);
  PredictLuma<16, false>(ref, bx, by, mx, my, lumaDst, lumaStride);
  PredictChroma<8>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, chromaStride);
}

void PredictLumaBlock8Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                          ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {
  PrefetchChroma<4>(ref, 2 * bx, 2 * by, mx, my);
  PredictLuma<8, true>(ref, bx, by, mx, my, lumaDst, lumaStride);
  PredictChroma<4>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, chromaStride);
}

void PredictLumaMb16Alt(const ReferencePicture& ref, int bx, int by, int32_t mx, int32_t my, uint8_t* lumaDst,
                        ptrdiff_t lumaStride, uint8_t* uDst, uint8_t* vDst, ptrdiff_t chromaStride) {
  PrefetchChroma<8>(ref, 2 * bx, 2 * by, mx, my);
  PredictLuma<16, true>(ref, bx, by, mx, my, lumaDst, lumaStride);
  PredictChroma<8>(ref, 2 * bx, 2 * by, mx, my, uDst, vDst, chromaStride);
}

}  // namespace zbq1::sse2
