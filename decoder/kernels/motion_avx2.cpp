// Motion compensation with AVX2: the SSSE3 filters, but a 16-wide luma row runs through one 256-bit
// register (the left eight outputs in the low lane, the right eight in the high one), which halves
// the shuffles and multiply-adds of most macroblocks. Same sums as SSSE3, so the same results.
#include <immintrin.h>

#include "kernel_impl.h"
#include "motion_simd.h"
#include "motion_ssse3.h"
#include "sse2_memory.h"

namespace zbq1::avx2 {

namespace {
using sse2::Load16;

inline __m256i Weights(int first, int second) {
  return _mm256_set1_epi16(static_cast<int16_t>(static_cast<uint8_t>(second) << 8 | static_cast<uint8_t>(first)));
}

// The byte pairs (b[Start + i], b[Start + i + 1]) of each lane, from index Low in the low lane and
// High in the high one.
template <int Low, int High>
inline __m256i Pairs(__m256i b) {
  return _mm256_shuffle_epi8(
      b, _mm256_setr_epi8(Low, Low + 1, Low + 1, Low + 2, Low + 2, Low + 3, Low + 3, Low + 4, Low + 4, Low + 5,
                          Low + 5, Low + 6, Low + 6, Low + 7, Low + 7, Low + 8, High, High + 1, High + 1, High + 2,
                          High + 2, High + 3, High + 3, High + 4, High + 4, High + 5, High + 5, High + 6, High + 6,
                          High + 7, High + 7, High + 8));
}

inline __m256i Both(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

inline void Split(__m256i v, __m128i* lanes) {
  lanes[0] = _mm256_castsi256_si128(v);
  lanes[1] = _mm256_extracti128_si256(v, 1);
}

// The filter from its byte pairs at offsets 0, 2 and 4 (four-tap: 0 and 2), like ssse3's.
template <bool SixTap>
inline __m256i Taps(__m256i pairs0, __m256i pairs2, __m256i pairs4) {
  if (!SixTap)
    return _mm256_add_epi16(_mm256_maddubs_epi16(pairs0, Weights(-1, 5)), _mm256_maddubs_epi16(pairs2, Weights(5, -1)));
  return _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(pairs0, Weights(1, -5)),
                                           _mm256_maddubs_epi16(pairs2, Weights(20, 20))),
                          _mm256_maddubs_epi16(pairs4, Weights(-5, 1)));
}

struct Filters : ssse3::Filters {
  template <int Width, bool SixTap>
  static void HorizontalTaps(const uint8_t* p, __m128i* taps) {
    if constexpr (Width != 16) {
      ssse3::Filters::HorizontalTaps<Width, SixTap>(p, taps);
    } else {
      // As ssse3's: sixteen bytes from p - lead, and the sixteen that end the run at p[15 + trail],
      // now one lane each.
      constexpr int lead = simd::kLead<SixTap>, trail = simd::kTrail<SixTap>, high = 8 - lead - trail;
      const __m256i b = Both(Load16(p - lead), Load16(p + trail));
      Split(Taps<SixTap>(Pairs<0, high>(b), Pairs<2, high + 2>(b), Pairs<4, high + 4>(b)), taps);
    }
  }

  // j of a 16-wide block as motion_simd.h's, with a whole row per register.
  template <int Width, int Height, bool SixTap>
    requires(Width == 16)
  static void Centre(const uint8_t* g, ptrdiff_t s, simd::Out out) {
    constexpr int lead = simd::kLead<SixTap>, trail = simd::kTrail<SixTap>, rows = lead + Height + trail;
    constexpr int high = 8 - lead - trail;
    __m256i m[rows];
    for (int i = 0; i < rows; ++i) {
      const uint8_t* p = g + (i - lead) * s;
      const __m256i b = Both(Load16(p - lead), Load16(p + trail));
      m[i] = Taps<SixTap>(Pairs<0, high>(b), Pairs<2, high + 2>(b), Pairs<4, high + 4>(b));
    }
    for (int r = 0; r < Height; ++r) {
      const __m256i j = simd::CentreFromTaps<SixTap, __m256i>([&](int i) { return m[r + i]; });
      __m128i lanes[2];
      Split(j, lanes);
      simd::EmitRow<Width>(out, r, lanes);
    }
  }

  template <int Width, int Height, bool SixTap>
  static void Vertical(const uint8_t* g, ptrdiff_t s, simd::Out out) {
    if constexpr (Width != 16) {
      ssse3::Filters::Vertical<Width, Height, SixTap>(g, s, out);
    } else {
      // Each row's left eight samples in the low quadword of the low lane, its right eight in
      // that of the high lane, so that a lane-wise byte interleave of two rows pairs a column.
      constexpr int lead = simd::kLead<SixTap>, rows = lead + Height + simd::kTrail<SixTap>;
      __m256i row[rows];
      for (int i = 0; i < rows; ++i)
        row[i] = _mm256_permute4x64_epi64(_mm256_castsi128_si256(Load16(g + (i - lead) * s)), 0x50);
      for (int r = 0; r < Height; ++r) {
        const __m256i* at = row + r;
        const auto pair = [at](int i) { return _mm256_unpacklo_epi8(at[i], at[i + 1]); };
        const __m256i raw = Taps<SixTap>(pair(0), pair(2), SixTap ? pair(4) : pair(0));
        __m128i lanes[2];
        Split(_mm256_mulhrs_epi16(raw, _mm256_set1_epi16(SixTap ? 1 << 10 : 1 << 12)), lanes);
        simd::EmitRow<Width>(out, r, lanes);
      }
    }
  }
};
}  // namespace

ZBQ1_DEFINE_MOTION_KERNELS(Filters, ssse3::Bilinear)

}  // namespace zbq1::avx2
