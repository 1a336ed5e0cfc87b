#pragma once
// SSE2 pieces of the deblocking filter: sixteen lines per register in 8-bit lanes, giving the
// bytes of the reference. A luma edge is 16 lines; a chroma edge is 8 lines of U and 8 of V,
// filtered together. Lines across a vertical edge are rows, turned into lanes by byte transposes.
// The normal filters work on bytes with averaging tricks whose results equal the reference's
// arithmetic exactly (see ApplyNormalDelta); the strong filter, which only edges beside intra
// blocks take, widens to 16 bits. Include only from files compiled with SSE2 enabled.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "deblock.h"
#include "deblock_tables.h"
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

// ---- lanes and masks ----------------------------------------------------------------------------

inline __m128i Zero() { return _mm_setzero_si128(); }
inline __m128i Bytes(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
inline __m128i AbsDiff(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }
// All ones where x < limit, given limitMinus1 = limit - 1 (limit at least 1).
inline __m128i Below(__m128i x, __m128i limitMinus1) { return _mm_cmpeq_epi8(_mm_subs_epu8(x, limitMinus1), Zero()); }
// (a + b) >> 1 rounded down.
inline __m128i AverageDown(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), Bytes(1)));
}
inline __m128i Blend(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline int ClampQp(int qp) { return qp < 0 ? 0 : qp >= kDeblockQpCount ? kDeblockQpCount - 1 : qp; }

// What one edge call filters and how.
struct EdgeSetup {
  __m128i alpha1, beta1;  // alpha - 1, beta - 1
  __m128i tc0;
  __m128i normal;  // lanes of strength 1..3
  __m128i strong;  // lanes of strength 4
  bool anyStrong;
};

// The 16 strength bytes of one direction of a macroblock (edge x at bytes 4x..4x+3, clamped to 4),
// their tc0 at one QP and the thresholds of that QP.
struct EdgeSet {
  __m128i strengths;
  __m128i tc0;
  __m128i alpha1, beta1;
  int zeroPieces;  // bit i set where strength byte i is 0

  bool EdgeFiltered(int edge) const { return ((zeroPieces >> (4 * edge)) & 0xF) != 0xF; }
};

inline __m128i LoadLimit(const uint8_t bytes[16]) { return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes)); }

// strengths: clamped to 4. limits: those of a QP whose alpha is not 0.
inline EdgeSet EdgeSetOf(__m128i strengths, const DeblockLimitBytes& limits) {
  EdgeSet set;
  set.strengths = strengths;
  __m128i tc0 = _mm_and_si128(_mm_cmpeq_epi8(strengths, Bytes(1)), LoadLimit(limits.tc0[1]));
  tc0 = _mm_or_si128(tc0, _mm_and_si128(_mm_cmpeq_epi8(strengths, Bytes(2)), LoadLimit(limits.tc0[2])));
  set.tc0 = _mm_or_si128(tc0, _mm_and_si128(_mm_cmpeq_epi8(strengths, Bytes(3)), LoadLimit(limits.tc0[3])));
  set.alpha1 = LoadLimit(limits.alpha1);
  set.beta1 = LoadLimit(limits.beta1);
  set.zeroPieces = _mm_movemask_epi8(_mm_cmpeq_epi8(strengths, Zero()));
  return set;
}

// Edge Edge's four bytes spread over the 16 lanes: luma pieces are 4 lines, chroma pieces 2
// lines of U (lanes 0-7) and the same 2 lines of V (lanes 8-15).
template <int Edge, bool Luma>
inline __m128i EdgeLanes(__m128i bytes) {
  __m128i v = _mm_srli_si128(bytes, 4 * Edge);
  v = _mm_unpacklo_epi8(v, v);
  return Luma ? _mm_unpacklo_epi16(v, v) : _mm_unpacklo_epi64(v, v);
}

template <int Edge, bool Luma>
inline EdgeSetup SetupOfEdge(const EdgeSet& set) {
  const __m128i strengths = EdgeLanes<Edge, Luma>(set.strengths);
  EdgeSetup e;
  e.alpha1 = set.alpha1;
  e.beta1 = set.beta1;
  e.tc0 = EdgeLanes<Edge, Luma>(set.tc0);
  e.strong = _mm_cmpgt_epi8(strengths, Bytes(3));
  e.normal = _mm_andnot_si128(e.strong, _mm_cmpgt_epi8(strengths, Zero()));
  e.anyStrong = _mm_movemask_epi8(e.strong) != 0;
  return e;
}

// ---- the filters --------------------------------------------------------------------------------

// The samples across the edge, one line per lane.
struct Samples {
  __m128i p3, p2, p1, p0, q0, q1, q2, q3;
};

// The clipped step of the normal filters, added to p0 and taken from q0:
//   d = clip((4 (q0 - p0) + (p1 - q1) + 4) >> 3, -tc, tc).
// With u = q0 - p0 = 2a + e (e its lowest bit) and v = p1 - q1:
//   avg(~q1, p1)          = 128 + floor(v / 2)
//   avg(that, 3)          =  66 + floor(v / 4)
//   avg(that, e)          =  33 + floor((floor(v / 4) + e + 1) / 2)
//   + avg(~p0, q0)        = 161 + a + floor((floor(v / 4) + e + 1) / 2) = 161 + floor((4u + v + 4) / 8)
// which saturates only for steps above 93, far beyond any tc (at most 27).
inline void ApplyNormalDelta(Samples& out, const Samples& s, __m128i tc) {
  const __m128i ones = Bytes(-1);
  __m128i t = _mm_avg_epu8(_mm_xor_si128(s.q1, ones), s.p1);
  t = _mm_avg_epu8(t, Bytes(3));
  t = _mm_avg_epu8(t, _mm_and_si128(_mm_xor_si128(s.p0, s.q0), Bytes(1)));
  t = _mm_adds_epu8(t, _mm_avg_epu8(_mm_xor_si128(s.p0, ones), s.q0));
  const __m128i bias = Bytes(161);
  const __m128i up = _mm_min_epu8(_mm_subs_epu8(t, bias), tc);
  const __m128i down = _mm_min_epu8(_mm_subs_epu8(bias, t), tc);
  out.p0 = _mm_adds_epu8(_mm_subs_epu8(s.p0, down), up);
  out.q0 = _mm_adds_epu8(_mm_subs_epu8(s.q0, up), down);
}

// Strong filter in 16-bit lanes for one half of the lines.
struct Wide {
  __m128i p3, p2, p1, p0, q0, q1, q2, q3;
};
inline __m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
inline __m128i Round3(__m128i sum) { return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(4)), 3); }
inline __m128i Round2(__m128i sum) { return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2); }

struct StrongHalf {
  __m128i p2, p1, p0, q0, q1, q2;  // with the side's sum condition
  __m128i p0Flat, q0Flat;          // without it
};

template <bool Luma>
inline StrongHalf StrongOf(const Wide& w) {
  StrongHalf r;
  const __m128i pq = Add(w.p0, w.q0);
  // p0 = (p2 + 2 p1 + 2 p0 + 2 q0 + q1 + 4) >> 3 and its mirror.
  r.p0 = Round3(Add(Add(w.p2, w.q1), _mm_slli_epi16(Add(w.p1, pq), 1)));
  r.q0 = Round3(Add(Add(w.q2, w.p1), _mm_slli_epi16(Add(w.q1, pq), 1)));
  // p1 = (p3 + 2 p2 + 2 p1 + 2 p0 + q0 + 4) >> 3 and its mirror.
  r.p1 = Round3(Add(Add(w.p3, w.q0), _mm_slli_epi16(Add(Add(w.p2, w.p1), w.p0), 1)));
  r.q1 = Round3(Add(Add(w.q3, w.p0), _mm_slli_epi16(Add(Add(w.q2, w.q1), w.q0), 1)));
  if (Luma) {
    // p2 = (2 p3 + 3 p2 + p1 + p0 + q0 + 4) >> 3 and its mirror.
    r.p2 = Round3(Add(Add(_mm_slli_epi16(w.p3, 1), Add(_mm_slli_epi16(w.p2, 1), w.p2)), Add(w.p1, pq)));
    r.q2 = Round3(Add(Add(_mm_slli_epi16(w.q3, 1), Add(_mm_slli_epi16(w.q2, 1), w.q2)), Add(w.q1, pq)));
  } else {
    r.p2 = w.p2;
    r.q2 = w.q2;
  }
  // p0 = (2 p1 + p0 + q1 + 2) >> 2 and its mirror.
  r.p0Flat = Round2(Add(Add(_mm_slli_epi16(w.p1, 1), w.p0), w.q1));
  r.q0Flat = Round2(Add(Add(_mm_slli_epi16(w.q1, 1), w.q0), w.p1));
  return r;
}

template <bool Luma>
ZBQ1_DEBLOCK_OUT_OF_LINE void ApplyStrong(Samples& out, const Samples& s, __m128i strong, __m128i ap, __m128i aq) {
  const __m128i z = Zero();
  const auto widen = [&](bool high) {
    const auto w = [&](__m128i v) { return high ? _mm_unpackhi_epi8(v, z) : _mm_unpacklo_epi8(v, z); };
    return Wide{w(s.p3), w(s.p2), w(s.p1), w(s.p0), w(s.q0), w(s.q1), w(s.q2), w(s.q3)};
  };
  const StrongHalf lo = StrongOf<Luma>(widen(false)), hi = StrongOf<Luma>(widen(true));
  const auto pack = [](__m128i a, __m128i b) { return _mm_packus_epi16(a, b); };
  const __m128i strongP = _mm_and_si128(strong, ap), strongQ = _mm_and_si128(strong, aq);
  out.p0 = Blend(strong, Blend(ap, pack(lo.p0, hi.p0), pack(lo.p0Flat, hi.p0Flat)), out.p0);
  out.q0 = Blend(strong, Blend(aq, pack(lo.q0, hi.q0), pack(lo.q0Flat, hi.q0Flat)), out.q0);
  out.p1 = Blend(strongP, pack(lo.p1, hi.p1), out.p1);
  out.q1 = Blend(strongQ, pack(lo.q1, hi.q1), out.q1);
  if (Luma) {
    out.p2 = Blend(strongP, pack(lo.p2, hi.p2), out.p2);
    out.q2 = Blend(strongQ, pack(lo.q2, hi.q2), out.q2);
  }
}

// Filters the 16 lines in s by the lanes' strengths; false when no line passes the thresholds (none changes).
template <bool Luma>
inline bool FilterLines(Samples& s, const EdgeSetup& e) {
  const __m128i artefact =
      _mm_and_si128(Below(AbsDiff(s.p0, s.q0), e.alpha1),
                    _mm_and_si128(Below(AbsDiff(s.p1, s.p0), e.beta1), Below(AbsDiff(s.q1, s.q0), e.beta1)));
  if (_mm_movemask_epi8(_mm_and_si128(artefact, _mm_or_si128(e.normal, e.strong))) == 0) return false;
  const __m128i ap = Below(AbsDiff(s.p2, s.p0), e.beta1);
  const __m128i aq = Below(AbsDiff(s.q2, s.q0), e.beta1);
  const __m128i normal = _mm_and_si128(artefact, e.normal);
  Samples out = s;

  // Normal filter: tc = tc0 + 1 for each flat side (the masks are -1 there).
  const __m128i tc = _mm_and_si128(_mm_sub_epi8(_mm_sub_epi8(e.tc0, ap), aq), normal);
  ApplyNormalDelta(out, s, tc);
  if (Luma) {
    // p1 + clip((((p0 + q0) >> 1) + p2 - 2 p1) >> 1, -tc0, tc0) is the mean of ((p0 + q0) >> 1)
    // and p2, rounded down, held within tc0 of p1. A bound of 0 where the side is not filtered
    // keeps p1 as it is.
    const __m128i mean = AverageDown(s.p0, s.q0);
    const __m128i tcP = _mm_and_si128(e.tc0, _mm_and_si128(normal, ap));
    const __m128i tcQ = _mm_and_si128(e.tc0, _mm_and_si128(normal, aq));
    out.p1 = _mm_min_epu8(_mm_max_epu8(AverageDown(mean, s.p2), _mm_subs_epu8(s.p1, tcP)), _mm_adds_epu8(s.p1, tcP));
    out.q1 = _mm_min_epu8(_mm_max_epu8(AverageDown(mean, s.q2), _mm_subs_epu8(s.q1, tcQ)), _mm_adds_epu8(s.q1, tcQ));
  }
  if (e.anyStrong) ApplyStrong<Luma>(out, s, _mm_and_si128(artefact, e.strong), ap, aq);
  s = out;
  return true;
}

// ---- moving lines in and out --------------------------------------------------------------------

inline void Store8High(uint8_t* p, __m128i v) { Store8(p, _mm_unpackhi_epi64(v, v)); }

// Rows r[0..15] of 8 bytes (in the low halves) to 8 columns of 16 bytes, s.p3 the first column.
inline Samples Transpose16x8(const __m128i r[16]) {
  __m128i a[8], b[8], c[8];
  for (int i = 0; i < 8; ++i) a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);  // rows 2i, 2i+1
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);      // rows 4i..4i+3, columns 0-3
    b[2 * i + 1] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);  // columns 4-7
  }
  for (int i = 0; i < 2; ++i) {
    // rows 8i..8i+7: columns 0-1, 2-3, 4-5, 6-7
    c[4 * i] = _mm_unpacklo_epi32(b[4 * i], b[4 * i + 2]);
    c[4 * i + 1] = _mm_unpackhi_epi32(b[4 * i], b[4 * i + 2]);
    c[4 * i + 2] = _mm_unpacklo_epi32(b[4 * i + 1], b[4 * i + 3]);
    c[4 * i + 3] = _mm_unpackhi_epi32(b[4 * i + 1], b[4 * i + 3]);
  }
  return {_mm_unpacklo_epi64(c[0], c[4]), _mm_unpackhi_epi64(c[0], c[4]), _mm_unpacklo_epi64(c[1], c[5]),
          _mm_unpackhi_epi64(c[1], c[5]), _mm_unpacklo_epi64(c[2], c[6]), _mm_unpackhi_epi64(c[2], c[6]),
          _mm_unpacklo_epi64(c[3], c[7]), _mm_unpackhi_epi64(c[3], c[7])};
}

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
  const __m128i columns[8] = {s.p3, s.p2, s.p1, s.p0, s.q0, s.q1, s.q2, s.q3};
  __m128i a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm_unpacklo_epi8(columns[2 * i], columns[2 * i + 1]);      // rows 0-7, columns 2i, 2i+1
    a[4 + i] = _mm_unpackhi_epi8(columns[2 * i], columns[2 * i + 1]);  // rows 8-15
  }
  for (int h = 0; h < 2; ++h) {
    b[4 * h] = _mm_unpacklo_epi16(a[4 * h], a[4 * h + 1]);          // rows 8h+0..3, columns 0-3
    b[4 * h + 1] = _mm_unpackhi_epi16(a[4 * h], a[4 * h + 1]);      // rows 8h+4..7, columns 0-3
    b[4 * h + 2] = _mm_unpacklo_epi16(a[4 * h + 2], a[4 * h + 3]);  // rows 8h+0..3, columns 4-7
    b[4 * h + 3] = _mm_unpackhi_epi16(a[4 * h + 2], a[4 * h + 3]);  // rows 8h+4..7, columns 4-7
  }
  for (int h = 0; h < 2; ++h) {
    uint8_t* base = (h == 0 ? first : second) - 4;
    for (int quarter = 0; quarter < 2; ++quarter) {
      const __m128i low = b[4 * h + quarter], high = b[4 * h + 2 + quarter];
      const __m128i rows01 = _mm_unpacklo_epi32(low, high), rows23 = _mm_unpackhi_epi32(low, high);
      uint8_t* row = base + 4 * quarter * stride;
      Store8(row, rows01);
      Store8High(row + stride, rows01);
      Store8(row + 2 * stride, rows23);
      Store8High(row + 3 * stride, rows23);
    }
  }
}

// ---- the table's functions ----------------------------------------------------------------------

// One edge with its setup: q0 as in the table's functions.
void LumaVerticalEdge(uint8_t* q0, ptrdiff_t stride, const EdgeSetup& e);
void LumaHorizontalEdge(uint8_t* q0, ptrdiff_t stride, const EdgeSetup& e);
void ChromaVerticalEdge(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const EdgeSetup& e);
void ChromaHorizontalEdge(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const EdgeSetup& e);

}  // namespace zbq1::deblock_sse2
