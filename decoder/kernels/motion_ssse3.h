#pragma once
// The filters of luma and chroma motion compensation with SSSE3, in the frame of motion_simd.h: each filter tap
// pair is one byte multiply-add (pmaddubsw) of neighbouring samples, paired by a byte shuffle,
// with signed byte weights. No sum leaves 16 bits: a four-tap pair lies in -255 .. 1275, the
// six-tap sum in -2550 .. 10710, a chroma pair in 0 .. 64 * 255, so the results equal the SSE2 and
// plain ones bit for bit.
// Internal linkage on purpose, like motion_simd.h: the AVX2 kernels build on these filters in a file
// compiled with wider instructions.
#include <tmmintrin.h>

#include "kernel_impl.h"
#include "motion_simd.h"
#include "sse2_memory.h"

namespace zbq1::ssse3 {

namespace {
using sse2::Load16;
using sse2::Load4;
using sse2::Load8;
using sse2::Store4;
using sse2::Store8;

// Weights (first, second) for every byte pair of a multiply-add.
inline __m128i Weights(int first, int second) {
  return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint8_t>(second) << 8 | static_cast<uint8_t>(first)));
}

// The byte pairs (b[Start + i], b[Start + i + 1]) for i = 0 .. 7.
template <int Start>
inline __m128i Pairs(__m128i b) {
  return _mm_shuffle_epi8(
      b, _mm_setr_epi8(Start, Start + 1, Start + 1, Start + 2, Start + 2, Start + 3, Start + 3, Start + 4, Start + 4,
                       Start + 5, Start + 5, Start + 6, Start + 6, Start + 7, Start + 7, Start + 8));
}

// The filter of eight positions from bytes whose index Start holds the first sample it reads.
template <bool SixTap, int Start>
inline __m128i TapsFrom(__m128i b) {
  if (!SixTap)
    return _mm_add_epi16(_mm_maddubs_epi16(Pairs<Start>(b), Weights(-1, 5)),
                         _mm_maddubs_epi16(Pairs<Start + 2>(b), Weights(5, -1)));
  return _mm_add_epi16(_mm_add_epi16(_mm_maddubs_epi16(Pairs<Start>(b), Weights(1, -5)),
                                     _mm_maddubs_epi16(Pairs<Start + 2>(b), Weights(20, 20))),
                       _mm_maddubs_epi16(Pairs<Start + 4>(b), Weights(-5, 1)));
}

// Pairs of vertically neighbouring rows, multiply-added like TapsFrom; `rows` holds row -lead
// first, `High` takes the upper eight columns.
template <bool SixTap, bool High>
inline __m128i VerticalTapsFrom(const __m128i* rows) {
  const auto pair = [rows](int i) {
    return High ? _mm_unpackhi_epi8(rows[i], rows[i + 1]) : _mm_unpacklo_epi8(rows[i], rows[i + 1]);
  };
  if (!SixTap)
    return _mm_add_epi16(_mm_maddubs_epi16(pair(0), Weights(-1, 5)), _mm_maddubs_epi16(pair(2), Weights(5, -1)));
  return _mm_add_epi16(
      _mm_add_epi16(_mm_maddubs_epi16(pair(0), Weights(1, -5)), _mm_maddubs_epi16(pair(2), Weights(20, 20))),
      _mm_maddubs_epi16(pair(4), Weights(-5, 1)));
}

struct Filters {
  // (raw + 4) >> 3 (six-tap: (raw + 16) >> 5) as one rounding high multiply.
  template <bool SixTap>
  static __m128i RoundHalf(__m128i raw) {
    return _mm_mulhrs_epi16(raw, _mm_set1_epi16(SixTap ? 1 << 10 : 1 << 12));
  }

  // Loads read exactly the samples the filter reaches: lead + Width + trail of them.
  template <int Width, bool SixTap>
  static void HorizontalTaps(const uint8_t* p, __m128i* taps) {
    constexpr int lead = simd::kLead<SixTap>, trail = simd::kTrail<SixTap>, count = lead + 8 + trail;
    if (Width == 8) {
      // The `count` bytes from p - lead in one register: eight, then the last count - 8 of the
      // eight that end the run.
      const __m128i tail = _mm_srli_epi64(Load8(p - lead + count - 8), 8 * (16 - count));
      taps[0] = TapsFrom<SixTap, 0>(_mm_unpacklo_epi64(Load8(p - lead), tail));
      return;
    }
    // Sixteen bytes from p - lead, and the sixteen that end the run at p[15 + trail]; in the
    // latter p[8 - lead] has index 8 - lead - trail.
    taps[0] = TapsFrom<SixTap, 0>(Load16(p - lead));
    taps[1] = TapsFrom<SixTap, 8 - lead - trail>(Load16(p + trail));
  }

  template <int Width, int Height, bool SixTap>
  static void Vertical(const uint8_t* g, ptrdiff_t s, simd::Out out) {
    constexpr int lead = simd::kLead<SixTap>, rows = lead + Height + simd::kTrail<SixTap>;
    __m128i row[rows];
    for (int i = 0; i < rows; ++i) row[i] = Width == 16 ? Load16(g + (i - lead) * s) : Load8(g + (i - lead) * s);
    for (int r = 0; r < Height; ++r) {
      __m128i lanes[2];
      lanes[0] = RoundHalf<SixTap>(VerticalTapsFrom<SixTap, false>(row + r));
      if (Width == 16) lanes[1] = RoundHalf<SixTap>(VerticalTapsFrom<SixTap, true>(row + r));
      simd::EmitRow<Width>(out, r, lanes);
    }
  }
};

// ((8 - fx)(8 - fy) A + fx (8 - fy) B + (8 - fx) fy C + fx fy D + 32) >> 6: A and B (C and D)
// side by side in byte pairs, one multiply-add per row and weight pair. With a fraction in one
// direction only, the pairs are the two samples along it. An area 8 wide is one register per
// plane and row, one 4 wide one register for a row of both planes.
struct Bilinear {
  template <int Width, int Height>
  static void Rows(const uint8_t* U, ptrdiff_t su, const uint8_t* V, ptrdiff_t sv, int fx, int fy, uint8_t* uDst,
                   uint8_t* vDst, ptrdiff_t stride) {
    // Byte pairs of row j with the sample at `next` further.
    const auto pairs = [](const uint8_t* u, const uint8_t* v, ptrdiff_t uNext, ptrdiff_t vNext, __m128i& uOut,
                          __m128i& vOut) {
      if (Width == 8) {
        uOut = _mm_unpacklo_epi8(Load8(u), Load8(u + uNext));
        vOut = _mm_unpacklo_epi8(Load8(v), Load8(v + vNext));
      } else {
        uOut = _mm_unpacklo_epi64(_mm_unpacklo_epi8(Load4(u), Load4(u + uNext)),
                                  _mm_unpacklo_epi8(Load4(v), Load4(v + vNext)));
      }
    };
    const auto store = [&](int j, __m128i uSum, __m128i vSum) {
      // (sum + 32) >> 6 as a rounding high multiply by 2^9.
      const __m128i scale = _mm_set1_epi16(512);
      uSum = _mm_mulhrs_epi16(uSum, scale);
      if (Width == 8) {
        const __m128i both = _mm_packus_epi16(uSum, _mm_mulhrs_epi16(vSum, scale));
        Store8(uDst + j * stride, both);
        Store8(vDst + j * stride, _mm_unpackhi_epi64(both, both));
      } else {
        const __m128i both = _mm_packus_epi16(uSum, uSum);
        Store4(uDst + j * stride, both);
        Store4(vDst + j * stride, _mm_srli_si128(both, 4));
      }
    };
    __m128i u = _mm_setzero_si128(), v = _mm_setzero_si128();
    if (fx == 0 || fy == 0) {
      const int f = fx + fy;
      const __m128i w = Weights(8 * (8 - f), 8 * f);
      const ptrdiff_t uNext = fx != 0 ? 1 : su, vNext = fx != 0 ? 1 : sv;
      for (int j = 0; j < Height; ++j) {
        pairs(U + j * su, V + j * sv, uNext, vNext, u, v);
        store(j, _mm_maddubs_epi16(u, w), _mm_maddubs_epi16(v, w));
      }
      return;
    }
    const __m128i top = Weights((8 - fx) * (8 - fy), fx * (8 - fy)), bottom = Weights((8 - fx) * fy, fx * fy);
    pairs(U, V, 1, 1, u, v);
    for (int j = 0; j < Height; ++j) {
      __m128i uBelow = _mm_setzero_si128(), vBelow = _mm_setzero_si128();
      pairs(U + (j + 1) * su, V + (j + 1) * sv, 1, 1, uBelow, vBelow);
      store(j, _mm_add_epi16(_mm_maddubs_epi16(u, top), _mm_maddubs_epi16(uBelow, bottom)),
            _mm_add_epi16(_mm_maddubs_epi16(v, top), _mm_maddubs_epi16(vBelow, bottom)));
      u = uBelow, v = vBelow;
    }
  }
};
}  // namespace

}  // namespace zbq1::ssse3
