// The SSE2 table's macroblocks and rows. A macroblock's inner edges are filtered in registers: its
// 16 luma rows are turned into 16 columns by one transpose for the three inner vertical edges and
// back for the three inner horizontal ones, and its 8 rows of U and V likewise, instead of moving
// 8 lines in and out around every edge. Thresholds and clipping bounds come from the strength
// bytes of a whole direction at once. The macroblock edges follow, in the order of every table.
#include "deblock_rows.h"
#include "edge_filter_sse2.h"

namespace zbq1::deblock_sse2 {
namespace {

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
void FilterChromaInner(uint8_t* u, uint8_t* v, ptrdiff_t stride, const EdgeSet& vertical, const EdgeSet& horizontal) {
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

// The left (Vertical) or top macroblock edge, luma then chroma, at the mean QP of both sides.
template <bool Vertical>
void FilterMacroblockEdge(const MacroblockSite& site, __m128i strengths, int edgeQp) {
  if (DeblockLimitsByQp.qp[edgeQp].alpha == 0) return;
  const EdgeSet luma = EdgeSetOf(strengths, DeblockLimitBytesByQp.qp[edgeQp]);
  if (!luma.EdgeFiltered(0)) return;
  if (Vertical)
    LumaVerticalEdge(site.luma, site.lumaStride, SetupOfEdge<0, true>(luma));
  else
    LumaHorizontalEdge(site.luma, site.lumaStride, SetupOfEdge<0, true>(luma));
  const int chromaQp = ChromaQpTable[edgeQp];
  if (DeblockLimitsByQp.qp[chromaQp].alpha == 0) return;
  const EdgeSet chroma = EdgeSetOf(strengths, DeblockLimitBytesByQp.qp[chromaQp]);
  if (Vertical)
    ChromaVerticalEdge(site.u, site.v, site.chromaStride, SetupOfEdge<0, false>(chroma));
  else
    ChromaHorizontalEdge(site.u, site.v, site.chromaStride, SetupOfEdge<0, false>(chroma));
}

inline void FilterMacroblockParts(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16],
                                  int qp, int qpAbove, int qpLeft) {
  qp = ClampQp(qp);
  const __m128i four = Bytes(4);
  const __m128i v = _mm_min_epu8(Load16(vertical), four), h = _mm_min_epu8(Load16(horizontal), four);
  // Below QP 20 no inner edge changes anything.
  if (DeblockLimitsByQp.qp[qp].alpha != 0) {
    const DeblockLimitBytes& limits = DeblockLimitBytesByQp.qp[qp];
    FilterLumaInner(site.luma, site.lumaStride, EdgeSetOf(v, limits), EdgeSetOf(h, limits));
    const int chromaQp = ChromaQpTable[qp];
    if (DeblockLimitsByQp.qp[chromaQp].alpha != 0) {
      const DeblockLimitBytes& chromaLimits = DeblockLimitBytesByQp.qp[chromaQp];
      FilterChromaInner(site.u, site.v, site.chromaStride, EdgeSetOf(v, chromaLimits), EdgeSetOf(h, chromaLimits));
    }
  }
  if (site.hasLeft) FilterMacroblockEdge<true>(site, v, (qp + ClampQp(qpLeft)) >> 1);
  if (site.hasAbove) FilterMacroblockEdge<false>(site, h, (qp + ClampQp(qpAbove)) >> 1);
}

struct Rows {
  static void BoundaryStrengths(const DeblockInputs& in, int mbX, int mbY, zbq1::BoundaryStrengths& out) {
    deblock_sse2::BoundaryStrengths(in, mbX, mbY, out);
  }
  static void Macroblock(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                         int qpAbove, int qpLeft) {
    FilterMacroblockParts(site, horizontal, vertical, qp, qpAbove, qpLeft);
  }
};

}  // namespace

void FilterMacroblock(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                      int qpAbove, int qpLeft) {
  FilterMacroblockParts(site, horizontal, vertical, qp, qpAbove, qpLeft);
}

void IntraRow(const DeblockInputs& in, int mbY) { deblock_rows::IntraRow<Rows>(in, mbY); }
void InterRow(const DeblockInputs& in, int mbY) { deblock_rows::InterRow<Rows>(in, mbY); }

}  // namespace zbq1::deblock_sse2
