// The SSE2 table's macroblocks and rows. A macroblock's inner edges are filtered in registers: its
// 16 luma rows are turned into 16 columns by one transpose for the three inner vertical edges and
// back for the three inner horizontal ones, and its 8 rows of U and V likewise, instead of moving
// 8 lines in and out around every edge. Thresholds and clipping bounds come from the strength
// bytes of a whole direction at once. The macroblock edges follow, in the order of every table.
#include "deblock_rows.h"
#include "edge_filter_sse2.h"

namespace zbq1::deblock_sse2 {
namespace {

// ---- strengths of a whole direction -------------------------------------------------------------

// The 16 strength bytes of one direction (edge x at bytes 4x..4x+3, clamped to 4), their tc0 at
// one QP and the thresholds of that QP.
struct EdgeSet {
  __m128i strengths;
  __m128i tc0;
  __m128i alpha1, beta1;  // alpha - 1, beta - 1
  int zeroPieces;         // bit i set where strength byte i is 0
  bool anyStrong;         // on an inner edge

  bool EdgeFiltered(int edge) const { return ((zeroPieces >> (4 * edge)) & 0xF) != 0xF; }
};

inline EdgeSet EdgeSetOf(__m128i strengths, const DeblockLimits& limits) {
  EdgeSet set;
  set.strengths = strengths;
  __m128i tc0 = _mm_and_si128(_mm_cmpeq_epi8(strengths, Bytes(1)), Bytes(limits.tc0[1]));
  tc0 = _mm_or_si128(tc0, _mm_and_si128(_mm_cmpeq_epi8(strengths, Bytes(2)), Bytes(limits.tc0[2])));
  set.tc0 = _mm_or_si128(tc0, _mm_and_si128(_mm_cmpeq_epi8(strengths, Bytes(3)), Bytes(limits.tc0[3])));
  set.alpha1 = Bytes(limits.alpha - 1);
  set.beta1 = Bytes(limits.beta - 1);
  set.zeroPieces = _mm_movemask_epi8(_mm_cmpeq_epi8(strengths, Zero()));
  set.anyStrong = (_mm_movemask_epi8(_mm_cmpgt_epi8(strengths, Bytes(3))) & 0xFFF0) != 0;
  return set;
}

// Edge Edge's four bytes spread over the lanes: 4 luma lines per piece, or 2 lines of U (lanes
// 0-7) and the same 2 of V (lanes 8-15) per chroma piece.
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
  e.anyStrong = set.anyStrong;
  return e;
}

// Filters the lines held in lines[0..7] as p3..q3; false when none changes.
template <bool Luma>
inline bool FilterHeldLines(__m128i* lines, const EdgeSetup& e) {
  Samples s{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6], lines[7]};
  if (!FilterLines<Luma>(s, e)) return false;
  lines[1] = s.p2;
  lines[2] = s.p1;
  lines[3] = s.p0;
  lines[4] = s.q0;
  lines[5] = s.q1;
  lines[6] = s.q2;
  return true;
}

// ---- transposes ---------------------------------------------------------------------------------

// 16 rows of 16 bytes to 16 columns (or back). Four rounds of interleaving pairs leave column c in
// register BitReverse(c).
inline void Transpose16x16(const __m128i in[16], __m128i out[16]) {
  __m128i a[16], b[16];
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm_unpacklo_epi8(in[2 * i], in[2 * i + 1]);
    a[8 + i] = _mm_unpackhi_epi8(in[2 * i], in[2 * i + 1]);
  }
  for (int i = 0; i < 8; ++i) {
    b[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[8 + i] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm_unpacklo_epi32(b[2 * i], b[2 * i + 1]);
    a[8 + i] = _mm_unpackhi_epi32(b[2 * i], b[2 * i + 1]);
  }
  constexpr int kBitReverse[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  for (int i = 0; i < 8; ++i) {
    out[kBitReverse[i]] = _mm_unpacklo_epi64(a[2 * i], a[2 * i + 1]);
    out[kBitReverse[8 + i]] = _mm_unpackhi_epi64(a[2 * i], a[2 * i + 1]);
  }
}

// The 8 chroma columns (lanes 0-7 U rows, 8-15 V rows) to 8 rows holding U in the low half and V
// in the high half.
inline void ChromaColumnsToRows(const __m128i c[8], __m128i rows[8]) {
  __m128i a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm_unpacklo_epi8(c[2 * i], c[2 * i + 1]);
    a[4 + i] = _mm_unpackhi_epi8(c[2 * i], c[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    b[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[4 + i] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm_unpacklo_epi32(b[2 * i], b[2 * i + 1]);
    a[4 + i] = _mm_unpackhi_epi32(b[2 * i], b[2 * i + 1]);
  }
  // a[0] U rows 0-1, a[1] V rows 0-1, a[2] U 4-5, a[3] V 4-5, a[4] U 2-3, a[5] V 2-3, a[6] U 6-7, a[7] V 6-7.
  constexpr int kFirstRow[4] = {0, 4, 2, 6};
  for (int i = 0; i < 4; ++i) {
    rows[kFirstRow[i]] = _mm_unpacklo_epi64(a[2 * i], a[2 * i + 1]);
    rows[kFirstRow[i] + 1] = _mm_unpackhi_epi64(a[2 * i], a[2 * i + 1]);
  }
}

// ---- inner edges --------------------------------------------------------------------------------

void FilterLumaInner(uint8_t* luma, ptrdiff_t stride, const EdgeSet& vertical, const EdgeSet& horizontal) {
  __m128i rows[16];
  for (int i = 0; i < 16; ++i) rows[i] = Load16(luma + i * stride);
  bool changed = false;
  if (vertical.EdgeFiltered(1) || vertical.EdgeFiltered(2) || vertical.EdgeFiltered(3)) {
    __m128i columns[16];
    Transpose16x16(rows, columns);
    bool columnsChanged = false;
    if (vertical.EdgeFiltered(1)) columnsChanged |= FilterHeldLines<true>(columns, SetupOfEdge<1, true>(vertical));
    if (vertical.EdgeFiltered(2)) columnsChanged |= FilterHeldLines<true>(columns + 4, SetupOfEdge<2, true>(vertical));
    if (vertical.EdgeFiltered(3)) columnsChanged |= FilterHeldLines<true>(columns + 8, SetupOfEdge<3, true>(vertical));
    if (columnsChanged) {
      Transpose16x16(columns, rows);
      changed = true;
    }
  }
  if (horizontal.EdgeFiltered(1)) changed |= FilterHeldLines<true>(rows, SetupOfEdge<1, true>(horizontal));
  if (horizontal.EdgeFiltered(2)) changed |= FilterHeldLines<true>(rows + 4, SetupOfEdge<2, true>(horizontal));
  if (horizontal.EdgeFiltered(3)) changed |= FilterHeldLines<true>(rows + 8, SetupOfEdge<3, true>(horizontal));
  if (changed)
    for (int i = 0; i < 16; ++i) Store16(luma + i * stride, rows[i]);
}

// The one inner chroma edge of each direction, at 4 samples, takes the strengths of luma edge 2.
void FilterChromaInner(uint8_t* u, uint8_t* v, ptrdiff_t stride, const EdgeSet& vertical,
                       const EdgeSet& horizontal) {
  __m128i halves[16];
  for (int i = 0; i < 8; ++i) {
    halves[i] = Load8(u + i * stride);
    halves[8 + i] = Load8(v + i * stride);
  }
  __m128i rows[8];
  bool changed = false;
  if (vertical.EdgeFiltered(2)) {
    const Samples columns = Transpose16x8(halves);
    __m128i held[8] = {columns.p3, columns.p2, columns.p1, columns.p0, columns.q0, columns.q1, columns.q2, columns.q3};
    changed = FilterHeldLines<false>(held, SetupOfEdge<2, false>(vertical));
    if (changed) ChromaColumnsToRows(held, rows);
  }
  if (!changed)
    for (int i = 0; i < 8; ++i) rows[i] = _mm_unpacklo_epi64(halves[i], halves[8 + i]);
  if (horizontal.EdgeFiltered(2)) changed |= FilterHeldLines<false>(rows, SetupOfEdge<2, false>(horizontal));
  if (changed)
    for (int i = 0; i < 8; ++i) {
      Store8(u + i * stride, rows[i]);
      Store8High(v + i * stride, rows[i]);
    }
}

// ---- a macroblock -------------------------------------------------------------------------------

struct Rows {
  static void BoundaryStrengths(const DeblockInputs& in, int mbX, int mbY, zbq1::BoundaryStrengths& out) {
    deblock_sse2::BoundaryStrengths(in, mbX, mbY, out);
  }

  static void Macroblock(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                         int qpAbove, int qpLeft) {
    qp = ClampQp(qp);
    const DeblockLimits& limits = DeblockLimitsByQp.qp[qp];
    const ptrdiff_t ls = site.lumaStride, cs = site.chromaStride;
    // Below QP 20 no inner edge changes anything.
    if (limits.alpha != 0) {
      const __m128i four = Bytes(4);
      const __m128i v = _mm_min_epu8(Load16(vertical), four), h = _mm_min_epu8(Load16(horizontal), four);
      FilterLumaInner(site.luma, ls, EdgeSetOf(v, limits), EdgeSetOf(h, limits));
      const DeblockLimits& chromaLimits = DeblockLimitsByQp.qp[ChromaQpTable[qp]];
      if (chromaLimits.alpha != 0)
        FilterChromaInner(site.u, site.v, cs, EdgeSetOf(v, chromaLimits), EdgeSetOf(h, chromaLimits));
    }
    if (site.hasLeft) {
      const int edgeQp = (qp + ClampQp(qpLeft)) >> 1;
      LumaVertical(site.luma, ls, vertical, edgeQp);
      ChromaVertical(site.u, site.v, cs, vertical, ChromaQpTable[edgeQp]);
    }
    if (site.hasAbove) {
      const int edgeQp = (qp + ClampQp(qpAbove)) >> 1;
      LumaHorizontal(site.luma, ls, horizontal, edgeQp);
      ChromaHorizontal(site.u, site.v, cs, horizontal, ChromaQpTable[edgeQp]);
    }
  }
};

}  // namespace

void IntraRow(const DeblockInputs& in, int mbY) { deblock_rows::IntraRow<Rows>(in, mbY); }
void InterRow(const DeblockInputs& in, int mbY) { deblock_rows::InterRow<Rows>(in, mbY); }

}  // namespace zbq1::deblock_sse2
