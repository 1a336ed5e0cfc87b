#pragma once
// SSE2 pieces of the deblocking filter: sixteen lines per register in 8-bit lanes, giving the
// bytes of the plain table. A luma edge is 16 lines; a chroma edge is 8 lines of U and 8 of V,
// filtered together. Lines across a vertical edge are rows, turned into lanes by byte transposes.
// The filter steps themselves are edge_steps.h's. Include only from files compiled with SSE2 enabled.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "deblock.h"
#include "deblock_tables.h"
#include "edge_steps.h"
#include "sse2_kernels.h"
#include "sse2_memory.h"

namespace zbq1::deblock_sse2 {

// The strong filter, which few edges take, stays out of the edge loops so that they keep more of
// their lines in registers.
#if defined(__GNUC__)
#define ZBQ1_DEBLOCK_OUT_OF_LINE __attribute__((noinline))
#else
#define ZBQ1_DEBLOCK_OUT_OF_LINE
#endif

using sse2::Load16;
using sse2::Load4;
using sse2::Load8;
using sse2::Store16;
using sse2::Store4;
using sse2::Store8;

using deblock_simd::Blend;
using deblock_simd::SetupOfEdge;

inline __m128i Bytes(int v) { return _mm_set1_epi8(static_cast<char>(v)); }

inline int ClampQp(int qp) { return qp < 0 ? 0 : qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp; }

// What one edge call filters and how.
struct EdgeSetup {
  __m128i alpha1, beta1;  // alpha - 1, beta - 1
  __m128i tc0;
  __m128i normal;  // lanes of strength 1..3
  __m128i strong;  // lanes of strength 4
  bool anyStrong;
  bool onlyStrong;  // no lane of strength 1..3 (an intra macroblock's edges)
};

// The 16 strength bytes of one direction of a macroblock (edge x at bytes 4x..4x+3, clamped to 4),
// their tc0 at one QP and the thresholds of that QP.
struct EdgeSet {
  using Setup = EdgeSetup;
  __m128i strengths;
  __m128i tc0;
  __m128i alpha1, beta1;
  int zeroPieces;  // bit i set where strength byte i is 0

  bool EdgeFiltered(int edge) const { return ((zeroPieces >> (4 * edge)) & 0xF) != 0xF; }
};

// The samples across the edge, one line per lane.
struct Samples {
  __m128i p3, p2, p1, p0, q0, q1, q2, q3;
};

inline __m128i LoadLimit(const uint8_t bytes[16]) { return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes)); }

// strengths: clamped to 4. limits: those of a QP whose alpha is not 0.
inline EdgeSet EdgeSetOf(__m128i strengths, const DeblockLimitBytes& limits) {
  const __m128i tc0 =
      deblock_simd::Tc0Of(strengths, LoadLimit(limits.tc0[1]), LoadLimit(limits.tc0[2]), LoadLimit(limits.tc0[3]));
  return deblock_simd::EdgeSetOf<EdgeSet>(strengths, tc0, LoadLimit(limits.alpha1), LoadLimit(limits.beta1));
}

template <bool Luma>
ZBQ1_DEBLOCK_OUT_OF_LINE void ApplyStrong(Samples& out, const Samples& s, __m128i strong, __m128i ap, __m128i aq) {
  deblock_simd::ApplyStrong<Luma>(out, s, strong, ap, aq, Bytes(-1));
}

// Filters the 16 lines in s by the lanes' strengths; false when no line passes the thresholds (none
// changes). MayBeStrong false: the setup's strengths are at most 3 (its strong lanes are not set).
template <bool Luma, bool MayBeStrong = true>
inline bool FilterLines(Samples& s, const EdgeSetup& e) {
  return deblock_simd::FilterLines<Luma, MayBeStrong>(s, e, Bytes(-1), ApplyStrong<Luma>);
}

// FilterLines on the lines held in lines[0..7] as p3..q3.
template <bool Luma, bool MayBeStrong = true>
inline bool FilterHeldLines(__m128i* lines, const EdgeSetup& e) {
  return deblock_simd::FilterHeldLines<Luma, MayBeStrong, Samples>(lines, e, Bytes(-1), ApplyStrong<Luma>);
}

// ---- moving lines in and out --------------------------------------------------------------------

inline void Store8High(uint8_t* p, __m128i v) { Store8(p, _mm_unpackhi_epi64(v, v)); }

// Rows r[0..15] of 8 bytes (in the low halves) to 8 columns of 16 bytes, s.p3 the first column.
inline Samples Transpose16x8(const __m128i r[16]) { return deblock_simd::Transpose16x8<Samples>(r); }

// The 16 lines of a vertical edge: rows 0-7 from first, rows 8-15 from second.
inline Samples LoadVertical(const uint8_t* first, const uint8_t* second, ptrdiff_t stride) {
  __m128i r[16];
  for (int i = 0; i < 8; ++i) {
    r[i] = Load8(first - 4 + i * stride);
    r[8 + i] = Load8(second - 4 + i * stride);
  }
  return Transpose16x8(r);
}

// Writes p1..q1 of the 16 lines back as 4 bytes per row.
inline void StoreVerticalInner(uint8_t* first, uint8_t* second, ptrdiff_t stride, const Samples& s) {
  const __m128i p10Low = _mm_unpacklo_epi8(s.p1, s.p0), p10High = _mm_unpackhi_epi8(s.p1, s.p0);
  const __m128i q01Low = _mm_unpacklo_epi8(s.q0, s.q1), q01High = _mm_unpackhi_epi8(s.q0, s.q1);
  __m128i rows[4] = {_mm_unpacklo_epi16(p10Low, q01Low), _mm_unpackhi_epi16(p10Low, q01Low),
                     _mm_unpacklo_epi16(p10High, q01High), _mm_unpackhi_epi16(p10High, q01High)};
  for (int group = 0; group < 4; ++group) {
    uint8_t* base = (group < 2 ? first : second) + (group % 2) * 4 * stride - 2;
    __m128i v = rows[group];
    for (int i = 0; i < 4; ++i, v = _mm_srli_si128(v, 4)) Store4(base + i * stride, v);
  }
}

// Writes all 8 samples of the 16 lines back.
inline void StoreVerticalAll(uint8_t* first, uint8_t* second, ptrdiff_t stride, const Samples& s) {
  __m128i pairs[8];
  deblock_simd::ColumnsToRowPairs(s, pairs);
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 4; ++i) {
      uint8_t* row = (h == 0 ? first : second) - 4 + 2 * i * stride;
      Store8(row, pairs[4 * h + i]);
      Store8High(row + stride, pairs[4 * h + i]);
    }
}

// ---- the table's functions ----------------------------------------------------------------------

// One edge with its setup: q0 as in the table's functions.
void LumaVerticalEdge(uint8_t* q0, ptrdiff_t stride, const EdgeSetup& e);
void LumaHorizontalEdge(uint8_t* q0, ptrdiff_t stride, const EdgeSetup& e);
void ChromaVerticalEdge(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const EdgeSetup& e);
void ChromaHorizontalEdge(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const EdgeSetup& e);

}  // namespace zbq1::deblock_sse2
