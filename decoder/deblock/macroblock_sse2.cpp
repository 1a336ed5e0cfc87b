// The SSE2 table's macroblocks and rows. A macroblock's inner edges are filtered in registers: its
// 16 luma rows are turned into 16 columns by one transpose for the three inner vertical edges and
// back for the three inner horizontal ones, and its 8 rows of U and V likewise, instead of moving
// 8 lines in and out around every edge. Thresholds and clipping bounds come from the strength
// bytes of a whole direction at once. The macroblock edges follow, in the order of every table.
#include "deblock_rows.h"
#include "edge_filter_sse2.h"

namespace zbq1::deblock_sse2 {
namespace {

// ---- inner edges --------------------------------------------------------------------------------

// MayBeStrong false: no inner strength is 4 (only unusual block codes give one), and the edges
// leave out the strong filter's tests. Inlined into both macroblock filters (as calls, their sets
// would go through memory).
template <bool MayBeStrong>
[[gnu::always_inline]] inline void FilterLumaInner(uint8_t* luma, ptrdiff_t stride, const EdgeSet& vertical,
                                                   const EdgeSet& horizontal) {
  __m128i rows[16];
  const auto load = [&](int i) { return Load16(luma + i * stride); };
  if (deblock_simd::FilterLumaInnerRows(
          rows, load, vertical, horizontal, [](__m128i* l, auto edge, const EdgeSet& set) {
            return FilterHeldLines<true, MayBeStrong>(l, SetupOfEdge<decltype(edge)::value, true, MayBeStrong>(set));
          }))
    for (int i = 0; i < 16; ++i) Store16(luma + i * stride, rows[i]);
}

template <bool MayBeStrong>
[[gnu::always_inline]] inline void FilterChromaInner(uint8_t* u, uint8_t* v, ptrdiff_t stride, const EdgeSet& vertical,
                                                     const EdgeSet& horizontal) {
  __m128i halves[16];
  for (int i = 0; i < 8; ++i) {
    halves[i] = Load8(u + i * stride);
    halves[8 + i] = Load8(v + i * stride);
  }
  __m128i rows[8];
  const bool changed = deblock_simd::FilterChromaInnerRows<Samples>(
      halves, rows, vertical, horizontal,
      [&](Samples& columns) {
        return FilterLines<false, MayBeStrong>(columns, SetupOfEdge<2, false, MayBeStrong>(vertical));
      },
      [](__m128i* l, auto edge, const EdgeSet& set) {
        return FilterHeldLines<false, MayBeStrong>(l, SetupOfEdge<decltype(edge)::value, false, MayBeStrong>(set));
      });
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
    const int chromaQp = ChromaQpTable[qp];
    const bool chromaFiltered = DeblockLimitsByQp.qp[chromaQp].alpha != 0;
    const DeblockLimitBytes& chromaLimits = DeblockLimitBytesByQp.qp[chromaQp];
    // The inner edges' bytes (past the first four) hold a 4 only with unusual block codes.
    const __m128i innerStrong = _mm_cmpgt_epi8(_mm_max_epu8(v, h), Bytes(3));
    if ((_mm_movemask_epi8(innerStrong) & 0xFFF0) == 0) {
      FilterLumaInner<false>(site.luma, site.lumaStride, EdgeSetOf(v, limits), EdgeSetOf(h, limits));
      if (chromaFiltered)
        FilterChromaInner<false>(site.u, site.v, site.chromaStride, EdgeSetOf(v, chromaLimits),
                                 EdgeSetOf(h, chromaLimits));
    } else {
      FilterLumaInner<true>(site.luma, site.lumaStride, EdgeSetOf(v, limits), EdgeSetOf(h, limits));
      if (chromaFiltered)
        FilterChromaInner<true>(site.u, site.v, site.chromaStride, EdgeSetOf(v, chromaLimits),
                                EdgeSetOf(h, chromaLimits));
    }
  }
  if (site.hasLeft) FilterMacroblockEdge<true>(site, v, (qp + ClampQp(qpLeft)) >> 1);
  if (site.hasAbove) FilterMacroblockEdge<false>(site, h, (qp + ClampQp(qpAbove)) >> 1);
}

// ---- intra macroblocks --------------------------------------------------------------------------
// Inner edges of strength 3 and macroblock edges of strength 4, known without strengths: the inner
// edges of each plane take one set for both directions, the macroblock edges only the strong
// filter's thresholds.

// The inner edges' set at a QP whose alpha is not 0.
inline EdgeSet IntraInnerSet(const DeblockLimitBytes& limits) {
  const __m128i inner = _mm_setr_epi32(0, -1, -1, -1);
  return deblock_simd::EdgeSetOf<EdgeSet>(_mm_and_si128(inner, Bytes(3)),
                                          _mm_and_si128(inner, LoadLimit(limits.tc0[3])), LoadLimit(limits.alpha1),
                                          LoadLimit(limits.beta1));
}

// The setup of a macroblock edge of strength 4 at a QP whose alpha is not 0, as SetupOfEdge gives it.
inline EdgeSetup IntraEdgeSetup(const DeblockLimitBytes& limits) {
  EdgeSetup e;
  e.alpha1 = LoadLimit(limits.alpha1);
  e.beta1 = LoadLimit(limits.beta1);
  e.tc0 = _mm_setzero_si128();
  e.normal = _mm_setzero_si128();
  e.strong = Bytes(-1);
  e.anyStrong = e.onlyStrong = true;
  return e;
}

template <bool Vertical>
void FilterIntraMacroblockEdge(const MacroblockSite& site, int edgeQp) {
  if (DeblockLimitsByQp.qp[edgeQp].alpha == 0) return;
  const EdgeSetup luma = IntraEdgeSetup(DeblockLimitBytesByQp.qp[edgeQp]);
  if (Vertical)
    LumaVerticalEdge(site.luma, site.lumaStride, luma);
  else
    LumaHorizontalEdge(site.luma, site.lumaStride, luma);
  const int chromaQp = ChromaQpTable[edgeQp];
  if (DeblockLimitsByQp.qp[chromaQp].alpha == 0) return;
  const EdgeSetup chroma = IntraEdgeSetup(DeblockLimitBytesByQp.qp[chromaQp]);
  if (Vertical)
    ChromaVerticalEdge(site.u, site.v, site.chromaStride, chroma);
  else
    ChromaHorizontalEdge(site.u, site.v, site.chromaStride, chroma);
}

inline void FilterIntraMacroblock(const MacroblockSite& site, int qp, int qpAbove, int qpLeft) {
  qp = ClampQp(qp);
  if (DeblockLimitsByQp.qp[qp].alpha != 0) {
    const EdgeSet luma = IntraInnerSet(DeblockLimitBytesByQp.qp[qp]);
    FilterLumaInner<false>(site.luma, site.lumaStride, luma, luma);
    const int chromaQp = ChromaQpTable[qp];
    if (DeblockLimitsByQp.qp[chromaQp].alpha != 0) {
      const EdgeSet chroma = IntraInnerSet(DeblockLimitBytesByQp.qp[chromaQp]);
      FilterChromaInner<false>(site.u, site.v, site.chromaStride, chroma, chroma);
    }
  }
  if (site.hasLeft) FilterIntraMacroblockEdge<true>(site, (qp + ClampQp(qpLeft)) >> 1);
  if (site.hasAbove) FilterIntraMacroblockEdge<false>(site, (qp + ClampQp(qpAbove)) >> 1);
}

struct Rows {
  static void BoundaryStrengths(const DeblockInputs& in, int mbX, int mbY, zbq1::BoundaryStrengths& out) {
    deblock_sse2::BoundaryStrengths(in, mbX, mbY, out);
  }
  static void Macroblock(const MacroblockSite& site, const uint8_t horizontal[16], const uint8_t vertical[16], int qp,
                         int qpAbove, int qpLeft) {
    FilterMacroblockParts(site, horizontal, vertical, qp, qpAbove, qpLeft);
  }
  static void IntraMacroblock(const MacroblockSite& site, int qp, int qpAbove, int qpLeft) {
    FilterIntraMacroblock(site, qp, qpAbove, qpLeft);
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
