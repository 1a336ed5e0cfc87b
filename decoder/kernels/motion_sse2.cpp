// Luma and chroma motion compensation with SSE2, straight into the 8-bit picture, in the frame of
// motion_simd.h. Filters run on eight 16-bit lanes (a row of an 8x8 block, or half a row of a
// macroblock).
#include <emmintrin.h>

#include "kernel_impl.h"
#include "motion_simd.h"
#include "sse2_memory.h"

namespace zbq1::sse2 {

namespace {
inline __m128i Zero() { return _mm_setzero_si128(); }
inline __m128i Widen8(const uint8_t* p) { return _mm_unpacklo_epi8(Load8(p), Zero()); }
inline __m128i Times5(__m128i v) { return _mm_add_epi16(_mm_slli_epi16(v, 2), v); }
inline __m128i Times20(__m128i v) { return _mm_slli_epi16(Times5(v), 2); }

// Unrounded filter over the widened samples w[-2] .. w[3] (four-tap: w[-1] .. w[2]).
template <bool SixTap>
inline __m128i TapsOf(__m128i m2, __m128i m1, __m128i a, __m128i b, __m128i p2, __m128i p3) {
  if (SixTap)
    return _mm_add_epi16(_mm_sub_epi16(Times20(_mm_add_epi16(a, b)), Times5(_mm_add_epi16(m1, p2))),
                         _mm_add_epi16(m2, p3));
  return _mm_sub_epi16(Times5(_mm_add_epi16(a, b)), _mm_add_epi16(m1, p2));
}

struct Filters {
  template <bool SixTap>
  static __m128i RoundHalf(__m128i raw) {
    return simd::RoundHalf<SixTap>(raw);
  }

  template <int Width, bool SixTap>
  static void HorizontalTaps(const uint8_t* p, __m128i* taps) {
    for (int c = 0; c < Width / 8; ++c) {
      const uint8_t* q = p + 8 * c;
      taps[c] = TapsOf<SixTap>(SixTap ? Widen8(q - 2) : Zero(), Widen8(q - 1), Widen8(q), Widen8(q + 1), Widen8(q + 2),
                               SixTap ? Widen8(q + 3) : Zero());
    }
  }

  // Each reference row is widened once and slides through the filter.
  template <int Width, int Height, bool SixTap>
  static void Vertical(const uint8_t* g, ptrdiff_t s, simd::Out out) {
    constexpr int lead = simd::kLead<SixTap>, rows = lead + Height + simd::kTrail<SixTap>;
    for (int c0 = 0; c0 < Width; c0 += 8) {
      __m128i w[rows + 2];  // four-tap: two zero rows, so that one TapsOf serves both filters
      for (int i = 0; i < rows; ++i) w[i + 2 - lead] = Widen8(g + c0 + (i - lead) * s);
      if (!SixTap) w[0] = w[rows + 1] = Zero();
      for (int r = 0; r < Height; ++r) {
        const __m128i raw = TapsOf<SixTap>(w[r], w[r + 1], w[r + 2], w[r + 3], w[r + 4], w[r + 5]);
        const __m128i rounded = simd::RoundHalf<SixTap>(raw);
        simd::Emit8(out, r, c0, _mm_packus_epi16(rounded, rounded));
      }
    }
  }
};

// ((8 - fx)(8 - fy) A + fx (8 - fy) B + (8 - fx) fy C + fx fy D + 32) >> 6 as a horizontal step
// h = 8 A + fx (B - A) on each row, then (8 h + fy (h' - h) + 32) >> 6 between rows: the same
// sum, with two multiplies a row. An area 8 wide is one row of each plane per step, one 4 wide
// one row of both planes in one register.
struct Bilinear {
  template <int Width, int Height>
  static void Rows(const uint8_t* U, ptrdiff_t su, const uint8_t* V, ptrdiff_t sv, int fx, int fy, uint8_t* uDst,
                   uint8_t* vDst, ptrdiff_t stride) {
    const ptrdiff_t right = fx != 0 ? 1 : 0;  // the neighbour column is read only with a weight
    const __m128i wx = _mm_set1_epi16(static_cast<int16_t>(fx)), wy = _mm_set1_epi16(static_cast<int16_t>(fy));
    const __m128i rounding = _mm_set1_epi16(32);
    const auto across = [&](__m128i a, __m128i b) {
      return _mm_add_epi16(_mm_slli_epi16(a, 3), _mm_mullo_epi16(_mm_sub_epi16(b, a), wx));
    };
    const auto down = [&](__m128i h0, __m128i h1) {
      const __m128i sum = _mm_add_epi16(_mm_slli_epi16(h0, 3), _mm_mullo_epi16(_mm_sub_epi16(h1, h0), wy));
      return _mm_srli_epi16(_mm_add_epi16(sum, rounding), 6);
    };
    // Rows of the area after the horizontal step; row Height is read only with a vertical fraction.
    if (Width == 8) {
      const auto rowOf = [&](const uint8_t* plane, ptrdiff_t planeStride, int j) {
        return across(Widen8(plane + j * planeStride), Widen8(plane + j * planeStride + right));
      };
      __m128i hu = rowOf(U, su, 0), hv = rowOf(V, sv, 0);
      for (int j = 0; j < Height; ++j) {
        const __m128i nu = fy != 0 ? rowOf(U, su, j + 1) : hu, nv = fy != 0 ? rowOf(V, sv, j + 1) : hv;
        const __m128i both = _mm_packus_epi16(down(hu, nu), down(hv, nv));
        Store8(uDst + j * stride, both);
        Store8(vDst + j * stride, _mm_unpackhi_epi64(both, both));
        if (j + 1 < Height) {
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
    for (int j = 0; j < Height; ++j) {
      const __m128i next = fy != 0 ? rowAt(j + 1) : h;
      const __m128i down8 = down(h, next);
      const __m128i bytes = _mm_packus_epi16(down8, down8);
      Store4(uDst + j * stride, bytes);
      Store4(vDst + j * stride, _mm_srli_si128(bytes, 4));
      if (j + 1 < Height) h = fy != 0 ? next : rowAt(j + 1);
    }
  }
};
}  // namespace

ZBQ1_DEFINE_MOTION_KERNELS(Filters, Bilinear)

}  // namespace zbq1::sse2
